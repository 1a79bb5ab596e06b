// The system side of notifications: the tools' argument vectors and
// answers, helper programs run with bounded time, and the private state
// directory against real files.
#include "platform/translation/notification_tools.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/files/data_path.h"
#include "platform/files/private_directory.h"
#include "platform/process/child_process.h"

namespace {

namespace fs = std::filesystem;
using platform::ChildOutcome;
using End = platform::ChildOutcome::End;

TEST(NotificationTools, NotifySendGetsAnArgumentVectorWithTheBodyBackslashesDoubled) {
  platform::Notification n{"KALENDRIX", "appointment-soon", "-1 reminder: \\n",
                           "Today: a\\b \\101 $(x) `y`\nTomorrow: c", platform::Urgency::critical};
  EXPECT_EQ(platform::notifySendArguments(n),
            (std::vector<std::string>{"notify-send", "--app-name=KALENDRIX", "--urgency=critical",
                                      "--icon=appointment-soon", "--", "-1 reminder: \\n",
                                      "Today: a\\\\b \\\\101 $(x) `y`\nTomorrow: c"}));
  n.icon.clear();
  n.urgency = platform::Urgency::normal;
  EXPECT_EQ(platform::notifySendArguments(n)[2], "--urgency=normal");
  EXPECT_EQ(platform::notifySendArguments(n)[3], "--");
}

TEST(NotificationTools, CapabilitiesAreTheStringsOfDbusSendsReply) {
  const std::string reply =
      "method return time=1798107533.069670 sender=:1.0 -> destination=:1.2 serial=6 "
      "reply_serial=2\n   array [\n      string \"body\"\n      string \"body-markup\"\n   ]\n";
  EXPECT_EQ(platform::capabilitiesInReply(reply),
            (std::vector<std::string>{"body", "body-markup"}));
  EXPECT_TRUE(platform::capabilitiesInReply("method return ...\n   array [\n   ]\n").empty());
}

TEST(NotificationTools, AFailureIsOnePrintableLine) {
  const struct {
    ChildOutcome outcome;
    const char* why;
  } cases[] = {
      {{End::exited, 0, "", "noise"}, ""},
      {{End::exited, 1, "", "\n  GDBus.Error: no\x1b[31m\tthere \nsecond line\n"},
       "notify-send failed: GDBus.Error: no?[31m there"},
      {{End::exited, 4, "", ""}, "notify-send failed with status 4"},
      {{End::signalled, 9, "", ""}, "notify-send ended by signal 9"},
      {{End::timedOut, 0, "", ""},
       "the notification service did not answer within 5 seconds (notify-send was stopped)"},
      {{End::notFound, ENOENT, "", ""},
       "notify-send was not found on PATH (it comes with libnotify-bin)"},
      {{End::notStarted, EACCES, "", ""}, "notify-send could not be started: Permission denied"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::toolFailure("notify-send", c.outcome, 5), c.why) << c.outcome.errors;
  EXPECT_EQ(platform::printableFirstLine(std::string(300, 'x'), 10), "xxxxxxxxxx...");
  EXPECT_EQ(platform::printableFirstLine("caf\xC3\xA9\r"), "caf???");
}

ChildOutcome run(std::vector<std::string> argv, int milliseconds = 10000) {
  return platform::runChild(argv, std::chrono::milliseconds(milliseconds));
}

TEST(ChildProcess, ReportsHowTheProgramEndedWithWhatItPrinted) {
  const struct {
    const char* name;
    std::vector<std::string> argv;
    End end;
    int code;
    const char* output;
    const char* errors;
  } cases[] = {
      {"status and both streams",
       {"sh", "-c", "echo out; echo err >&2; exit 3"},
       End::exited,
       3,
       "out\n",
       "err\n"},
      {"arguments are data",
       {"printf", "%s|", "$(id)", "a b", "*"},
       End::exited,
       0,
       "$(id)|a b|*|",
       ""},
      {"standard input is empty", {"cat"}, End::exited, 0, "", ""},
      {"a signal", {"sh", "-c", "kill -TERM $$"}, End::signalled, SIGTERM, "", ""},
      {"missing program", {"kalendrix-no-such-tool"}, End::notFound, ENOENT, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildOutcome o = run(c.argv);
    EXPECT_EQ(o.end, c.end);
    EXPECT_EQ(o.code, c.code);
    EXPECT_EQ(o.output, c.output);
    EXPECT_EQ(o.errors, c.errors);
  }
}

TEST(ChildProcess, AProgramPastItsTimeIsKilledAndReaped) {
  const ChildOutcome o = run({"sh", "-c", "echo started; exec sleep 30"}, 300);
  EXPECT_EQ(o.end, End::timedOut);
  EXPECT_EQ(o.output, "started\n");
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // no child left behind, not even a zombie
  EXPECT_EQ(errno, ECHILD);
}

// Whether the process has ended (gone, or a zombie waiting for its reaper).
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), {});
  const auto close = text.rfind(')');
  return text.empty() || (close != std::string::npos && text.substr(close + 2, 1) == "Z");
}

