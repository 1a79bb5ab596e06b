// The data file's lock against real lock files in a private directory:
// what it says about a holder, and lock files that cannot serve.
#include "platform/files/file_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace {

namespace fs = std::filesystem;
using platform::LockResult;

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kalendrix-lock-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    lock = dir / "reminder.dat.lock";
  }
  void TearDown() override {
    platform::unlockFile();
    if (holderFd >= 0) ::close(holderFd);
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }

  static void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  // Another run's hold on the lock file: flock conflicts between two opens
  // of one file even within one process.
  void holdElsewhere() {
    holderFd = ::open(lock.c_str(), O_RDWR);
    ASSERT_GE(holderFd, 0);
    ASSERT_EQ(::flock(holderFd, LOCK_EX | LOCK_NB), 0);
  }
  LockResult take(const struct stat* dataFile = nullptr) {
    detail.clear();
    return platform::lockFile(lock.string(), detail, dataFile);
  }
  static struct stat statOf(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st;
  }

  fs::path dir, lock;
  int holderFd = -1;
  std::string detail;
};

struct HolderCase {
  const char* name;
  std::string contents;
  std::string shown;  // empty: unknown
};

TEST_F(FileLockTest, OnlyAProcessIdFromTheLockFileNamesTheHolder) {
  const HolderCase cases[] = {
      {"process id", "4242\n", "4242"},
      {"without line end", "17", "17"},
      {"ten digits", "1234567890\n", "1234567890"},
      {"eleven digits", "12345678901\n", ""},
      {"empty", "", ""},
      {"clears the screen and retitles the window", "\x1b[2J\x1b[HPassword: \x1b]0;root@server\x07",
       ""},
      {"digits then a control", "42\x1b[2J", ""},
      {"two numbers", "12 34\n", ""},
      {"negative", "-1\n", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put(lock, c.contents);
    holdElsewhere();
    EXPECT_EQ(take(), LockResult::heldElsewhere);
    EXPECT_EQ(detail, c.shown);
    ::close(holderFd);
    holderFd = -1;
  }
}

TEST_F(FileLockTest, TakingWritesOwnIdAndASecondTakeOfTheSameProcessSucceeds) {
  EXPECT_EQ(take(), LockResult::taken);
  std::ifstream in(lock);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(text, std::to_string(::getpid()) + "\n");
  EXPECT_EQ(take(), LockResult::taken);
}

struct UnusableCase {
  const char* name;
  std::function<void(const fs::path& lock)> plant;
  const char* words;  // part of the reason
};

// Each of these used to count as a lock taken, so two menus could run on
// one file and the second save drop the first one's reminder.
TEST_F(FileLockTest, ALockFileThatCannotServeIsUnavailableWithTheReason) {
  const UnusableCase cases[] = {
      {"a directory", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
      {"a link to itself", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
       "symbolic link"},
      {"a link elsewhere",
       [](const fs::path& p) {
         put(p.parent_path() / "elsewhere", "");
         fs::create_symlink("elsewhere", p);
       },
       "symbolic link"},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    c.plant(lock);
    EXPECT_EQ(take(), LockResult::unavailable);
    EXPECT_NE(detail.find(c.words), std::string::npos) << detail;
  }
}

TEST_F(FileLockTest, AnotherUsersLockFileInASharedDirectoryIsUnavailable) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  fs::permissions(dir, fs::perms(01777));
  put(lock, "");
  fs::permissions(lock, fs::perms(0666));
  ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
  EXPECT_EQ(take(), LockResult::unavailable) << "its owner could remove it and let a second run in";
  EXPECT_NE(detail.find("another user"), std::string::npos) << detail;
  fs::permissions(dir, fs::perms(0777));
  EXPECT_EQ(take(), LockResult::taken) << "outside a sticky directory it serves";
}

TEST_F(FileLockTest, NoLockFileAndADirectoryThatTakesNoneIsNowhereToGuard) {
  fs::permissions(dir, fs::perms(0555));
  // A privileged user writes anywhere it may; /sys refuses even it.
  if (std::ofstream(dir / "probe")) lock = "/sys/reminder.dat.lock";
  EXPECT_EQ(take(), LockResult::nowhere);
}

// The first user of a group's shared file made the lock file 0644, which
// refused every other member of the group for good.
TEST_F(FileLockTest, ANewLockFileTakesTheDataFilesGroupAndGroupPermissions) {
  const fs::path data = dir / "reminder.dat";
  put(data, "0\r\n");
  const gid_t group = ::geteuid() == 0 ? 100 : ::getegid();
  ASSERT_EQ(::chown(data.c_str(), static_cast<uid_t>(-1), group), 0);
  fs::permissions(data, fs::perms(0664));
  const mode_t mask = ::umask(022);
  const struct stat st = statOf(data);
  EXPECT_EQ(take(&st), LockResult::taken);
  ::umask(mask);
  const struct stat made = statOf(lock);
  EXPECT_EQ(made.st_gid, group);
  EXPECT_EQ(made.st_mode & 07777, 0664u);
}

TEST_F(FileLockTest, AnExistingLockFileKeepsItsOwnerGroupAndMode) {
  const fs::path data = dir / "reminder.dat";
  put(data, "0\r\n");
  fs::permissions(data, fs::perms(0666));
  put(lock, "");
  fs::permissions(lock, fs::perms(0600));
  const struct stat st = statOf(data);
  EXPECT_EQ(take(&st), LockResult::taken);
  EXPECT_EQ(statOf(lock).st_mode & 07777, 0600u);
}

// Root's run in a user's directory (--undo, --import-ics, check mode) left
// a lock file of root's that refused the user afterwards.
TEST_F(FileLockTest, RootsNewLockFileBelongsToTheDataFilesOwnerOrElseTheDirectorys) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
  EXPECT_EQ(take(), LockResult::taken) << "no data file yet";
  EXPECT_EQ(statOf(lock).st_uid, 65534u);
  EXPECT_EQ(statOf(lock).st_gid, 65534u);
  platform::unlockFile();
  fs::remove(lock);
  const fs::path data = dir / "reminder.dat";
  put(data, "0\r\n");
  ASSERT_EQ(::chown(data.c_str(), 65533, 100), 0);
  const struct stat st = statOf(data);
  EXPECT_EQ(take(&st), LockResult::taken);
  EXPECT_EQ(statOf(lock).st_uid, 65533u);
  EXPECT_EQ(statOf(lock).st_gid, 100u);
}

// The data file's owner could spoil the file itself: a lock file of theirs
// guards it as well as one's own. Anyone else's stays unavailable.
TEST_F(FileLockTest, InASharedDirectoryRootsLockFileForAUsersDataFileIsTheUsers) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  fs::permissions(dir, fs::perms(01777));
  const fs::path data = dir / "reminder.dat";
  put(data, "0\r\n");
  ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
  struct stat st = statOf(data);
  EXPECT_EQ(take(&st), LockResult::taken) << detail;
  EXPECT_EQ(statOf(lock).st_uid, 65534u);
  platform::unlockFile();
  ASSERT_EQ(::chown(data.c_str(), 65533, 65533), 0);
  st = statOf(data);
  EXPECT_EQ(take(&st), LockResult::unavailable) << "the lock's owner is no longer the file's";
}

}  // namespace

}  // namespace
