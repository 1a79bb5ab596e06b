// The terminal's bytes held back while a frame is drawn, then sent in one
// write, so the terminal never shows half a frame and a slow link carries
// one packet where curses would send dozens.
#pragma once

namespace platform::real {

// From construction to destruction every write to fd is kept, then all of
// it is sent together. Holds may nest; the outermost one sends.
class HeldOutput {
 public:
  explicit HeldOutput(int fd);
  ~HeldOutput();
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;
};

// Writes the bytes to fd whole (into the hold, while one lasts): after short
// writes, interruptions and a full non-blocking terminal. Stops at any other
// failure (the terminal is gone; the key wait notices).
void writeAllToTerminal(int fd, const char* bytes, unsigned long size);

}  // namespace platform::real
