#pragma once

#include <string>

namespace vel::notify {

// Plays the alarm sound with the first player the machine has (pw-play, paplay,
// aplay), without waiting for it; silently nothing when there is none.
class SoundPlayer {
public:
    SoundPlayer(bool enabled, std::string wavePath)
        : enabled_(enabled), wavePath_(std::move(wavePath)) {}

    // Returns what was used, for the log.
    std::string Play() const;

private:
    bool enabled_;
    std::string wavePath_;
};

}  // namespace vel::notify
