// The speaker, for now: the terminal bell once per pattern, then silence for
// as long as the pattern would sound.
#include <chrono>

#include "platform/platform.h"
#include "platform/real/terminal.h"

namespace platform {

void playTones(std::span<const Tone> pattern) {
  if (pattern.empty()) return;
  int ticks = 0;
  for (const Tone& tone : pattern) ticks += tone.ticks;
  real::drawNow();
  real::ringBell();
  real::pause(std::chrono::milliseconds(ticks * 10000 / 182));
}

}  // namespace platform
