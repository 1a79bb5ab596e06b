// The atomic replace and the whole-file read against real files in a
// private temporary directory.
#include "platform/files/atomic_file.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/files/data_path.h"
#include "platform/files/file_bytes.h"
#include "platform/platform.h"

namespace {

namespace {

namespace fs = std::filesystem;
using platform::FileError;

// A user id that is neither this process's nor root's.
constexpr uid_t otherUser = 65534;
// More than any file these tests write.
constexpr std::size_t anySize = 1 << 20;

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
  static std::string bytesOf(const fs::path& p) {
    return platform::readFileBytes(p.string(), anySize);
  }
  static std::set<std::string> namesIn(const fs::path& d) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(d)) names.insert(e.path().filename().string());
    return names;
  }
  static fs::perms modeOf(const fs::path& p) { return fs::status(p).permissions(); }
  void replace(std::string_view bytes) { platform::replaceFileAtomically(file.string(), bytes); }
  void replaceKeeping(std::string_view bytes) {
    platform::replaceFileAtomically(file.string(), bytes, true);
  }
  static std::string aclOf(const fs::path& p) {
    acl_t acl = ::acl_get_file(p.c_str(), ACL_TYPE_ACCESS);
    if (!acl) return "none";
    char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_NUMERIC_IDS);
    std::string out = text;
    ::acl_free(text);
    ::acl_free(acl);
    return out;
  }
  static void setAcl(const fs::path& p, const char* text) {
    acl_t acl = ::acl_from_text(text);
    ASSERT_NE(acl, nullptr);
    ASSERT_EQ(::acl_set_file(p.c_str(), ACL_TYPE_ACCESS, acl), 0) << std::strerror(errno);
    ::acl_free(acl);
  }
  // False where the file system takes no user attributes.
  static bool setAttribute(const fs::path& p, const std::string& value) {
    return ::setxattr(p.c_str(), "user.kalendrix-test", value.data(), value.size(), 0) == 0;
  }
  static std::string attributeOf(const fs::path& p) {
    char value[64];
    ssize_t n = ::getxattr(p.c_str(), "user.kalendrix-test", value, sizeof value);
    return n < 0 ? "none" : std::string(value, static_cast<std::size_t>(n));
  }
  static struct stat statOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st;
  }
  // Makes the named step fail with error, as the system would.
  static void failAt(std::string step, int error, int occurrence = 1) {
    auto seen = std::make_shared<int>(0);
    platform::setFileFaultHook(
        [=](std::string_view s) { return s == step && ++*seen == occurrence ? error : 0; });
  }

  fs::path dir, file;
  const std::string oldBytes = "2\r\n\"19970301Old one O030\"\r\n\"19970302Old two A365\"\r\n";
};

