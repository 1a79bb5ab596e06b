// The terminfo strings the session sends itself: the frames' moves, the
// cursor's visibility and shape (Ss/Se), the final clear.
#pragma once

#include <string>

namespace platform::terminal {

// The capability's string, or empty when the terminal has none.
std::string capability(const char* name);
// A capability's string with its parameters filled in; empty stays empty.
std::string withParameters(const std::string& text, int first, int second = 0);
// The named capability with one numeric parameter filled in (Ss).
std::string capabilityWith(const char* name, int parameter);
// Whether the terminal has the boolean capability (am, xenl).
bool hasFlag(const char* name);
// Appends a capability string to out as the terminal takes it, padding included.
void appendCapability(std::string& out, const std::string& text);
// Writes a capability string to the terminal at once.
void emitCapability(const std::string& text);

}  // namespace platform::terminal
