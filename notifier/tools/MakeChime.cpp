// make-chime OUTPUT.wav: writes the notifier's alarm sound, a short two-note chime
// played twice (16-bit mono PCM at 22050 Hz), made for the project.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Used both for making the samples and for the header, so that the pitch stays right if it
// changes.
constexpr int kRate = 22050;

// Appends one note to samples. The loudness climbs from 0 to full in 5 ms, as t * 200 reaches 1
// there, so the note starts without a click.
void Note(std::vector<int16_t>& samples, double frequency, double seconds) {
    const int count = int(seconds * kRate);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / kRate;
        // A quick attack and a bell-like decay, with a soft overtone.
        const double envelope = std::min(1.0, t * 200.0) * std::exp(-t * 6.0);
        const double wave =
            std::sin(2 * M_PI * frequency * t) + 0.3 * std::sin(2 * M_PI * 2 * frequency * t);
        // The envelope is at most 1 and the wave at most 1.3, so a sample stays within 11700 and
        // fits 16 bits.
        samples.push_back(int16_t(std::lround(9000.0 * envelope * wave)));
    }
}

// Lowest byte first, as WAV wants: 22050 in 4 bytes is 22 56 00 00 in hex.
void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out += char((value >> (8 * i)) & 0xFF);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-chime OUTPUT.wav\n");
        return 2;
    }
    std::vector<int16_t> samples;
    for (int repeat = 0; repeat < 2; ++repeat) {
        Note(samples, 880.0, 0.18);
        Note(samples, 1318.5, 0.42);
    }
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string wave = "RIFF";
    // The size of all that follows this field: 4 bytes of WAVE, 24 of the format chunk, 8 of the
    // data chunk's head, then the samples.
    Put(wave, 36 + dataBytes, 4);
    wave += "WAVEfmt ";
    Put(wave, 16, 4);
    Put(wave, 1, 2);  // PCM
    Put(wave, 1, 2);  // mono
    Put(wave, kRate, 4);
    Put(wave, kRate * 2, 4);
    Put(wave, 2, 2);
    Put(wave, 16, 2);
    wave += "data";
    Put(wave, dataBytes, 4);
    for (const int16_t sample : samples) {
        Put(wave, uint16_t(sample), 2);
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    // fclose is checked too, since buffered bytes may be written only there.
    if (out == nullptr || std::fwrite(wave.data(), 1, wave.size(), out) != wave.size() ||
        std::fclose(out) != 0) {
        std::fprintf(stderr, "make-chime: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
