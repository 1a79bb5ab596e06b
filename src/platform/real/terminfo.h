// The few terminfo strings the session sends itself: cursor shape (Ss/Se)
// and the final clear. Kept apart because <term.h> defines a macro for
// every capability name.
#pragma once

#include <string>

namespace platform::real {

// The capability's string, or empty when the terminal has none.
std::string capability(const char* name);
// The string with one numeric parameter filled in (Ss).
std::string capabilityWith(const char* name, int parameter);
// Writes a capability string to the terminal at once, padding included.
void emitCapability(const std::string& text);

}  // namespace platform::real
