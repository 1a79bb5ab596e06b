// The atomic replace and the whole-file read against real files in a
// private temporary directory.
#include "platform/posix/atomic_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/file_bytes.h"

namespace {

namespace {

namespace fs = std::filesystem;
using platform::FileError;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kalendrix-test-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    file = dir / "reminder.dat";
  }
  void TearDown() override {
    platform::setFileFaultHook({});
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir, ignored);
  }

  static void put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::string bytesOf(const fs::path& p) { return platform::readFileBytes(p.string()); }
  static std::set<std::string> namesIn(const fs::path& d) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(d)) names.insert(e.path().filename().string());
    return names;
  }
  static fs::perms modeOf(const fs::path& p) { return fs::status(p).permissions(); }
  void replace(std::string_view bytes) { platform::replaceFileAtomically(file.string(), bytes); }
  // Makes the named step fail with error, as the system would.
  static void failAt(std::string step, int error, int occurrence = 1) {
    auto seen = std::make_shared<int>(0);
    platform::setFileFaultHook(
        [=](std::string_view s) { return s == step && ++*seen == occurrence ? error : 0; });
  }

  fs::path dir, file;
  const std::string oldBytes = "2\r\n\"19970301Old one O030\"\r\n\"19970302Old two A365\"\r\n";
};

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNothingElse) {
  put(file, oldBytes);
  replace("0\r\n");
  EXPECT_EQ(bytesOf(file), "0\r\n");
  EXPECT_EQ(namesIn(dir), std::set<std::string>{"reminder.dat"});
}

TEST_F(AtomicFileTest, CreatesAMissingFileWith0644LessTheUmask) {
  fs::path probe = dir / "probe";
  put(probe, "");  // created 0666 less the umask, like any new file
  fs::perms expected = modeOf(probe) & fs::perms(0644);
  fs::remove(probe);
  replace("0\r\n");
  EXPECT_EQ(bytesOf(file), "0\r\n");
  EXPECT_EQ(modeOf(file), expected);
}

TEST_F(AtomicFileTest, KeepsTheOldPermissionBits) {
  for (auto mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664), fs::perms(0755)}) {
    put(file, oldBytes);
    fs::permissions(file, mode);
    replace("0\r\n");
    EXPECT_EQ(modeOf(file), mode) << std::oct << static_cast<int>(mode);
  }
}

TEST_F(AtomicFileTest, AFailureAtAnyStepBeforeTheRenameLeavesTheOldFileAlone) {
  const std::vector<std::string> steps = {"resolve", "stat",  "create", "chmod",
                                          "write",   "fsync", "close",  "rename"};
  for (const auto& step : steps) {
    put(file, oldBytes);
    failAt(step, EIO);
    try {
      replace("0\r\n");
      ADD_FAILURE() << step << ": no error";
    } catch (const FileError& e) {
      EXPECT_STREQ(e.what(), std::strerror(EIO)) << step;
    }
    EXPECT_EQ(bytesOf(file), oldBytes) << step;
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"reminder.dat"}) << step;
  }
}

TEST_F(AtomicFileTest, ADiskFullInTheMiddleOfTheWriteLeavesTheOldFileAlone) {
  put(file, oldBytes);
  std::string big(3 * platform::replaceChunkBytes, 'x');
  failAt("write", ENOSPC, 2);  // the first piece is on disk by then
  EXPECT_THROW(
      {
        try {
          replace(big);
        } catch (const FileError& e) {
          EXPECT_STREQ(e.what(), "No space left on device");
          throw;
        }
      },
      FileError);
  EXPECT_EQ(bytesOf(file), oldBytes);
  EXPECT_EQ(namesIn(dir), std::set<std::string>{"reminder.dat"});
}

TEST_F(AtomicFileTest, WritesLargeFilesWhole) {
  std::string big;
  for (int i = 0; big.size() < 5 * platform::replaceChunkBytes / 2; ++i)
    big +=
        "\"1997030" + std::to_string(i % 10) + "Event number " + std::to_string(i) + " O030\"\r\n";
  replace(big);
  EXPECT_EQ(bytesOf(file), big);
}

TEST_F(AtomicFileTest, ADirectorySyncFailureIsReportedAfterTheNewBytesAreIn) {
  for (std::string step : {"open directory", "fsync directory"}) {
    put(file, oldBytes);
    failAt(step, EIO);
    EXPECT_THROW(replace("0\r\n"), FileError) << step;
    EXPECT_EQ(bytesOf(file), "0\r\n") << step;
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"reminder.dat"}) << step;
  }
}

TEST_F(AtomicFileTest, ADirectoryThatCannotBeSyncedIsNoFailure) {
  put(file, oldBytes);
  failAt("fsync directory", EINVAL);
  EXPECT_NO_THROW(replace("0\r\n"));
  EXPECT_EQ(bytesOf(file), "0\r\n");
}

