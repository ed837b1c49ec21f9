#pragma once

#include <string>
#include <vector>

namespace vel::soak {

// What a stream of killed runs found.
struct SoakCounts {
    int kills = 0;
    int acknowledged = 0;  // acknowledged changes found in the file afterwards
    std::vector<std::string> failures;

    void Add(const SoakCounts& other) {
        kills += other.kills;
        acknowledged += other.acknowledged;
        failures.insert(failures.end(), other.failures.begin(), other.failures.end());
    }
};

}  // namespace vel::soak
