#pragma once

#include <QString>

#include <velcore/ResourceModule.h>

namespace vel::qt {

// Plays a WAV through a sound player present on the machine (PipeWire's, PulseAudio's
// or ALSA's), without waiting. Where none is installed, sounds are skipped silently.
class SoundPlayer {
public:
    SoundPlayer();
    // False when the bytes are no RIFF WAVE file or no player is there.
    bool Play(ResourceBytes wave);
    bool Available() const { return !program_.isEmpty(); }

private:
    QString program_;
};

}  // namespace vel::qt