// The two ways to read a file whole: into a string of its length, and
// into room for the limit and one byte more, which nothing fills first.
struct Reader {
  const char* name;
  std::string (*read)(const fs::path& p, std::size_t limit);
};
const Reader readers[] = {
    {"into a string", [](const fs::path& p,
                         std::size_t limit) { return platform::readFileBytes(p.string(), limit); }},
    {"into room",
     [](const fs::path& p, std::size_t limit) {
       std::vector<char> room(limit + 1, '?');
       const auto size = platform::readFileBytesInto(p.string(), room);
       if (!size) throw FileError("No such file or directory");  // in the other reader's words
       return std::string(room.data(), *size);
     }},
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

// Root's check mode in a user's directory made a reminder.dat of root's,
// which the user could not save afterwards.
TEST_F(AtomicFileTest, RootsNewFileBelongsToTheDirectorysOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file away needs root";
  ASSERT_EQ(::chown(dir.c_str(), otherUser, otherUser), 0);
  replace("0\r\n");
  EXPECT_EQ(statOf(file).st_uid, otherUser);
  EXPECT_EQ(statOf(file).st_gid, otherUser);
  ASSERT_EQ(::chown(dir.c_str(), 0, 0), 0);
  fs::remove(file);
  replace("0\r\n");
  EXPECT_EQ(statOf(file).st_uid, 0u) << "root's own directory keeps it root's";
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

// A save must not change who may read or write the file: not the group
// (a 0640 file of group users would shut the group out), not an ACL, not
// the owner when root saves a user's file.
// Runs work with CAP_FSETID out of the thread's effective set, as every
// user but root runs: a write then clears the set-user-id and set-group-id
// bits. False when the capabilities cannot be changed.
bool withoutSetIdCapability(const std::function<void()>& work) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  std::array<__user_cap_data_struct, 2> data{}, saved{};
  if (::syscall(SYS_capget, &header, data.data()) != 0) return false;
  saved = data;
  data[CAP_FSETID / 32].effective &= ~(1u << (CAP_FSETID % 32));
  if (::syscall(SYS_capset, &header, data.data()) != 0) return false;
  work();
  ::syscall(SYS_capset, &header, saved.data());
  return true;
}

struct MetadataCase {
  const char* name;
  fs::perms mode;
  const char* acl;
  bool givenAway;          // owned by another user (root only)
  bool withoutCapability;  // saved as any user but root saves
};

TEST_F(AtomicFileTest, TheNewVersionKeepsOwnerGroupModeAclAndExtendedAttributes) {
  const MetadataCase cases[] = {
      {"plain", fs::perms(0640), "u::rw-,u:65534:r--,g::r--,m::r--,o::---", true, false},
      {"set-user-id, set-group-id and sticky", fs::perms(07750),
       "u::rwx,u:65534:r--,g::r-x,m::r-x,o::---", true, false},
      {"the same, saved as its owner without CAP_FSETID", fs::perms(07750),
       "u::rwx,u:65534:r--,g::r-x,m::r-x,o::---", false, true},
      {"sticky alone", fs::perms(01640), "u::rw-,u:65534:r--,g::r--,m::r--,o::---", true, false},
      {"sticky alone, without CAP_FSETID", fs::perms(01640),
       "u::rw-,u:65534:r--,g::r--,m::r--,o::---", false, true},
  };
  const bool root = ::geteuid() == 0;
  if (!root) std::puts("skipped owner and group: giving a file away needs root");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put(file, oldBytes);
    // A change of owner clears the set-id bits: first.
    if (root && c.givenAway) {
      ASSERT_EQ(::chown(file.c_str(), otherUser, 100), 0);
    }
    fs::permissions(file, c.mode);
    setAcl(file, c.acl);
    const bool attributes = setAttribute(file, "kept");
    if (!attributes) std::puts("skipped the extended attribute: the file system takes none");
    const struct stat before = statOf(file);
    const std::string aclBefore = aclOf(file);
    ASSERT_EQ(before.st_mode & 07777, static_cast<mode_t>(c.mode));
    if (!c.withoutCapability || !root) {
      replace("0\r\n");
    } else if (!withoutSetIdCapability([&] { replace("0\r\n"); })) {
      std::puts("skipped a save without CAP_FSETID: the capabilities cannot be changed");
      continue;
    }
    const struct stat after = statOf(file);
    EXPECT_EQ(bytesOf(file), "0\r\n");
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file, renamed in";
    EXPECT_EQ(after.st_mode, before.st_mode) << std::oct << after.st_mode;
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(aclOf(file), aclBefore);
    EXPECT_NE(aclBefore.find("user:65534:r--"), std::string::npos) << aclBefore;
    if (attributes) {
      EXPECT_EQ(attributeOf(file), "kept");
    }
    fs::remove(file);
  }
}

