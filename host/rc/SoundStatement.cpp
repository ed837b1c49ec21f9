/*
 * Compiles a sound statement by feeding each tone or rest line of its block to a SoundSynthesizer,
 * then adds the finished WAVE bytes to the context as a named resource. The symbol, if one stands,
 * is registered before the block is read, the resource only after the block has closed.
 */
#include "ScriptContext.h"
#include "ScriptError.h"
#include "ScriptReader.h"
#include "SoundSynthesizer.h"
#include "Statements.h"

namespace vel::rc {
namespace {

// Below half the sample rate, so that a tone is not folded into another pitch.
constexpr int kMaxFrequency = SoundSynthesizer::kSampleRate / 2 - 1;
constexpr int kMaxMilliseconds = 10000;
// One minute: 11127 * 60 = 667620 samples.
constexpr size_t kMaxSamples = size_t(SoundSynthesizer::kSampleRate) * 60;
constexpr int kDefaultVolume = 80;

}  // namespace

// sound [Name] "NAME" { tone FREQUENCY MS [volume PERCENT] | rest MS ... }
void CompileSound(ScriptReader& in, ScriptContext& context, int line) {
    const std::string symbol = in.OptionalName();
    // Tested ahead of Name so that a script which numbers its sound is told that sounds take
    // names.
    if (!in.IsString()) {
        in.Expected("the sound's name (a string; sounds are named, not numbered)");
    }
    const std::string name = in.Name("the sound's name");
    context.NameText(line, "sound", symbol, name);
    in.OpenBlock();
    SoundSynthesizer sound;
    while (!in.CloseBlock(line)) {
        if (in.AcceptWord("tone")) {
            const int frequency = int(in.Number("the tone's frequency in Hz", 20, kMaxFrequency));
            const int milliseconds =
                int(in.Number("the tone's length in milliseconds", 1, kMaxMilliseconds));
            int volume = kDefaultVolume;
            if (in.AcceptWord("volume")) {
                volume = int(in.Number("the volume in percent", 0, 100));
            }
            sound.Tone(frequency, milliseconds, volume);
        } else if (in.AcceptWord("rest")) {
            sound.Rest(int(in.Number("the rest's length in milliseconds", 1, kMaxMilliseconds)));
        } else {
            in.Expected("'tone' or 'rest'");
        }
        in.EndLine();
        // Checked after each line, so the buffer passes the limit by one item of at most ten
        // seconds before compiling stops.
        if (sound.SampleCount() > kMaxSamples) {
            in.Fail("a sound lasts at most a minute");
        }
    }
    // The shortest item, 1 ms, already gives 11 samples, so a count of zero means an empty block.
    if (sound.SampleCount() == 0) {
        throw ScriptError(line, "the sound \"" + name + "\" has no tone or rest");
    }
    context.AddNamed(line, "sound", kSoundResource, name, sound.Wave());
}

}  // namespace vel::rc
