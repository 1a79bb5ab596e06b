// Bytes to the terminal, sent whole.
#pragma once

namespace platform::terminal {

// Writes the bytes to fd whole: after short writes, interruptions and a full
// non-blocking terminal. Stops at any other failure (the terminal is gone;
// the key wait notices).
void writeAllToTerminal(int fd, const char* bytes, unsigned long size);

}  // namespace platform::terminal
