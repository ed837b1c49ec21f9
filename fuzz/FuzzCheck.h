#pragma once

// What a fuzz target does when a property it checks breaks: say which, then abort,
// so that libFuzzer keeps the input as a finding.
#include <cstdio>
#include <cstdlib>

namespace vel::fuzz {

inline void Expect(bool holds, const char* target, const char* property) {
    if (holds) {
        return;
    }
    std::fprintf(stderr, "%s: property broken: %s\n", target, property);
    std::abort();
}

}  // namespace vel::fuzz
