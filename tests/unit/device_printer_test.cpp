#include "platform/posix/device_printer.h"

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

}  // namespace

}  // namespace
