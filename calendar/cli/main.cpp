// velcore-cal: the calendar from the command line (see CalTool).
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CalTool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    cal::CalTool tool(stdout, stderr);
    return tool.Run(args);
}
