#include "platform/translation/tone_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using platform::Tone;

namespace {

// A stretch of samples of one sign: the halves of the square wave.
struct HalfCycle {
  long start, length;
  bool positive;
};

std::vector<HalfCycle> runsOf(const std::vector<std::int16_t>& samples) {
  std::vector<HalfCycle> runs;
  for (long i = 0; i < static_cast<long>(samples.size()); ++i) {
    const bool positive = samples[i] > 0;
    if (runs.empty() || runs.back().positive != positive) runs.push_back({i, 0, positive});
    ++runs.back().length;
  }
  return runs;
}

// Frames at which each tone of the pattern starts, and the end as the last.
std::vector<long> toneStarts(const std::vector<Tone>& pattern) {
  std::vector<long> starts{0};
  for (const Tone& t : pattern) starts.push_back(starts.back() + platform::framesForTicks(t.ticks));
  return starts;
}

double halfPeriod(int hertz) { return platform::sampleRate / 2.0 / hertz; }

}  // namespace

TEST(ToneSynth, FramesPerTickAreRoundedFromTheClockRate) {
  EXPECT_EQ(platform::framesForTicks(1), 2423);
  EXPECT_EQ(platform::framesForTicks(2), 4846);
  EXPECT_EQ(platform::framesForTicks(4), 9692);
  EXPECT_EQ(platform::framesForTicks(0), 0);
  for (int ticks = 1; ticks <= 40; ++ticks) {
    const double exact = ticks / 18.2 * 44100;
    EXPECT_LE(std::abs(platform::framesForTicks(ticks) - exact), 0.5) << ticks;
    const Tone tone{440, ticks};
    EXPECT_EQ(static_cast<long>(platform::synthesisePattern({&tone, 1}).size()),
              platform::framesForTicks(ticks))
        << ticks;
  }
}

TEST(ToneSynth, PatternLengthIsTheSumOfItsTones) {
  const std::vector<Tone> success{{1000, 1}, {1250, 1}, {1500, 1}, {1750, 1}, {2000, 1}};
  EXPECT_EQ(platform::patternLength(success),
            std::chrono::microseconds{12115 * 1'000'000LL / 44100});
  const std::vector<Tone> warning{{100, 4}};
  EXPECT_EQ(platform::patternLength(warning),
            std::chrono::microseconds{9692 * 1'000'000LL / 44100});
  EXPECT_EQ(platform::patternLength({}), std::chrono::microseconds{0});
}

TEST(ToneSynth, SquareWavePeriodMatchesTheFrequency) {
  for (int hertz : {100, 200, 500, 2000}) {
    SCOPED_TRACE(hertz);
    const Tone tone{hertz, 4};
    const auto samples = platform::synthesisePattern({&tone, 1});
    for (auto s : samples) ASSERT_EQ(std::abs(s), platform::toneAmplitude);
    const auto runs = runsOf(samples);
    ASSERT_TRUE(runs.front().positive);
    const double half = halfPeriod(hertz);
    // Every whole half-cycle is the exact half-period rounded down or up.
    for (size_t i = 0; i + 1 < runs.size(); ++i)
      ASSERT_TRUE(runs[i].length == std::floor(half) || runs[i].length == std::ceil(half))
          << "run " << i << " of " << runs[i].length;
    // Whole periods from rising edge to rising edge average out exactly.
    std::vector<long> rises;
    for (const HalfCycle& r : runs)
      if (r.positive && r.start > 0) rises.push_back(r.start);
    ASSERT_GE(rises.size(), 3u);
    const double mean = double(rises.back() - rises.front()) / double(rises.size() - 1);
    EXPECT_NEAR(mean, 44100.0 / hertz, 1.0 / double(rises.size() - 1));
  }
}

TEST(ToneSynth, PatternTonesFollowInOrderWithNothingBetween) {
  const std::vector<std::vector<Tone>> patterns{
      {{1000, 1}, {1250, 1}, {1500, 1}, {1750, 1}, {2000, 1}},
      {{200, 1},
       {190, 1},
       {180, 1},
       {170, 1},
       {160, 1},
       {150, 1},
       {140, 1},
       {130, 1},
       {120, 1},
       {110, 1},
       {100, 1}},
      {{500, 1}, {100, 4}, {200, 2}},
  };
  for (const auto& pattern : patterns) {
    const auto samples = platform::synthesisePattern(pattern);
    const auto starts = toneStarts(pattern);
    ASSERT_EQ(static_cast<long>(samples.size()), starts.back());
    for (auto s : samples) ASSERT_EQ(std::abs(s), platform::toneAmplitude) << "a gap or a step";
    auto toneAt = [&](long frame) {
      size_t i = 0;
      while (starts[i + 1] <= frame) ++i;
      return i;
    };
    const auto runs = runsOf(samples);
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
      const size_t first = toneAt(runs[i].start), last = toneAt(runs[i].start + runs[i].length - 1);
      SCOPED_TRACE(testing::Message()
                   << "run at " << runs[i].start << ", tones " << first << "-" << last);
      const double a = halfPeriod(pattern[first].hertz), b = halfPeriod(pattern[last].hertz);
      // Inside a tone: its own half-period. Across a join the phase runs on,
      // so the half-cycle is never cut short into a click.
      EXPECT_GE(runs[i].length, std::floor(std::min(a, b)));
      EXPECT_LE(runs[i].length, std::ceil(std::max(a, b)));
    }
  }
}

}  // namespace
