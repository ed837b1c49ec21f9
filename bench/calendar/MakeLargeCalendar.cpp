// make-large-calendar SIZE FILE: writes the benchmarks' history calendar of SIZE events
// (10000, 100k, 1M) to FILE, for timing whole programs on it by hand.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "LargeCalendar.h"

namespace {

constexpr const char* kUsage =
    "usage: make-large-calendar SIZE FILE\n"
    "  SIZE is the number of events, such as 10000, 100k or 1M; FILE must not exist.\n";

// A count with an optional k (thousands) or M (millions); 0 when it is not one.
long ReadSize(const std::string& text) {
    size_t digits = 0;
    while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) {
        ++digits;
    }
    if (digits == 0 || digits > 9) {
        return 0;
    }
    long size = std::stol(text.substr(0, digits));
    const std::string unit = text.substr(digits);
    if (unit == "k" || unit == "K") {
        size *= 1000;
    } else if (unit == "m" || unit == "M") {
        size *= 1000000;
    } else if (!unit.empty()) {
        return 0;
    }
    return size;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 1;
    }
    const long size = ReadSize(argv[1]);
    if (size <= 0 || size > 10000000) {
        std::fprintf(stderr, "make-large-calendar: %s is no size from 1 to 10M\n%s", argv[1],
                     kUsage);
        return 1;
    }
    const std::string path = argv[2];
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        std::fprintf(stderr, "make-large-calendar: %s exists; it is left as it is\n", path.c_str());
        return 2;
    }
    if (const int16_t status = bench::MakeLargeCalendar(path, int(size)); status != 0) {
        std::fprintf(stderr, "make-large-calendar: %s cannot be written (error %d)\n", path.c_str(),
                     status);
        return 2;
    }
    return 0;
}
