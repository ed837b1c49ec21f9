// velrc: compiles a resource script into a C++ source that embeds the module's
// resources.
//
//   velrc [--search DIR]... [--depfile FILE] [--header FILE --namespace NS]
//         --output FILE SCRIPT
//
// --header also writes the names the script gives its resources, as constants in the
// C++ namespace NS. A fault in the script is reported as FILE:LINE: message, and
// nothing is written.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CppEmitter.h"
#include "OutputFiles.h"
#include "ScriptCompiler.h"
#include "ScriptContext.h"
#include "ScriptError.h"

namespace {

// The command line as read. An empty string means that the option was not given; after
// ParseArguments succeeds, output and script are set and searchDirs holds at least one entry.
struct Options {
    std::vector<std::string> searchDirs;
    std::string depfile;
    std::string header;
    std::string namespaceName;
    std::string output;
    std::string script;
};

// Exit codes. The first also covers files that cannot be read or written, the second only a wrong
// command line.
constexpr int kScriptFault = 1;
constexpr int kUsageFault = 2;

// A C++ namespace: identifiers joined by "::".
bool IsNamespace(const std::string& text) {
    size_t start = 0;
    for (;;) {
        // With no further "::" the piece runs to the end of the text. An empty piece is refused,
        // which rules out "", "::a" and "a::".
        const size_t end = std::min(text.find("::", start), text.size());
        if (end == start) {
            return false;
        }
        for (size_t i = start; i < end; ++i) {
            const char c = text[i];
            const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
            // A digit may not lead a piece. A single colon fails here too, so "a:b" is refused.
            if (!letter && !(i > start && c >= '0' && c <= '9')) {
                return false;
            }
        }
        if (end == text.size()) {
            return true;
        }
        start = end + 2;
    }
}

std::optional<Options> ParseArguments(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        // An option takes the next argument as its value whatever it looks like, even with a
        // leading dash. When an option is repeated, --search adds a directory and the others keep
        // the last value.
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--search" && hasValue) {
            options.searchDirs.push_back(argv[++i]);
        } else if (argument == "--depfile" && hasValue) {
            options.depfile = argv[++i];
        } else if (argument == "--header" && hasValue) {
            options.header = argv[++i];
        } else if (argument == "--namespace" && hasValue) {
            options.namespaceName = argv[++i];
        } else if (argument == "--output" && hasValue) {
            options.output = argv[++i];
        } else if (argument.starts_with("-") || !options.script.empty()) {
            // Reached by an unknown option, a known one that stands last without its value, or a
            // second script.
            return std::nullopt;
        } else {
            options.script = argument;
        }
    }
    if (options.output.empty() || options.script.empty()) {
        return std::nullopt;
    }
    // --header and --namespace are given together or not at all.
    if (options.header.empty() != options.namespaceName.empty() ||
        (!options.header.empty() && !IsNamespace(options.namespaceName))) {
        return std::nullopt;
    }
    // Without a search path, images are found beside the script.
    if (options.searchDirs.empty()) {
        // For "res/a.rc" this is "res"; a script named without a directory gives an empty path,
        // which becomes "." below.
        std::string dir =
            std::filesystem::path(options.script).parent_path().lexically_normal().string();
        options.searchDirs.push_back(dir.empty() ? std::string(".") : std::move(dir));
    }
    return options;
}

bool ReadScript(const std::string& path, std::string& source) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    // For an empty file this sets the fail bit of text, not the bad bit of in, so the script is
    // read as an empty source and not reported as unreadable.
    text << in.rdbuf();
    source = text.str();
    return !in.bad();
}

}  // namespace

// Compiles the whole script in memory first, then writes the source, the header and the depfile in
// that order. If a later file fails, the source already written is removed, so that a build does
// not find a fresh output from a failed run.
int main(int argc, char** argv) {
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: velrc [--search DIR]... [--depfile FILE] "
                     "[--header FILE --namespace NS] --output FILE SCRIPT\n");
        return kUsageFault;
    }
    std::string source;
    if (!ReadScript(options->script, source)) {
        std::fprintf(stderr, "velrc: cannot read %s\n", options->script.c_str());
        return kScriptFault;
    }

    // Outlives the temporary compiler below, since the module name, the container, the names and
    // the list of files read are taken from it afterwards.
    vel::rc::ScriptContext context(options->searchDirs);
    try {
        vel::rc::ScriptCompiler(context).Compile(source);
    } catch (const vel::rc::ScriptError& error) {
        std::fprintf(stderr, "%s:%d: %s\n", options->script.c_str(), error.Line(), error.what());
        return kScriptFault;
    }

    const std::string module = vel::rc::CppEmitter::ModuleSource(
        context.ModuleName(), context.BuildContainer(), options->script);
    std::string error;
    if (!vel::rc::OutputFiles::Write(options->output, module, error)) {
        std::fprintf(stderr, "velrc: cannot write %s: %s\n", options->output.c_str(),
                     error.c_str());
        return kScriptFault;
    }
    if (!options->header.empty()) {
        const std::string header = vel::rc::CppEmitter::NamesHeader(
            options->namespaceName, context.Names(), options->script);
        if (!vel::rc::OutputFiles::WriteIfChanged(options->header, header, error)) {
            std::fprintf(stderr, "velrc: cannot write %s: %s\n", options->header.c_str(),
                         error.c_str());
            std::remove(options->output.c_str());
            return kScriptFault;
        }
    }
    if (!options->depfile.empty()) {
        // The script leads the list: a depfile without prerequisites leaves the build
        // thinking the output is never up to date.
        std::vector<std::string> read = {
            std::filesystem::absolute(options->script).lexically_normal().string()};
        // The image files are noted while the script compiles, so the list can be taken only after
        // that.
        read.insert(read.end(), context.FilesRead().begin(), context.FilesRead().end());
        const std::string depfile = vel::rc::OutputFiles::DepfileText(options->output, read);
        if (!vel::rc::OutputFiles::Write(options->depfile, depfile, error)) {
            std::fprintf(stderr, "velrc: cannot write %s: %s\n", options->depfile.c_str(),
                         error.c_str());
            // Kept without its depfile, the output would look up to date although the build had
            // not learned which images it depends on. A header written above stays in place.
            std::remove(options->output.c_str());
            return kScriptFault;
        }
    }
    return 0;
}