// A companion of the data file takes the data file's mode, not its own old
// one, the set-id and sticky bits too, and is refused while the data file
// may not be written.
TEST_F(AtomicFileTest, ANewVersionLikeAnotherFileTakesThatFilesMode) {
  const fs::path companion = dir / "reminder.dat.uids";
  const struct {
    fs::perms data, before;
    bool withoutCapability;  // saved as any user but root saves
  } cases[] = {
      {fs::perms(0600), fs::perms(0644), false},  {fs::perms(0664), fs::perms(0600), false},
      {fs::perms(02750), fs::perms(0600), false}, {fs::perms(02750), fs::perms(0600), true},
      {fs::perms(01640), fs::perms(0600), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.data));
    put(file, oldBytes);
    fs::permissions(file, c.data);
    put(companion, "old");
    fs::permissions(companion, c.before);
    const auto save = [&] {
      platform::replaceFileAtomically(companion.string(), "new", false, file.string());
    };
    if (!c.withoutCapability || ::geteuid() != 0) {
      save();
    } else if (!withoutSetIdCapability(save)) {
      std::puts("skipped a save without CAP_FSETID: the capabilities cannot be changed");
      continue;
    }
    EXPECT_EQ(bytesOf(companion), "new");
    EXPECT_EQ(modeOf(companion), c.data) << std::oct << static_cast<int>(modeOf(companion));
  }
  if (::geteuid() == 0) {
    std::puts("skipped the read-only case: root may write the file anyway");
    return;
  }
  fs::permissions(file, fs::perms(0444));
  EXPECT_THROW(platform::replaceFileAtomically(companion.string(), "newer", false, file.string()),
               FileError);
  EXPECT_EQ(bytesOf(companion), "new");
}

struct MetadataStepCase {
  const char* step;
  const char* words;
};

TEST_F(AtomicFileTest, WhatCannotBeKeptRefusesTheSaveInPlainWordsAndLeavesTheFile) {
  const MetadataStepCase cases[] = {
      {"chown", "its group (id "},
      {"acl", "its access control list"},
      {"xattr", "its extended attributes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.step);
    put(file, oldBytes);
    if (!setAttribute(file, "kept") && std::string(c.step) == "xattr") {
      std::puts("skipped the xattr step: the file system takes no user attributes");
      continue;
    }
    failAt(c.step, EPERM);
    try {
      replace("0\r\n");
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("the file was left as it is"), std::string::npos);
    }
    EXPECT_EQ(bytesOf(file), oldBytes);
    EXPECT_EQ(namesIn(dir), std::set<std::string>{"reminder.dat"});
  }
}

TEST_F(AtomicFileTest, TheReplacedVersionStaysAsPrevAndTheNextSaveReplacesIt) {
  const fs::path prev = dir / "reminder.dat.prev";
  replaceKeeping("0\r\n");
  EXPECT_EQ(namesIn(dir), std::set<std::string>{"reminder.dat"}) << "a new file replaces nothing";
  fs::permissions(file, fs::perms(0640));
  const struct stat first = statOf(file);
  replaceKeeping(oldBytes);
  EXPECT_EQ(bytesOf(prev), "0\r\n");
  EXPECT_EQ(statOf(prev).st_ino, first.st_ino) << "the very file, under a second name";
  EXPECT_EQ(statOf(prev).st_mode, first.st_mode);
  replaceKeeping("1\r\n\"19970301Third O030\"\r\n");
  EXPECT_EQ(bytesOf(prev), oldBytes);
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"reminder.dat", "reminder.dat.prev"}));
  EXPECT_EQ(platform::previousVersionPath(file.string()), prev.string());
}

// A kill between keeping the previous version and the rename leaves
// NAME.prev a second name of the file itself; rename(2) between two names
// of one file does nothing, and the temporary link stayed behind.
TEST_F(AtomicFileTest, APreviousVersionThatIsTheFileItselfLeavesNothingBehind) {
  const fs::path prev = dir / "reminder.dat.prev";
  put(file, oldBytes);
  fs::create_hard_link(file, prev);
  EXPECT_EQ(platform::replaceFileAtomically(file.string(), "0\r\n", true), "");
  EXPECT_EQ(namesIn(dir), (std::set<std::string>{"reminder.dat", "reminder.dat.prev"}));
  EXPECT_EQ(bytesOf(prev), oldBytes);
  EXPECT_EQ(bytesOf(file), "0\r\n");
}

