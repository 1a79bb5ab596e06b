#include "platform/process/signals.h"

#include <poll.h>
#include <signal.h>

#include <array>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "platform/platform.h"

namespace platform::real {

namespace {

volatile sig_atomic_t endingSignal = 0;
// SIGTSTP and SIGCONT are numbered from one count as they come, so the key
// loop can tell which of the two came last.
volatile sig_atomic_t jobSignalCount = 0;
volatile sig_atomic_t lastStop = 0;
volatile sig_atomic_t lastCont = 0;
volatile sig_atomic_t resizes = 0;
volatile sig_atomic_t noted = 0;

constexpr std::array<int, 4> endingSignals{SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 3> otherSignals{SIGTSTP, SIGCONT, SIGWINCH};

extern "C" void noteEnding(int sig) {
  endingSignal = sig;
  noted = noted + 1;
}
extern "C" void noteSuspend(int) {
  jobSignalCount = jobSignalCount + 1;
  lastStop = jobSignalCount;
  noted = noted + 1;
}
extern "C" void noteContinue(int) {
  jobSignalCount = jobSignalCount + 1;
  lastCont = jobSignalCount;
  noted = noted + 1;
}
extern "C" void noteResize(int) {
  resizes = resizes + 1;
  noted = noted + 1;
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

int takeEndingSignal() { return endingSignal; }

int lastStopRequest() { return lastStop; }
int lastContinue() { return lastCont; }
int resizeCount() { return resizes; }
int signalsNoted() { return noted; }

Woken sleepUntil(int fd, int timeoutMs, int seen) {
  const sigset_t blocked = ours();
  sigset_t open;
  sigprocmask(SIG_BLOCK, &blocked, &open);
  int ready = -1;
  if (noted == seen) {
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

}  // namespace platform::real
