// The crash soak of the record files: the command-line programs and velcore killed
// at random moments of their writes, and the files checked after each kill. Prints
// its seed, so that a failing run can be replayed, and a summary.
//
//   soak_test [--kills N] [--seed S]

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "CliStream.h"
#include "DesktopStream.h"
#include "SoakCounts.h"
#include "SoakEnvironment.h"
#include "TempDir.h"

namespace {

using vel::soak::SoakCounts;

struct Options {
    int kills = 200;
    uint32_t seed = std::random_device{}();
};

bool Parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (i + 1 >= argc) {
            return false;
        }
        const char* value = argv[++i];
        char* end = nullptr;
        const unsigned long number = std::strtoul(value, &end, 10);
        if (*value == '\0' || *end != '\0') {
            return false;
        }
        if (word == "--kills") {
            options.kills = int(number);
        } else if (word == "--seed") {
            options.seed = uint32_t(number);
        } else {
            return false;
        }
    }
    return options.kills > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!Parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: soak_test [--kills N] [--seed S]\n");
        return 2;
    }
    std::printf("soak: seed %u, %d kills\n", options.seed, options.kills);
    std::fflush(stdout);

    const vel::soak::SoakTool tools[] = {vel::soak::SoakTool::Calendar(VELCORE_CAL),
                                         vel::soak::SoakTool::Names(VELCORE_NAMES),
                                         vel::soak::SoakTool::ToDo(VELCORE_TODO)};
    // The desktop's runs take longest: it takes a smaller share of the kills, split
    // over two homes that run beside the programs' streams.
    constexpr int kDesktops = 2;
    const int desktopKills = options.kills / 8;
    const int cliKills = options.kills - desktopKills;
    std::vector<SoakCounts> counts(std::size(tools) + kDesktops);
    std::vector<vel::test::TempDir> folders(counts.size());
    std::vector<std::thread> streams;
    for (size_t i = 0; i < std::size(tools); ++i) {
        const int kills = cliKills / int(std::size(tools)) +
                          (int(i) < cliKills % int(std::size(tools)) ? 1 : 0);
        streams.emplace_back([&, i, kills] {
            vel::soak::CliStream stream(tools[i], folders[i].Path(),
                                        vel::soak::ProgramEnvironment(folders[i].Path()),
                                        options.seed + uint32_t(i));
            stream.Run(kills, counts[i]);
        });
    }
    for (int d = 0; d < kDesktops; ++d) {
        const size_t i = std::size(tools) + size_t(d);
        const int kills = desktopKills / kDesktops + (d < desktopKills % kDesktops ? 1 : 0);
        streams.emplace_back([&, i, kills] {
            vel::soak::DesktopStream stream(folders[i].Path(), tools[2],
                                            options.seed + uint32_t(i));
            stream.Run(kills, counts[i]);
        });
    }
    for (std::thread& stream : streams) {
        stream.join();
    }
    SoakCounts total;
    for (const SoakCounts& one : counts) {
        total.Add(one);
    }
    for (const std::string& failure : total.failures) {
        std::printf("FAILED: %s\n", failure.c_str());
    }
    std::printf("soak: seed %u: %d kills, %d acknowledged changes checked, %zu failures\n",
                options.seed, total.kills, total.acknowledged, total.failures.size());
    return total.failures.empty() ? 0 : 1;
}
