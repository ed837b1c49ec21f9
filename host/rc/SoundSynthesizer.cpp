/*
 * Appends sine tones and silence to one growing sample buffer and wraps a copy of it in a RIFF
 * WAVE header. Tone and Rest may come in any order, each continuing where the last one ended.
 */
#include "SoundSynthesizer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "resources/ByteWriter.h"

namespace vel::rc {
namespace {

constexpr uint8_t kSilence = 128;  // 8-bit PCM is unsigned, centred on 128

// The array of five is four characters and the literal's NUL, which is not written; a tag of
// another length does not compile.
void Tag(ByteWriter& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) {
        out.U8(uint8_t(tag[i]));
    }
}

}  // namespace

size_t SoundSynthesizer::SamplesFor(int milliseconds) {
    // Adding 500 rounds to the nearest sample: 1 ms gives 11627 / 1000 = 11. The product is 64-bit
    // because an int would overflow past about 193 seconds.
    return size_t((int64_t(milliseconds) * kSampleRate + 500) / 1000);
}

void SoundSynthesizer::Tone(int frequency, int milliseconds, int volume) {
    const size_t count = SamplesFor(milliseconds);
    // A short tone fades over half its length so that the two ramps meet in the middle: 5 ms is 56
    // samples and fades over 28.
    const double fade = std::max<double>(
        1.0, std::min<double>(double(SamplesFor(kFadeMilliseconds)), double(count) / 2));
    const double amplitude = 127.0 * std::clamp(volume, 0, 100) / 100.0;
    const double step = 2 * std::numbers::pi * frequency / kSampleRate;
    for (size_t i = 0; i < count; ++i) {
        // Zero at the first and the last sample, so a tone starts and ends exactly on the silence
        // level.
        const double fromEdge = double(std::min(i, count - 1 - i));
        const double envelope = std::min(1.0, fromEdge / fade);
        const double sample = kSilence + amplitude * envelope * std::sin(step * double(i));
        samples_.push_back(uint8_t(std::clamp(std::lround(sample), 0L, 255L)));
    }
}

void SoundSynthesizer::Rest(int milliseconds) {
    samples_.insert(samples_.end(), SamplesFor(milliseconds), kSilence);
}

std::vector<uint8_t> SoundSynthesizer::Wave() const {
    const auto dataSize = uint32_t(samples_.size());
    const uint32_t padded = dataSize + dataSize % 2;  // RIFF chunks have even sizes
    ByteWriter out;
    Tag(out, "RIFF");
    // Counts what follows this field: "WAVE", the two chunk headers, the 16 format bytes and the
    // padded samples. Three samples give 40, while the data chunk below still states 3.
    out.U32(4 + 8 + 16 + 8 + padded);
    Tag(out, "WAVE");
    Tag(out, "fmt ");
    out.U32(16);
    out.U16(1);  // PCM
    out.U16(1);  // mono
    out.U32(kSampleRate);
    out.U32(kSampleRate);  // bytes per second: one byte a sample
    out.U16(1);            // block align
    out.U16(8);            // bits per sample
    Tag(out, "data");
    out.U32(dataSize);
    out.Bytes(samples_);
    if (padded != dataSize) {
        out.U8(0);
    }
    return out.Take();
}

}  // namespace vel::rc