struct PlantedPreviousCase {
  const char* name;
  bool link;
  const char* said;
};

// In a sticky shared directory another user's NAME.prev cannot be renamed
// over: it stopped every save. The save leaves it alone and says so.
TEST_F(AtomicFileTest, AnotherUsersPreviousVersionIsLeftAloneAndTheSaveGoesOn) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  fs::permissions(dir, fs::perms(01777));
  const fs::path prev = dir / "reminder.dat.prev", victim = dir / "victim";
  const PlantedPreviousCase cases[] = {
      {"a file", false, "reminder.dat.prev is another user's file"},
      {"a link", true, "reminder.dat.prev is another user's link"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    put(file, oldBytes);
    put(victim, "the victim's");
    if (c.link)
      fs::create_symlink(victim, prev);
    else
      put(prev, "planted");
    ASSERT_EQ(::lchown(prev.c_str(), otherUser, otherUser), 0);
    EXPECT_EQ(platform::replaceFileAtomically(file.string(), "0\r\n", true), c.said);
    EXPECT_EQ(bytesOf(file), "0\r\n");
    EXPECT_EQ(c.link ? fs::read_symlink(prev).string() : bytesOf(prev),
              c.link ? victim.string() : "planted");
    EXPECT_EQ(bytesOf(victim), "the victim's");
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"reminder.dat", "reminder.dat.prev", "victim"}));
    fs::remove(prev);
  }
}

struct PreviousStepCase {
  const char* step;
  int error;
  std::string fileAfter, prevAfter;
};

TEST_F(AtomicFileTest, KeepingThePreviousVersionFailsWholeOrFallsBackToACopy) {
  const fs::path prev = dir / "reminder.dat.prev";
  const PreviousStepCase cases[] = {
      {"link", EIO, oldBytes, "older"},
      {"rename previous", EIO, oldBytes, "older"},
      // The prev is in place by then: it and the file hold the same.
      {"rename", EIO, oldBytes, oldBytes},
      // No hard links here (FAT): the prev is a copy.
      {"link", EPERM, "0\r\n", oldBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.step) + " " + std::strerror(c.error));
    fs::remove(file);  // it may be the prev's second name
    put(file, oldBytes);
    fs::permissions(file, fs::perms(0604));
    put(prev, "older");
    failAt(c.step, c.error);
    try {
      replaceKeeping("0\r\n");
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(std::strerror(c.error)), std::string::npos);
      if (std::string(c.step) != "rename") {
        EXPECT_NE(std::string(e.what()).find("cannot be kept as reminder.dat.prev"),
                  std::string::npos)
            << e.what();
      }
    }
    EXPECT_EQ(bytesOf(file), c.fileAfter);
    EXPECT_EQ(bytesOf(prev), c.prevAfter);
    if (c.prevAfter == oldBytes) {
      EXPECT_EQ(modeOf(prev), fs::perms(0604));
    }
    EXPECT_EQ(namesIn(dir), (std::set<std::string>{"reminder.dat", "reminder.dat.prev"}));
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

