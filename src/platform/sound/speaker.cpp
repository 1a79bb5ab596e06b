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

namespace {

SoundMode soundMode() {
  static const SoundMode mode = chooseSoundMode(
      std::getenv("KALENDRIX_SOUND"), std::getenv("SSH_CONNECTION"), std::getenv("SSH_TTY"));
  return mode;
}

// One bell for the whole pattern, then as long a wait as the tones would
// take, so the program keeps the same pace.
void ringBellFor(std::span<const Tone> pattern) {
  real::ringBell();
  real::pause(std::chrono::duration_cast<std::chrono::milliseconds>(patternLength(pattern)));
}

}  // namespace

void playTones(std::span<const Tone> pattern) {
  if (pattern.empty() || soundMode() == SoundMode::off) return;
  real::drawNow();
  if (soundMode() != SoundMode::tones || !real::playOnSoundDevice(synthesisePattern(pattern)))
    ringBellFor(pattern);
  // What was typed while the tone sounded waits in the type-ahead.
  real::collectTypeAhead();
}

}  // namespace platform
