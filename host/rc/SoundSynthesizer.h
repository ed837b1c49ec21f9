#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vel::rc {

// Makes the short sounds of the plug-ins from tones and rests: 8-bit PCM, mono, at
// the rate the host plays them, as a complete RIFF WAVE file.
class SoundSynthesizer {
public:
    static constexpr int kSampleRate = 11127;
    static constexpr int kFadeMilliseconds = 5;

    // A sine tone; volume in percent of full scale. It fades in and out over a few
    // milliseconds so that neither its start nor its end clicks.
    void Tone(int frequency, int milliseconds, int volume);
    void Rest(int milliseconds);

    size_t SampleCount() const { return samples_.size(); }
    std::vector<uint8_t> Wave() const;

    static size_t SamplesFor(int milliseconds);

private:
    std::vector<uint8_t> samples_;
};

}  // namespace vel::rc
