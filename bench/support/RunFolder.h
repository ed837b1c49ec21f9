#pragma once

#include <functional>
#include <string>

namespace bench {

// The folder of a benchmark run's files. bench/run-all shares one among the programs
// it runs (VEL_BENCH_FILES), so that a large file is made once per run; alone, a
// program makes a temporary folder and removes it when it ends.
const std::string& RunFolder();

// The path of name in the run folder, made on first use by make(path) unless it is
// there already. make writes to a temporary name first: a file that is there is
// whole. Aborts when make fails.
std::string CachedFile(const std::string& name,
                       const std::function<void(const std::string& path)>& make);

// A copy of a file in the run folder under name, written to the disk; a file there
// before is replaced. For the benchmarks that change a file the others share.
std::string CopyToRunFolder(const std::string& source, const std::string& name);

// Writes a file's pages to the disk, so that a timed run does not pay for writing
// out what a setup left dirty.
void SyncFile(const std::string& path);

}  // namespace bench
