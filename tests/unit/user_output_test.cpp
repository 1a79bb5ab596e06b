// Writing a file the user names for output (the exported calendar) against
// real files, FIFOs, devices and descriptors.
#include "platform/files/user_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "platform/platform.h"

namespace {

namespace {

namespace fs = std::filesystem;

// A user id that is neither this process's nor root's.
constexpr uid_t otherUser = 65534;
const std::string calendar = "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n";

class UserOutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir =
        fs::temp_directory_path() / ("kalendrix-output-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::string readAll(int fd) {
    std::string got;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) got.append(buffer, n);
    return got;
  }
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& e : fs::directory_iterator(dir)) found.insert(e.path().filename().string());
    return found;
  }
  // What reads the FIFO while the write goes on.
  static std::future<std::string> readerOf(const fs::path& fifo) {
    return std::async(std::launch::async, [fifo] {
      const int fd = ::open(fifo.c_str(), O_RDONLY);
      std::string got = readAll(fd);
      ::close(fd);
      return got;
    });
  }

  fs::path dir;
};

TEST_F(UserOutputTest, AFifoIsWrittenIntoAndStaysAFifo) {
  const fs::path fifo = dir / "calendar.ics";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  auto reader = readerOf(fifo);
  platform::writeBytesTo(fifo.string(), calendar);
  EXPECT_EQ(reader.get(), calendar);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  EXPECT_EQ(names(), std::set<std::string>{"calendar.ics"}) << "no temporary file beside it";
}

// "/dev/stdout" into a pipe and bash's ">(...)" name such a link: its text
// ("pipe:[123]") is no path, and only the system can follow it.
TEST_F(UserOutputTest, ADescriptorsLinkIsWrittenThrough) {
  for (const std::string base : {"/proc/self/fd/", "/dev/fd/", "/dev/stdout"}) {
    SCOPED_TRACE(base);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const int saved = ::dup(1);
    if (base == "/dev/stdout") ::dup2(fds[1], 1);
    platform::writeBytesTo(base == "/dev/stdout" ? base : base + std::to_string(fds[1]), calendar);
    ::dup2(saved, 1);
    ::close(saved);
    ::close(fds[1]);
    EXPECT_EQ(readAll(fds[0]), calendar);
    ::close(fds[0]);
  }
}

// "{ echo x; kalendrix --export-ics /dev/stdout; } > f" and "... >> f": a
// regular file behind the descriptor takes the bytes at the descriptor's
// offset, and is neither replaced nor cut.
TEST_F(UserOutputTest, ARegularFileBehindADescriptorIsWrittenAtItsOffset) {
  const struct {
    const char* name;
    int flags;
    const char* after;  // written through the descriptor after the calendar
    std::string expected;
  } cases[] = {
      {"after what was written before", O_WRONLY | O_TRUNC, "after\n",
       "before\n" + calendar + "after\n"},
      {"appended", O_WRONLY | O_APPEND, "", "old\nlines\n" + calendar},
  };
  const fs::path file = dir / "out";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary) << "old\nlines\n";
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    const int fd = ::open(file.c_str(), c.flags);
    ASSERT_GE(fd, 0);
    if (!(c.flags & O_APPEND)) {
      ASSERT_EQ(::write(fd, "before\n", 7), 7);
    }
    platform::writeBytesTo("/dev/fd/" + std::to_string(fd), calendar);
    ASSERT_EQ(::write(fd, c.after, std::strlen(c.after)), std::ssize(std::string(c.after)));
    ::close(fd);
    EXPECT_EQ(contents(file), c.expected);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "replaced by another file";
    EXPECT_EQ(names(), std::set<std::string>{"out"});
  }
}

// As root the rename would have replaced the system's /dev/null with a
// regular file; a node of the same device stands in for it here.
TEST_F(UserOutputTest, ADeviceIsWrittenIntoAndNeverReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  const fs::path null = dir / "null";
  if (::mknod(null.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
    GTEST_SKIP() << "no device nodes here";
  platform::writeBytesTo(null.string(), calendar);
  struct stat st {};
  ASSERT_EQ(::lstat(null.c_str(), &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
  EXPECT_EQ(st.st_rdev, ::makedev(1, 3));
  EXPECT_EQ(names(), std::set<std::string>{"null"});
}

TEST_F(UserOutputTest, ARegularFileOrAMissingOneIsReplacedWhole) {
  const fs::path file = dir / "calendar.ics";
  platform::writeBytesTo(file.string(), calendar);
  EXPECT_EQ(contents(file), calendar);
  std::ofstream(file, std::ios::binary) << "a much longer old calendar than the new one";
  platform::writeBytesTo(file.string(), calendar);
  EXPECT_EQ(contents(file), calendar);
  EXPECT_EQ(names(), std::set<std::string>{"calendar.ics"});
}

// Its owner would read the calendar (as root the new version would be
// theirs, with their mode), and may swap it at will.
TEST_F(UserOutputTest, AnotherUsersFileFifoOrLinkInASharedDirectoryIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  fs::permissions(dir, fs::perms(01777));
  const fs::path file = dir / "file.ics", fifo = dir / "fifo.ics", link = dir / "link.ics",
                 victim = dir / "victim";
  std::ofstream(file) << "theirs";
  ASSERT_EQ(::chown(file.c_str(), otherUser, otherUser), 0);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  ASSERT_EQ(::chown(fifo.c_str(), otherUser, otherUser), 0);
  std::ofstream(victim) << "mine";
  fs::create_symlink(victim, link);
  ASSERT_EQ(::lchown(link.c_str(), otherUser, otherUser), 0);
  for (const fs::path& p : {file, fifo, link}) {
    try {
      platform::writeBytesTo(p.string(), calendar);
      ADD_FAILURE() << p << ": written";
    } catch (const platform::FileError& e) {
      EXPECT_NE(std::string(e.what()).find("another user"), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(contents(victim), "mine");
  EXPECT_EQ(contents(file), "theirs");
}

}  // namespace

}  // namespace