TEST_F(AtomicFileTest, ASymbolicLinkStaysALinkAndItsTargetGetsTheBytes) {
  fs::create_directories(dir / "data");
  put(dir / "data" / "real.dat", oldBytes);
  fs::permissions(dir / "data" / "real.dat", fs::perms(0600));
  fs::create_symlink("data/real.dat", file);
  std::set<std::string> besideTarget;
  platform::setFileFaultHook([&](std::string_view step) {
    if (step == "rename") besideTarget = namesIn(dir / "data");
    return 0;
  });
  replace("0\r\n");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
  EXPECT_EQ(fs::read_symlink(file), "data/real.dat");
  EXPECT_EQ(bytesOf(dir / "data" / "real.dat"), "0\r\n");
  EXPECT_EQ(modeOf(dir / "data" / "real.dat"), fs::perms(0600));
  EXPECT_EQ(besideTarget.size(), 2u) << "the temporary file sits beside the target";
  EXPECT_EQ(namesIn(dir / "data"), std::set<std::string>{"real.dat"});
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"data", "reminder.dat"}));
}

TEST_F(AtomicFileTest, ChainedAndDanglingLinksAreFollowedToTheEnd) {
  fs::create_directories(dir / "a");
  fs::create_symlink(dir / "a" / "middle", file);        // absolute
  fs::create_symlink("last.dat", dir / "a" / "middle");  // relative to a/, not there yet
  replace("0\r\n");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir / "a" / "middle")));
  EXPECT_EQ(bytesOf(dir / "a" / "last.dat"), "0\r\n");
  EXPECT_EQ(platform::resolveLinks(file.string()), (dir / "a" / "last.dat").string());
}

TEST_F(AtomicFileTest, ALinkLoopIsAFileError) {
  fs::create_symlink("reminder.dat", file);
  EXPECT_THROW(replace("0\r\n"), FileError);
}

TEST_F(AtomicFileTest, AMissingOrUnwritableDirectoryGivesTheSystemsReason) {
  try {
    platform::replaceFileAtomically((dir / "gone" / "reminder.dat").string(), "0\r\n");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "No such file or directory");
  }
  fs::path locked = dir / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms(0500));
  // A privileged user writes anywhere it may; /sys refuses even it.
  bool privileged = static_cast<bool>(std::ofstream(locked / "probe"));
  fs::path target = privileged ? fs::path("/sys/reminder.dat") : locked / "reminder.dat";
  try {
    platform::replaceFileAtomically(target.string(), "0\r\n");
    ADD_FAILURE() << "no error";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "Permission denied");
  }
}

TEST_F(AtomicFileTest, LeftoversOfAnInterruptedReplaceAreRemoved) {
  put(file, oldBytes);
  for (auto name : {".reminder.dat.a1B2c3", ".reminder.dat.XXXXXX", ".reminder.dat.toolong7",
                    ".reminder.dat.", ".other.dat.a1B2c3", "notes.txt"})
    put(dir / name, "left over");
  fs::create_directories(dir / ".reminder.dat.dirdir");
  platform::removeReplaceLeftovers(file.string());
  EXPECT_EQ(namesIn(dir),
            (std::set<std::string>{"reminder.dat", ".reminder.dat.toolong7", ".reminder.dat.",
                                   ".other.dat.a1B2c3", "notes.txt", ".reminder.dat.dirdir"}));
  EXPECT_EQ(bytesOf(file), oldBytes);
}

TEST_F(AtomicFileTest, LeftoversAreLookedForBesideALinksTarget) {
  fs::create_directories(dir / "data");
  put(dir / "data" / "real.dat", oldBytes);
  put(dir / "data" / ".real.dat.q9w8e7", "left over");
  fs::create_symlink("data/real.dat", file);
  platform::removeReplaceLeftovers(file.string());
  EXPECT_EQ(namesIn(dir / "data"), std::set<std::string>{"real.dat"});
}

TEST_F(AtomicFileTest, ReadingGivesEveryByteOrTheSystemsReason) {
  std::string bytes = std::string("1\n\"19970301A\0B O030\"\n", 22) + "\x1a";
  put(file, bytes);
  EXPECT_EQ(platform::readFileBytes(file.string()), bytes);
  EXPECT_TRUE(platform::pathExists(file.string()));
  EXPECT_TRUE(platform::pathExists(dir.string()));
  EXPECT_FALSE(platform::pathExists((dir / "missing.dat").string()));
  struct Case {
    fs::path path;
    const char* reason;
  };
  fs::create_symlink("nowhere.dat", dir / "dangling");
  EXPECT_FALSE(platform::pathExists((dir / "dangling").string()));
  for (const Case& c :
       {Case{dir / "missing.dat", "No such file or directory"}, Case{dir, "Is a directory"},
        Case{dir / "dangling", "No such file or directory"}}) {
    try {
      platform::readFileBytes(c.path.string());
      ADD_FAILURE() << c.path << ": no error";
    } catch (const FileError& e) {
      EXPECT_STREQ(e.what(), c.reason) << c.path;
    }
  }
}

}  // namespace

}  // namespace
