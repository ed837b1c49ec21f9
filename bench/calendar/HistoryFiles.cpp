#include "HistoryFiles.h"

#include <cstdio>
#include <cstdlib>

#include "ChildProcess.h"
#include "RunFolder.h"
#include "core/CalendarStore.h"

namespace bench {

// Made by a program of its own: a child's peak memory as wait4 tells it is never below
// what its parent held at some time, so the benchmarks stay small.
std::string HistoryCalendar(int events) {
    return CachedFile(
        "history-" + std::to_string(events) + ".CL", [events](const std::string& path) {
            std::fprintf(stderr, "making the history calendar of %s events...\n",
                         SizeName(events).c_str());
            ChildOptions options;
            options.errPath.clear();
            const ChildRun run = RunChild(
                {ProgramBeside("make-large-calendar"), std::to_string(events), path}, options);
            if (run.status != 0) {
                std::fprintf(stderr, "make-large-calendar failed %s\n", run.error.c_str());
                std::abort();
            }
        });
}

std::string EmptyCalendar() {
    return CachedFile("empty.CL", [](const std::string& path) {
        if (cal::CalendarStore(path).StoreCreate() != 0) {
            std::abort();
        }
    });
}

std::string SizeName(int events) {
    if (events >= 1000000 && events % 1000000 == 0) {
        return std::to_string(events / 1000000) + "M";
    }
    if (events >= 1000 && events % 1000 == 0) {
        return std::to_string(events / 1000) + "k";
    }
    return std::to_string(events);
}

}  // namespace bench
