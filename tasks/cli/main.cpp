// velcore-todo: the to-do list from the command line (see ToDoTool).
#include <cstdio>
#include <string>
#include <vector>

#include "cli/ToDoTool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    tasks::ToDoTool tool(stdout, stderr);
    return tool.Run(args);
}
