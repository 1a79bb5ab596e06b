#include "platform/process/child_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <iterator>
#include <set>

extern char** environ;

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// How often a child that keeps its pipes open is checked for having ended.
constexpr int exitCheckMilliseconds = 10;

struct Pipe {
  int read = -1;
  int write = -1;
  std::string* into = nullptr;
};

void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

bool openPipe(Pipe& p) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  p.read = fds[0];
  p.write = fds[1];
  ::fcntl(p.read, F_SETFL, O_NONBLOCK);
  return true;
}

// Reads what is there now; closes the pipe at its end. Beyond the cap the
// bytes are read and dropped, so a chatty child never blocks on a full pipe.
void readAvailable(Pipe& p) {
  char buffer[4096];
  while (p.read >= 0) {
    const ssize_t n = ::read(p.read, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    if (n <= 0) return closeFd(p.read);
    const std::size_t room = capturedBytes - std::min(capturedBytes, p.into->size());
    p.into->append(buffer, std::min(room, static_cast<std::size_t>(n)));
  }
}

// Waits up to the time given for output, then takes what came.
void readFor(std::array<Pipe, 2>& pipes, int milliseconds) {
  std::array<pollfd, 2> fds{};
  nfds_t count = 0;
  for (const Pipe& p : pipes)
    if (p.read >= 0) fds[count++] = {p.read, POLLIN, 0};
  if (::poll(count ? fds.data() : nullptr, count, milliseconds) > 0)
    for (Pipe& p : pipes) readAvailable(p);
}

int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<long>(0, left.count()));
}

void takeStatus(ChildOutcome& outcome, int status) {
  if (WIFSIGNALED(status)) {
    outcome.end = ChildOutcome::End::signalled;
    outcome.code = WTERMSIG(status);
  } else {
    outcome.end = ChildOutcome::End::exited;
    outcome.code = WEXITSTATUS(status);
  }
}

int waitFor(pid_t pid, int options) {
  int status = 0;
  pid_t r;
  do r = ::waitpid(pid, &status, options);
  while (r < 0 && errno == EINTR);
  return r == pid ? status : -1;
}

// The process ids in a /proc "children" file (no streams: they would bring
// the whole of the C++ locale into the program).
void addChildrenListed(const std::string& path, std::set<pid_t>& children) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  for (const char* at = text.c_str(); *at;) {
    char* end = nullptr;
    const long pid = std::strtol(at, &end, 10);
    if (end == at) break;
    children.insert(static_cast<pid_t>(pid));
    at = end;
  }
}

// Every thread's children, as the system lists them.
std::set<pid_t> childrenOfThisProcess() {
  std::set<pid_t> children;
  DIR* tasks = ::opendir("/proc/self/task");
  if (!tasks) return children;
  while (const dirent* task = ::readdir(tasks))
    if (task->d_name[0] != '.')
      addChildrenListed(std::string("/proc/self/task/") + task->d_name + "/children", children);
  ::closedir(tasks);
  return children;
}

// While the child runs, what it leaves behind when its parent ends comes to
// this process rather than to init, also from a session of its own
// (setsid), which a signal to the child's group does not reach.
struct OrphansComeHere {
  int was = 0;
  std::set<pid_t> before = childrenOfThisProcess();
  OrphansComeHere() {
    ::prctl(PR_GET_CHILD_SUBREAPER, &was);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
  }
  ~OrphansComeHere() {
    if (!was) ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  }
  OrphansComeHere(const OrphansComeHere&) = delete;
  OrphansComeHere& operator=(const OrphansComeHere&) = delete;

  // Kills and reaps them, and theirs, which come here in turn; a bounded
  // number of rounds, for one that keeps forking.
  void endThem() const {
    for (int round = 0; round < 100; ++round) {
      std::set<pid_t> orphans;
      std::ranges::set_difference(childrenOfThisProcess(), before,
                                  std::inserter(orphans, orphans.end()));
      if (orphans.empty()) return;
      for (const pid_t orphan : orphans) {
        if (::getpgid(orphan) == orphan) ::kill(-orphan, SIGKILL);
        ::kill(orphan, SIGKILL);
      }
      for (const pid_t orphan : orphans) waitFor(orphan, 0);
    }
  }
};

// Collects output until the child ends or the deadline passes.
void superviseChild(pid_t pid, std::array<Pipe, 2>& pipes, Clock::time_point deadline,
                    ChildOutcome& outcome, const OrphansComeHere& orphans) {
  for (;;) {
    if (const int status = waitFor(pid, WNOHANG); status >= 0) {
      for (Pipe& p : pipes) readAvailable(p);
      return takeStatus(outcome, status);
    }
    const int left = millisecondsUntil(deadline);
    if (left == 0) {
      // The whole group: a wrapper script's own children end with it.
      ::kill(-pid, SIGKILL);
      waitFor(pid, 0);
      orphans.endThem();
      outcome.end = ChildOutcome::End::timedOut;
      return;
    }
    readFor(pipes, std::min(left, exitCheckMilliseconds));
  }
}

// The spawn's settings: standard input from /dev/null, output into the
// pipes, an empty signal mask and default actions (ignored SIGPIPE and
// SIGXFSZ would otherwise be inherited), and a process group of its own,
// so that a time-out can end whatever it started.
struct SpawnSettings {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  SpawnSettings(const Pipe& out, const Pipe& err) {
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.write, STDERR_FILENO);
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
};

// A SIGCHLD ignored by whoever started us would let the system reap the
// child before its status can be read.
struct DefaultChildSignal {
  struct sigaction saved {};
  DefaultChildSignal() {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(SIGCHLD, &byDefault, &saved);
  }
  ~DefaultChildSignal() { ::sigaction(SIGCHLD, &saved, nullptr); }
};

}  // namespace

ChildOutcome runChild(const std::vector<std::string>& argv, std::chrono::milliseconds limit) {
  ChildOutcome outcome;
  const auto deadline = Clock::now() + limit;
  std::array<Pipe, 2> pipes{Pipe{-1, -1, &outcome.output}, Pipe{-1, -1, &outcome.errors}};
  if (argv.empty() || !openPipe(pipes[0]) || !openPipe(pipes[1])) {
    outcome.code = argv.empty() ? EINVAL : errno;
    for (Pipe& p : pipes) closeFd(p.read), closeFd(p.write);
    return outcome;
  }
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  DefaultChildSignal childSignal;
  const OrphansComeHere orphans;
  pid_t pid = -1;
  int spawned;
  {
    SpawnSettings settings(pipes[0], pipes[1]);
    spawned = ::posix_spawnp(&pid, args[0], &settings.actions, &settings.attributes, args.data(),
                             environ);
  }
  for (Pipe& p : pipes) closeFd(p.write);
  if (spawned == 0) superviseChild(pid, pipes, deadline, outcome, orphans);
  for (Pipe& p : pipes) closeFd(p.read);
  if (spawned != 0) {
    outcome.end = spawned == ENOENT ? ChildOutcome::End::notFound : ChildOutcome::End::notStarted;
    outcome.code = spawned;
  }
  return outcome;
}

}  // namespace platform
