#include "platform/translation/tone_synth.h"

namespace platform {

// Rounded as lround would (the count is positive), without loading libm for it.
long framesForTicks(int ticks) {
  return static_cast<long>(ticks / ticksPerSecond * sampleRate + 0.5);
}

std::chrono::microseconds patternLength(std::span<const Tone> pattern) {
  long frames = 0;
  for (const Tone& t : pattern) frames += framesForTicks(t.ticks);
  return std::chrono::microseconds{frames * 1'000'000LL / sampleRate};
}

std::vector<std::int16_t> synthesisePattern(std::span<const Tone> pattern) {
  std::vector<std::int16_t> samples;
  long total = 0;
  for (const Tone& t : pattern) total += framesForTicks(t.ticks);
  samples.reserve(total);
  // Phase in 1/44100ths of a cycle: adding the frequency once per frame is
  // exact, so the period is exactly 44100 / hertz frames on average.
  long phase = 0;
  for (const Tone& t : pattern) {
    const long frames = framesForTicks(t.ticks);
    for (long i = 0; i < frames; ++i) {
      samples.push_back(phase < sampleRate / 2 ? toneAmplitude : -toneAmplitude);
      phase = (phase + t.hertz) % sampleRate;
    }
  }
  return samples;
}

}  // namespace platform
