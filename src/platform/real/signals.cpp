#include "platform/real/signals.h"

#include <signal.h>

#include <array>
#include <cstdlib>
#include <memory>

namespace platform::real {

namespace {

volatile sig_atomic_t endingSignal = 0;
volatile sig_atomic_t suspendRequested = 0;
volatile sig_atomic_t continued = 0;

constexpr std::array<int, 4> endingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void noteEnding(int sig) { endingSignal = sig; }
extern "C" void noteSuspend(int) { suspendRequested = 1; }
extern "C" void noteContinue(int) { continued = 1; }

struct sigaction actionFor(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // the key wait polls, so nothing needs EINTR
  return action;
}

}  // namespace

std::function<void()> installSignalHandlers() {
  struct Saved {
    int sig;
    struct sigaction old;
  };
  auto saved = std::make_shared<std::array<Saved, endingSignals.size() + 2>>();
  std::size_t i = 0;
  auto install = [&](int sig, void (*handler)(int)) {
    struct sigaction action = actionFor(handler);
    (*saved)[i].sig = sig;
    sigaction(sig, &action, &(*saved)[i].old);
    ++i;
  };
  for (int sig : endingSignals) install(sig, noteEnding);
  install(SIGTSTP, noteSuspend);
  install(SIGCONT, noteContinue);
  return [saved] {
    for (auto& s : *saved) sigaction(s.sig, &s.old, nullptr);
  };
}

int takeEndingSignal() { return endingSignal; }

bool takeSuspendRequest() {
  bool requested = suspendRequested != 0;
  suspendRequested = 0;
  return requested;
}

bool takeContinued() {
  bool came = continued != 0;
  continued = 0;
  return came;
}

void suspendProcess() {
  struct sigaction ours {};
  struct sigaction byDefault = actionFor(SIG_DFL);
  sigaction(SIGTSTP, &byDefault, &ours);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
}

void dieOfSignal(int sig) { std::_Exit(128 + sig); }

}  // namespace platform::real
