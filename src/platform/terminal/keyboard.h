// The keyboard of the real platform: curses input decoded into keys, and
// the type-ahead that keeps a few of the keys that come while a tone plays.
#pragma once

namespace platform::terminal {

// Takes every key waiting now into the type-ahead, dropping those beyond
// what it holds, so a flood of input costs a bounded number of tones.
void collectTypeAhead();

}  // namespace platform::terminal