// A wrapper script (dbus-send or notify-send in front of the real one)
// that hangs left what it started running past the time-out: in its own
// process group, and in a session of its own (setsid), where killing the
// group does not reach, nor when its parent has gone already.
TEST(ChildProcess, APastItsTimeEndsWhatTheProgramStartedToo) {
  const struct {
    const char* name;
    const char* script;  // prints the process id that must end
  } cases[] = {
      {"in the background", "sleep 30 & echo $!; wait"},
      {"in a session of its own", "setsid sh -c 'echo $$; exec sleep 30' & wait"},
      {"started by one in a session of its own",
       "setsid sh -c 'sh -c \"echo \\$\\$; exec sleep 30\" & wait' & wait"},
      {"whose parent is gone", "setsid -f sh -c 'echo $$; exec sleep 30'; exec sleep 30"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ChildOutcome o = run({"sh", "-c", c.script}, 500);
    EXPECT_EQ(o.end, End::timedOut);
    ASSERT_FALSE(o.output.empty());
    const pid_t started = static_cast<pid_t>(std::stol(o.output));
    for (int tries = 0; tries < 200 && !ended(started); ++tries) ::usleep(10000);
    EXPECT_TRUE(ended(started)) << "process " << started << " still runs";
    if (!ended(started)) ::kill(started, SIGKILL);
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child left unreaped";
  }
}

TEST(ChildProcess, EndsWithTheChildEvenWhenAProgramItStartedKeepsTheOutputOpen) {
  // Were the pipes' end awaited, this would run into the limit.
  const ChildOutcome o = run({"sh", "-c", "sleep 8 & echo started"}, 6000);
  EXPECT_EQ(o.end, End::exited);
  EXPECT_EQ(o.output, "started\n");
}

TEST(ChildProcess, KeepsTheFirstBytesOfAFloodAndLetsTheChildFinish) {
  const ChildOutcome o = run({"head", "-c", "1000000", "/dev/zero"});
  EXPECT_EQ(o.end, End::exited);
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.output.size(), platform::capturedBytes);
}

TEST(ChildProcess, SignalsThisProcessIgnoresStartAtTheirDefault) {
  struct sigaction ignore {
  }, saved{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &saved);
  const ChildOutcome o = run({"sh", "-c", "kill -PIPE $$; echo survived"});
  ::sigaction(SIGPIPE, &saved, nullptr);
  EXPECT_EQ(o.end, End::signalled);
  EXPECT_EQ(o.code, SIGPIPE);
}

class StateFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("kalendrix-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(root);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  static unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::lstat(p.c_str(), &st);
    return st.st_mode & 07777;
  }
  // The message of the refusal; empty when the directory was accepted.
  static std::string refusal(const fs::path& p) {
    try {
      platform::makePrivateDirectoryAt(p.string());
    } catch (const platform::FileError& e) {
      return e.what();
    }
    return {};
  }
  fs::path root;
};

TEST_F(StateFilesTest, MakesTheDirectoryAndItsParentsForTheUserAlone) {
  const fs::path state = root / "home" / ".local" / "state" / "kalendrix";
  EXPECT_EQ(refusal(state), "");
  EXPECT_TRUE(fs::is_directory(state));
  for (fs::path p = state; p != root; p = p.parent_path()) EXPECT_EQ(modeOf(p), 0700u) << p;
  EXPECT_EQ(refusal(state), "");  // there already: taken as it is
  fs::permissions(state, fs::perms(0755));
  EXPECT_EQ(refusal(state.string() + "/"), "");
}

TEST_F(StateFilesTest, RefusesAPlaceThatOthersCouldReachInto) {
  fs::create_directories(root / "mine");
  fs::create_directory_symlink(root / "mine", root / "link");
  fs::create_directories(root / "open");
  fs::permissions(root / "open", fs::perms(0777));
  std::ofstream(root / "file").put('x');
  fs::create_directories(root / "shared" / "kalendrix");
  fs::permissions(root / "shared", fs::perms(0777));
  fs::create_directories(root / "sticky" / "kalendrix");
  fs::permissions(root / "sticky", fs::perms(01777));
  const struct {
    fs::path path;
    const char* why;  // empty: accepted
  } cases[] = {
      {root / "link", "it is a symbolic link, not a directory"},
      {root / "open", "others may write in it"},
      {root / "file", "it is not a directory"},
      {root / "file" / "kalendrix", "Not a directory"},
      {root / "shared" / "kalendrix", "others may write in it"},
      {root / "sticky" / "kalendrix", ""},
  };
  for (const auto& c : cases) {
    const std::string why = refusal(c.path);
    if (*c.why == '\0')
      EXPECT_EQ(why, "") << c.path;
    else
      EXPECT_NE(why.find(c.why), std::string::npos) << c.path << ": " << why;
  }
  EXPECT_EQ(modeOf(root / "open"), 0777u);  // refused, not changed
}

TEST_F(StateFilesTest, RefusesAnotherUsersDirectory) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a directory away";
  const fs::path theirs = root / "theirs";
  fs::create_directories(theirs / "kalendrix");
  ASSERT_EQ(::chown((theirs / "kalendrix").c_str(), 65534, 65534), 0);
  EXPECT_NE(refusal(theirs / "kalendrix").find("belongs to another user"), std::string::npos);
  ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  fs::create_directories(theirs / "mine");
  EXPECT_NE(refusal(theirs / "mine").find(theirs.string() + ": it belongs to another user"),
            std::string::npos);
}

TEST_F(StateFilesTest, AbsolutePathOfAFileResolvesEveryLink) {
  std::ofstream(root / "real.dat").put('x');
  fs::create_symlink("real.dat", root / "link.dat");
  const fs::path canonical = fs::canonical(root / "real.dat");
  EXPECT_EQ(platform::resolvedAbsolutePath((root / "link.dat").string()), canonical.string());
  EXPECT_EQ(platform::resolvedAbsolutePath((root / "." / "real.dat").string()), canonical.string());
  EXPECT_THROW(platform::resolvedAbsolutePath((root / "missing.dat").string()),
               platform::FileError);
}

}  // namespace
