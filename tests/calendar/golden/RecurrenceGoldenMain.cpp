// recurrence-golden: writes the golden files of the recurrence rules.
//
//   recurrence-golden [NAME...]             the text of each named type (every type
//                                           without a name) on standard output
//   recurrence-golden --write DIR [NAME...] each type's text into DIR/<its file>
//
// NAME is a type's test name (Daily, MonthlyByDate, ...) or its file (daily.txt).
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "RecurrenceGolden.h"

int main(int argc, char** argv) {
    std::string folder;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--write" && i + 1 < argc) {
            folder = argv[++i];
        } else if (!argument.empty() && argument[0] == '-') {
            std::fprintf(stderr, "usage: recurrence-golden [--write DIR] [NAME...]\n");
            return 2;
        } else {
            names.push_back(argument);
        }
    }
    const std::vector<cal::golden::TypeGolden> goldens = cal::golden::TypeGoldens();
    for (const std::string& name : names) {
        bool known = false;
        for (const cal::golden::TypeGolden& golden : goldens) {
            known = known || name == golden.name || name == golden.file;
        }
        if (!known) {
            std::fprintf(stderr, "recurrence-golden: no recurrence type is called %s\n",
                         name.c_str());
            return 2;
        }
    }
    for (const cal::golden::TypeGolden& golden : goldens) {
        bool named = names.empty();
        for (const std::string& name : names) {
            named = named || name == golden.name || name == golden.file;
        }
        if (!named) {
            continue;
        }
        const std::string text = cal::golden::GoldenText(golden);
        if (folder.empty()) {
            std::fwrite(text.data(), 1, text.size(), stdout);
            continue;
        }
        const std::string path = folder + "/" + golden.file;
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (!(file << text) || !file.flush()) {
            std::fprintf(stderr, "recurrence-golden: cannot write %s\n", path.c_str());
            return 1;
        }
        std::printf("wrote %s\n", path.c_str());
    }
    return 0;
}
