#pragma once

// The rounds of a stress or randomised test. A sanitizer build runs a quarter of
// them: it is there to find memory and undefined-behaviour faults on the same paths,
// which a few rounds reach as well as many, at several times the cost of each round;
// the optimised build runs them all for the statistics.
namespace vel::test {

#if defined(VEL_SANITIZED)
inline constexpr int kStressDivisor = 4;
#else
inline constexpr int kStressDivisor = 1;
#endif

constexpr int StressRounds(int rounds) {
    const int scaled = rounds / kStressDivisor;
    return scaled > 0 ? scaled : 1;
}

}  // namespace vel::test