TEST_F(AtomicFileTest, OnlyTheUsersOwnLeftoversOfAnInterruptedReplaceAreRemoved) {
  put(file, oldBytes);
  for (auto name :
       {".reminder.dat.kalendrix-a1B2c3", ".reminder.dat.kalendrix-XXXXXX",
        ".reminder.dat.kalendrix-toolong7", ".reminder.dat.kalendrix-a1B2c!",
        ".reminder.dat.kalendrix-", ".reminder.dat.a1B2c3", ".reminder.dat.backup",
        ".other.dat.kalendrix-a1B2c3", "notes.txt", ".reminder.dat.uids.kalendrix-a1B2c3",
        ".reminder.dat.notes.kalendrix-a1B2c3", ".reminder.dat.uids.kalendrix-toolong7"})
    put(dir / name, "left over");
  fs::create_directories(dir / ".reminder.dat.kalendrix-dirdir");
  fs::create_symlink("notes.txt", dir / ".reminder.dat.kalendrix-link12");
  std::set<std::string> kept = {"reminder.dat",
                                ".reminder.dat.kalendrix-toolong7",
                                ".reminder.dat.kalendrix-a1B2c!",
                                ".reminder.dat.kalendrix-",
                                ".reminder.dat.a1B2c3",
                                ".reminder.dat.backup",
                                ".other.dat.kalendrix-a1B2c3",
                                "notes.txt",
                                ".reminder.dat.kalendrix-dirdir",
                                ".reminder.dat.kalendrix-link12",
                                ".reminder.dat.notes.kalendrix-a1B2c3",
                                ".reminder.dat.uids.kalendrix-toolong7"};
  if (::geteuid() == 0) {
    put(dir / ".reminder.dat.kalendrix-theirs", "another user's");
    ASSERT_EQ(::chown((dir / ".reminder.dat.kalendrix-theirs").c_str(), otherUser, otherUser), 0);
    kept.insert(".reminder.dat.kalendrix-theirs");
  } else {
    std::puts("skipped the case of another user's file: giving a file away needs root");
  }
  platform::removeReplaceLeftovers(file.string());
  EXPECT_EQ(namesIn(dir), kept);
  EXPECT_EQ(bytesOf(file), oldBytes);
}

TEST_F(AtomicFileTest, LeftoversAreLookedForBesideALinksTarget) {
  fs::create_directories(dir / "data");
  put(dir / "data" / "real.dat", oldBytes);
  put(dir / "data" / ".real.dat.kalendrix-q9w8e7", "left over");
  fs::create_symlink("data/real.dat", file);
  platform::removeReplaceLeftovers(file.string());
  EXPECT_EQ(namesIn(dir / "data"), std::set<std::string>{"real.dat"});
}

// The kernel's fs.protected_symlinks rule, kept where the kernel does not
// keep it: in a sticky world-writable directory only the user's own links
// and those of the directory's owner are followed.
struct LinkCase {
  const char* name;
  fs::perms directoryMode;
  bool directoryOfOther;  // the shared directory belongs to the other user
  bool linkOfOther;
  bool followed;
};

TEST_F(AtomicFileTest, LinksOfOtherUsersInSharedDirectoriesAreNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const LinkCase cases[] = {
      {"another user's link, sticky world-writable", fs::perms(01777), false, true, false},
      {"own link, sticky world-writable", fs::perms(01777), false, false, true},
      {"the directory owner's link", fs::perms(01777), true, true, true},
      {"another user's link, not sticky", fs::perms(0777), false, true, true},
      {"another user's link, sticky, others may not write", fs::perms(01775), false, true, true},
  };
  const fs::path shared = dir / "shared", home = dir / "home";
  const fs::path link = shared / "reminder.dat", dangling = shared / "other.dat";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(shared);
    fs::remove_all(home);
    fs::create_directories(shared);
    fs::create_directories(home);
    fs::permissions(shared, c.directoryMode);
    if (c.directoryOfOther) {
      ASSERT_EQ(::chown(shared.c_str(), otherUser, otherUser), 0);
    }
    put(home / "todo", oldBytes);
    put(home / ".todo.kalendrix-a1B2c3", "left over");
    fs::create_symlink(home / "todo", link);
    fs::create_symlink(home / "created", dangling);
    for (const auto& l : {link, dangling}) {
      if (c.linkOfOther) {
        ASSERT_EQ(::lchown(l.c_str(), otherUser, otherUser), 0);
      }
    }

    platform::removeReplaceLeftovers(link.string());
    EXPECT_EQ(fs::exists(home / ".todo.kalendrix-a1B2c3"), !c.followed);
    {
      // By its bare name, as the data file usually is, from its directory.
      const fs::path here = fs::current_path();
      fs::current_path(shared);
      for (const Reader& r : readers) {
        if (c.followed)
          EXPECT_EQ(r.read("reminder.dat", anySize), oldBytes) << r.name;
        else
          EXPECT_THROW(r.read("reminder.dat", anySize), FileError) << r.name;
      }
      EXPECT_EQ(platform::dataPathProblem("reminder.dat").empty(), c.followed);
      fs::current_path(here);
    }
    if (c.followed) {
      EXPECT_EQ(platform::resolveLinks(link.string()), (home / "todo").string());
      EXPECT_EQ(platform::readFileBytes(link.string(), anySize), oldBytes);
      platform::replaceFileAtomically(link.string(), "0\r\n");
      EXPECT_EQ(bytesOf(home / "todo"), "0\r\n");
      continue;
    }
    for (const auto& l : {link, dangling}) {
      try {
        platform::resolveLinks(l.string());
        ADD_FAILURE() << l << ": followed";
      } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find("another user"), std::string::npos) << e.what();
      }
      EXPECT_THROW(platform::readFileBytes(l.string(), anySize), FileError) << l;
      EXPECT_THROW(platform::replaceFileAtomically(l.string(), "0\r\n"), FileError) << l;
    }
    EXPECT_EQ(bytesOf(home / "todo"), oldBytes);
    EXPECT_EQ(namesIn(home), (std::set<std::string>{"todo", ".todo.kalendrix-a1B2c3"}))
        << "nothing made, removed or locked there";
  }
}

