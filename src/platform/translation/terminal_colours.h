// How a PC colour pair shows on a terminal: the PC palette itself where the
// terminal has 256 colours, ANSI colour numbers elsewhere, with bold for the
// bright foregrounds where it has only 8, and the terminal's own default
// colours standing for light grey on black. Pure; no curses here.
#pragma once

namespace platform {

struct TerminalLook {
  int foreground;  // the terminal's colour number; -1 is its default
  int background;
  bool bold;
  bool blink;
  bool operator==(const TerminalLook&) const = default;
};

// foreground 0-15 (+16 blinking), background 0-7; colours is what the
// terminal reports (0 when it has none).
TerminalLook terminalLook(int foreground, int background, int colours);

}  // namespace platform
