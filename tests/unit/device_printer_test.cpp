#include "platform/printing/device_printer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

namespace {

class DevicePrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("kalendrix-device-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir;
};

// A user id that is neither this process's nor root's.
constexpr uid_t otherUser = 65534;

TEST_F(DevicePrinterTest, CreatesAMissingFileAndAppendsToAnExistingOne) {
  const fs::path out = dir / "printer.txt";
  for (const char* text : {" \r\nfirst\f", " \r\nsecond\f"}) {
    auto job = platform::openDevicePrintJob(out.string());
    job->send(std::string_view(text, 3));
    job->send(std::string_view(text).substr(3));
    job->finish();
  }
  EXPECT_EQ(contents(out), " \r\nfirst\f \r\nsecond\f");
}

TEST_F(DevicePrinterTest, CancelLeavesWhatReachedTheDevice) {
  const fs::path out = dir / "printer.txt";
  {
    auto job = platform::openDevicePrintJob(out.string());
    job->send("half a page");
    job->cancel();
  }
  EXPECT_EQ(contents(out), "half a page");
}

TEST_F(DevicePrinterTest, PathsThatCannotBeOpenedOrWrittenThrow) {
  EXPECT_THROW(platform::openDevicePrintJob((dir / "missing" / "lp").string()),
               platform::PrinterError);
  EXPECT_THROW(platform::openDevicePrintJob(dir.string()), platform::PrinterError) << "a directory";
  // A FIFO nobody reads blocked the open for good; one whose reader takes
  // nothing blocked the write.
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_THROW(platform::openDevicePrintJob(fifo.string()), platform::PrinterError) << "no reader";
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  {
    auto stuck = platform::openDevicePrintJob(fifo.string(), std::chrono::milliseconds(100));
    EXPECT_THROW(stuck->send(std::string(1 << 20, 'x')), platform::PrinterError) << "no taker";
  }
  ::close(reader);
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to fail a write";
  auto job = platform::openDevicePrintJob("/dev/full");
  EXPECT_THROW(job->send("no room"), platform::PrinterError);
  job->cancel();
}

struct PlantedCase {
  const char* name;
  const char* printer;  // under the shared directory
  const char* planted;  // another user's link there, to the user's home
  const char* target;   // what it names in the home
};

// A printout appended to the user's .bashrc runs an event's text as shell
// code at the next login.
TEST_F(DevicePrinterTest, AnotherUsersLinkInASharedDirectoryIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  const PlantedCase cases[] = {
      {"the printer path itself", "print.txt", "print.txt", ".bashrc"},
      {"a directory above it", "d/.bashrc", "d", ""},
      {"a link to a file not there yet", "print.txt", "print.txt", ".profile"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path shared = dir / "shared", home = dir / "home";
    fs::remove_all(shared);
    fs::remove_all(home);
    fs::create_directories(shared);
    fs::create_directories(home);
    fs::permissions(shared, fs::perms(01777));
    std::ofstream(home / ".bashrc") << "PATH=$PATH\n";
    fs::create_symlink(home / c.target, shared / c.planted);
    ASSERT_EQ(::lchown((shared / c.planted).c_str(), otherUser, otherUser), 0);
    try {
      platform::openDevicePrintJob((shared / c.printer).string())->send("rm -rf ~\n");
      ADD_FAILURE() << "followed";
    } catch (const platform::PrinterError& e) {
      EXPECT_NE(std::string(e.what()).find("another user"), std::string::npos) << e.what();
    }
    EXPECT_EQ(contents(home / ".bashrc"), "PATH=$PATH\n");
    EXPECT_FALSE(fs::exists(home / ".profile"));
  }
}

// Such a file or FIFO would hand the printout to its owner, who may also
// take it away between the check and the open.
TEST_F(DevicePrinterTest, AnotherUsersFileInASharedDirectoryIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
  const fs::path shared = dir / "shared", out = shared / "print.txt";
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms(01777));
  std::ofstream(out) << "";
  fs::permissions(out, fs::perms(0666));
  ASSERT_EQ(::chown(out.c_str(), otherUser, otherUser), 0);
  EXPECT_THROW(platform::openDevicePrintJob(out.string()), platform::PrinterError);
  EXPECT_EQ(contents(out), "");
  fs::permissions(shared, fs::perms(0777));
  auto job = platform::openDevicePrintJob(out.string());
  job->send("x");
  job->finish();
  EXPECT_EQ(contents(out), "x") << "outside a sticky directory it serves";
}

}  // namespace

}  // namespace