TEST_F(AtomicFileTest, EveryLinkOfAChainIsHeldToTheRule) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  fs::create_directories(dir / "shared");
  fs::permissions(dir / "shared", fs::perms(01777));
  put(dir / "elsewhere.dat", oldBytes);
  fs::create_symlink(dir / "elsewhere.dat", dir / "shared" / "middle");
  ASSERT_EQ(::lchown((dir / "shared" / "middle").c_str(), otherUser, otherUser), 0);
  fs::create_symlink(dir / "shared" / "middle", file);  // the user's own link, to theirs
  EXPECT_THROW(platform::resolveLinks(file.string()), FileError);
  EXPECT_THROW(replace("0\r\n"), FileError);
  EXPECT_EQ(bytesOf(dir / "elsewhere.dat"), oldBytes);
}

// /shared/d -> ~victim: the file the user names then lies in the victim's
// home, where a save, a lock and the clean-up would act for the planter.
TEST_F(AtomicFileTest, ALinkOfAnotherUserAboveTheFileIsHeldToTheRule) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const fs::path shared = dir / "shared", home = dir / "home";
  fs::create_directories(shared);
  fs::create_directories(home);
  fs::permissions(shared, fs::perms(01777));
  put(home / "reminder.dat", oldBytes);
  put(home / ".reminder.dat.kalendrix-a1B2c3", "left over");
  fs::create_symlink(home, shared / "d");
  ASSERT_EQ(::lchown((shared / "d").c_str(), otherUser, otherUser), 0);
  for (const fs::path& p : {shared / "d" / "reminder.dat", shared / "d" / "." / "reminder.dat",
                            shared / "d" / "new.dat"}) {
    SCOPED_TRACE(p.string());
    try {
      platform::resolveLinks(p.string());
      ADD_FAILURE() << "followed";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find("another user"), std::string::npos) << e.what();
    }
    EXPECT_THROW(platform::readFileBytes(p.string(), anySize), FileError);
    EXPECT_THROW(platform::replaceFileAtomically(p.string(), "0\r\n"), FileError);
    platform::removeReplaceLeftovers(p.string());
  }
  EXPECT_EQ(bytesOf(home / "reminder.dat"), oldBytes);
  EXPECT_EQ(namesIn(home),
            (std::set<std::string>{"reminder.dat", ".reminder.dat.kalendrix-a1B2c3"}));
}

