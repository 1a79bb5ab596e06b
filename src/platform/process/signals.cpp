#include "platform/process/signals.h"

#include <poll.h>
#include <signal.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/platform.h"

namespace platform::process {

namespace {

// What the handlers noted, zero at the start. A handler is handed the
// signal's number and nothing else, and may touch only such flags: this one
// value is all the state left at namespace scope, for them.
struct Noted {
  volatile sig_atomic_t ending;
  // SIGTSTP and SIGCONT are numbered from one count as they come, so the
  // key loop can tell which of the two came last.
  volatile sig_atomic_t jobSignals, lastStop, lastContinue;
  volatile sig_atomic_t resizes;
  volatile sig_atomic_t all;  // every signal noted
};
Noted noted;

constexpr std::array<int, 4> endingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 3> otherSignals{SIGTSTP, SIGCONT, SIGWINCH};

extern "C" void noteEnding(int sig) {
  noted.ending = sig;
  noted.all = noted.all + 1;
}
extern "C" void noteSuspend(int) {
  noted.jobSignals = noted.jobSignals + 1;
  noted.lastStop = noted.jobSignals;
  noted.all = noted.all + 1;
}
extern "C" void noteContinue(int) {
  noted.jobSignals = noted.jobSignals + 1;
  noted.lastContinue = noted.jobSignals;
  noted.all = noted.all + 1;
}
extern "C" void noteResize(int) {
  noted.resizes = noted.resizes + 1;
  noted.all = noted.all + 1;
}

sigset_t ours() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : endingSignals) sigaddset(&set, sig);
  for (int sig : otherSignals) sigaddset(&set, sig);
  return set;
}

struct sigaction actionFor(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_mask = ours();  // the handlers never interleave
  // The waits (ppoll) end on a signal all the same; other calls go on.
  action.sa_flags = SA_RESTART;
  return action;
}

}  // namespace

std::function<void()> installSignalHandlers() {
  struct Saved {
    int sig;
    struct sigaction old;
  };
  auto saved = std::make_shared<std::array<Saved, endingSignals.size() + otherSignals.size()>>();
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
  install(SIGWINCH, noteResize);
  return [saved] {
    for (auto& s : *saved) sigaction(s.sig, &s.old, nullptr);
  };
}

int takeEndingSignal() { return noted.ending; }

int lastStopRequest() { return noted.lastStop; }
int lastContinue() { return noted.lastContinue; }
int resizeCount() { return noted.resizes; }
int signalsNoted() { return noted.all; }

Woken sleepUntil(int fd, int timeoutMs, int seen) {
  const sigset_t blocked = ours();
  sigset_t open;
  sigprocmask(SIG_BLOCK, &blocked, &open);
  int ready = -1;
  if (noted.all == seen) {
    pollfd input{fd, POLLIN, 0};
    timespec limit{timeoutMs / 1000, (timeoutMs % 1000) * 1'000'000L};
    // The signals are let in only while asleep, so one that came since the
    // look at the flags wakes it at once.
    ready = ppoll(&input, fd < 0 ? 0 : 1, timeoutMs < 0 ? nullptr : &limit, &open);
  }
  sigprocmask(SIG_SETMASK, &open, nullptr);
  if (ready > 0) return Woken::input;
  return ready == 0 ? Woken::timeout : Woken::signal;
}

void suspendProcess() {
  struct sigaction ours {};
  struct sigaction byDefault = actionFor(SIG_DFL);
  sigaction(SIGTSTP, &byDefault, &ours);
  raise(SIGTSTP);  // stops here until SIGCONT
  sigaction(SIGTSTP, &ours, nullptr);
}

void dieOfSignal(int sig) { std::_Exit(signalStatusBase + sig); }

}  // namespace platform::process
