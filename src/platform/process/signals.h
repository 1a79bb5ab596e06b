// The signals the terminal session answers. Handlers only note what came;
// the key loop and the waits act on it (see terminal.h).
#pragma once

#include <functional>

namespace platform::process {

// Installs the handlers; returns what puts the old ones back.
std::function<void()> installSignalHandlers();

// The ending signal that arrived (SIGINT, SIGTERM, SIGHUP, SIGQUIT), or 0.
int takeEndingSignal();
// When SIGTSTP and SIGCONT last arrived, as numbers from one count (0:
// never), so the later of the two has the larger number.
int lastStopRequest();
int lastContinue();
// How many times the terminal's size changed (SIGWINCH).
int resizeCount();
// How many signals the handlers have noted in all; it changes with each.
int signalsNoted();

enum class Woken { input, signal, timeout };
// Sleeps until fd (none when negative) has input, a signal is noted, or
// timeoutMs pass (never, when negative). A signal noted since seen (a
// signalsNoted() value) ends it at once, so none slips in between a look at
// the flags and the sleep.
Woken sleepUntil(int fd, int timeoutMs, int seen);

// Stops the process as the default SIGTSTP would; returns once continued.
void suspendProcess();
// Ends the process with status 128 + sig, as a shell reports a death by sig
// (also through wrappers such as faketime, which report a real one as 1).
[[noreturn]] void dieOfSignal(int sig);

}  // namespace platform::process