// Each component is resolved in turn, so ".." after a link leaves the
// directory the link led to, as the system has it.
TEST_F(AtomicFileTest, LinksAboveTheFileAreFollowedComponentByComponent) {
  fs::create_directories(dir / "x" / "y");
  fs::create_directories(dir / "x" / "b");
  put(dir / "x" / "data.dat", oldBytes);
  fs::create_symlink(dir / "x" / "y", dir / "a");      // absolute, to a directory
  fs::create_symlink("../b", dir / "x" / "y" / "up");  // relative, through ".."
  struct Case {
    fs::path given, resolved;
  } cases[] = {
      {dir / "a" / ".." / "data.dat", dir / "x" / "data.dat"},
      {dir / "a" / "up" / "new.dat", dir / "x" / "b" / "new.dat"},
      {dir / "." / "x" / "data.dat", dir / "x" / "data.dat"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::resolveLinks(c.given.string()), c.resolved.string()) << c.given;
  }
  EXPECT_EQ(platform::readFileBytes((dir / "a" / ".." / "data.dat").string(), anySize), oldBytes);
  EXPECT_EQ(platform::resolveLinks("reminder.dat"), "reminder.dat")
      << "a plain name stays as it is";
}

TEST_F(AtomicFileTest, ReadingGivesEveryByteOrTheSystemsReason) {
  std::string bytes = std::string("1\n\"19970301A\0B O030\"\n", 22) + "\x1a";
  put(file, bytes);
  EXPECT_TRUE(platform::pathExists(file.string()));
  EXPECT_TRUE(platform::pathExists(dir.string()));
  EXPECT_FALSE(platform::pathExists((dir / "missing.dat").string()));
  struct Case {
    fs::path path;
    const char* reason;
  };
  fs::create_symlink("nowhere.dat", dir / "dangling");
  EXPECT_FALSE(platform::pathExists((dir / "dangling").string()));
  put(dir / "empty.dat", "");
  // Into room, no file there is no error: the data file's readers take it
  // as a file of no records.
  std::vector<char> room(anySize + 1);
  EXPECT_FALSE(platform::readFileBytesInto((dir / "missing.dat").string(), room));
  EXPECT_FALSE(platform::readFileBytesInto((dir / "dangling").string(), room));
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.read(file, anySize), bytes);
    EXPECT_EQ(r.read(dir / "empty.dat", anySize), "");
    for (const Case& c :
         {Case{dir / "missing.dat", "No such file or directory"}, Case{dir, "Is a directory"},
          Case{dir / "dangling", "No such file or directory"}}) {
      try {
        r.read(c.path, anySize);
        ADD_FAILURE() << c.path << ": no error";
      } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), c.reason) << c.path;
      }
    }
  }
}

struct SpecialFileCase {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* words;
};

// None of these may hang the program or fill its memory: a FIFO blocked
// the open for good, /dev/zero was read until memory ran out.
TEST_F(AtomicFileTest, OnlyARegularFileOfAtMostTheLimitIsRead) {
  constexpr std::size_t limit = 100;
  int writer = -1;
  const SpecialFileCase cases[] = {
      {"a FIFO nobody writes", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "not a regular file"},
      {"a FIFO somebody holds open",
       [&writer](const fs::path& p) {
         ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
         writer = ::open(p.c_str(), O_RDWR | O_NONBLOCK);
       },
       "not a regular file"},
      {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "not a regular file"},
      {"a link to /dev/urandom", [](const fs::path& p) { fs::create_symlink("/dev/urandom", p); },
       "not a regular file"},
      {"a sparse gigabyte", [](const fs::path& p) { put(p, ""), fs::resize_file(p, 1u << 30); },
       "larger than 100 bytes"},
      {"one byte too many", [](const fs::path& p) { put(p, std::string(limit + 1, 'x')); },
       "larger than 100 bytes"},
  };
  for (const Reader& r : readers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(r.name) + ": " + c.name);
      fs::remove(file);
      c.make(file);
      try {
        r.read(file, limit);
        ADD_FAILURE() << "read";
      } catch (const FileError& e) {
        EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
      }
      if (writer >= 0) ::close(writer);
      writer = -1;
    }
    fs::remove(file);
    put(file, std::string(limit, 'x'));
    EXPECT_EQ(r.read(file, limit), std::string(limit, 'x')) << r.name << ": the limit itself";
  }
}

}  // namespace

}  // namespace
