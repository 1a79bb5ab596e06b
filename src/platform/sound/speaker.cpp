// The speaker: square-wave tones through the sound device, or the terminal
// bell, or nothing, as KALENDRIX_SOUND and the session allow.
#include <chrono>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/sound/sound_device.h"
#include "platform/terminal/keyboard.h"
#include "platform/terminal/terminal.h"
#include "platform/translation/sound_choice.h"
#include "platform/translation/tone_synth.h"

namespace platform {

namespace sound {

// What the sound keeps for the run, made at the first pattern: the way it
// sounds, from the environment then, and the device.
struct State {
  SoundMode mode = chooseSoundMode(std::getenv("KALENDRIX_SOUND"), std::getenv("SSH_CONNECTION"),
                                   std::getenv("SSH_TTY"));
  SoundDevice device;
};

State& state() {
  static State sound;
  return sound;
}

}  // namespace sound

namespace {

// One bell for the whole pattern, then as long a wait as the tones would
// take, so the program keeps the same pace.
void ringBellFor(std::span<const Tone> pattern) {
  terminal::ringBell();
  terminal::pause(std::chrono::duration_cast<std::chrono::milliseconds>(patternLength(pattern)));
}

}  // namespace

void playTones(std::span<const Tone> pattern) {
  if (pattern.empty()) return;
  auto& sound = sound::state();
  if (sound.mode == SoundMode::off) return;
  terminal::drawNow();
  if (sound.mode != SoundMode::tones || !sound.device.play(synthesisePattern(pattern)))
    ringBellFor(pattern);
  // What was typed while the tone sounded waits in the type-ahead.
  terminal::collectTypeAhead();
}

}  // namespace platform
