// Turns a tone pattern into the samples the sound device plays: a square
// wave, 16-bit mono at 44,100 frames a second. Pure, so lengths and periods
// are tested without a device.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/platform.h"

namespace platform {

inline constexpr int sampleRate = 44100;
inline constexpr double ticksPerSecond = 18.2;
// A quarter of full scale: loud enough, and no clipping after resampling.
inline constexpr std::int16_t toneAmplitude = 8192;

// round(ticks / 18.2 * 44100): one tick is 2,423 frames.
long framesForTicks(int ticks);
// How long the pattern sounds; the bell waits this long.
std::chrono::microseconds patternLength(std::span<const Tone> pattern);

// The pattern's tones back to back, each framesForTicks long. The phase runs
// on from one tone into the next, so a join adds no extra edge (no click).
std::vector<std::int16_t> synthesisePattern(std::span<const Tone> pattern);

}  // namespace platform
