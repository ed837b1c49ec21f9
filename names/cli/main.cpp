// velcore-names: the address book from the command line (see NamesTool).
#include <cstdio>
#include <string>
#include <vector>

#include "cli/NamesTool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    names::NamesTool tool(stdout, stderr);
    return tool.Run(args);
}
