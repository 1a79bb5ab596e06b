// The files of a directory of calendar items against real files in a
// private temporary directory: created only under a free name, replaced and
// removed only while they are the version that was read, and nothing half
// written or left behind at any failing step.
#include "platform/files/item_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using platform::FileError;
using platform::FileStamp;

class ItemFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kalendrix-items-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
  }
  void TearDown() override {
    platform::setFileFaultHook({});
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  void put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }
  std::string bytesOf(const std::string& name) {
    return platform::readItemFile(dir.string(), name, 1 << 20).bytes;
  }
  std::set<std::string> names() {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
  FileStamp stampOf(const std::string& name) {
    for (const auto& e : platform::listItemDirectory(dir.string()))
      if (e.name == name) return e.stamp;
    ADD_FAILURE() << name << " is not listed";
    return {};
  }
  static void failAt(std::string step, int error) {
    auto seen = std::make_shared<int>(0);
    platform::setFileFaultHook(
        [=](std::string_view s) { return s == step && ++*seen == 1 ? error : 0; });
  }

  fs::path dir;
  const std::string oldItem = "BEGIN:VCALENDAR\r\nold\r\nEND:VCALENDAR\r\n";
  const std::string newItem = "BEGIN:VCALENDAR\r\nnew, longer\r\nEND:VCALENDAR\r\n";
};

TEST_F(ItemFilesTest, ListsEveryEntryWithItsStampAndTellsRegularFilesFromOthers) {
  put("a.ics", oldItem);
  fs::create_symlink(dir / "a.ics", dir / "link.ics");
  ASSERT_EQ(::mkfifo((dir / "fifo.ics").c_str(), 0600), 0);
  fs::create_directory(dir / "sub");
  std::set<std::string> regular, other;
  for (const auto& e : platform::listItemDirectory(dir.string()))
    (e.regular ? regular : other).insert(e.name);
  EXPECT_EQ(regular, std::set<std::string>{"a.ics"});
  EXPECT_EQ(other, (std::set<std::string>{"link.ics", "fifo.ics", "sub"}));
  struct stat st {};
  ASSERT_EQ(::stat((dir / "a.ics").c_str(), &st), 0);
  const FileStamp a = stampOf("a.ics");
  EXPECT_EQ(a.size, static_cast<long long>(oldItem.size()));
  EXPECT_EQ(a.inode, static_cast<long long>(st.st_ino));
  EXPECT_EQ(a.modified, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec);
}

TEST_F(ItemFilesTest, AMissingDirectoryIsAFileError) {
  EXPECT_THROW(platform::listItemDirectory((dir / "missing").string()), FileError);
}

TEST_F(ItemFilesTest, ReadsARegularFileWithTheStampItIsListedWith) {
  put("a.ics", oldItem);
  const auto version = platform::readItemFile(dir.string(), "a.ics", 1 << 20);
  EXPECT_EQ(version.bytes, oldItem);
  EXPECT_EQ(version.stamp, stampOf("a.ics"));
}

TEST_F(ItemFilesTest, RefusesALinkAFifoAndATooLargeFileWithoutWaiting) {
  put("a.ics", oldItem);
  fs::create_symlink(dir / "a.ics", dir / "link.ics");
  ASSERT_EQ(::mkfifo((dir / "fifo.ics").c_str(), 0600), 0);
  for (const char* name : {"link.ics", "fifo.ics", "../x.ics"})
    EXPECT_THROW(platform::readItemFile(dir.string(), name, 1 << 20), FileError) << name;
  EXPECT_THROW(platform::readItemFile(dir.string(), "a.ics", oldItem.size() - 1), FileError);
}

TEST_F(ItemFilesTest, CreatesANewFileOfTheUserAloneUnderAFreeName) {
  const auto stamp = platform::createItemFile(dir.string(), "a.ics", newItem);
  ASSERT_TRUE(stamp);
  EXPECT_EQ(bytesOf("a.ics"), newItem);
  EXPECT_EQ(*stamp, stampOf("a.ics"));
  EXPECT_EQ(fs::status(dir / "a.ics").permissions(), fs::perms(0600));
  EXPECT_EQ(names(), std::set<std::string>{"a.ics"});
}

TEST_F(ItemFilesTest, NeverCreatesOverAFileThatIsThere) {
  put("a.ics", oldItem);
  EXPECT_FALSE(platform::createItemFile(dir.string(), "a.ics", newItem));
  EXPECT_EQ(bytesOf("a.ics"), oldItem);
  EXPECT_EQ(names(), std::set<std::string>{"a.ics"});
}

TEST_F(ItemFilesTest, ReplacesOnlyTheVersionThatWasReadAndKeepsItsMode) {
  put("a.ics", oldItem);
  fs::permissions(dir / "a.ics", fs::perms(0640));
  const FileStamp read = stampOf("a.ics");
  const auto stamp = platform::replaceItemFile(dir.string(), "a.ics", newItem, read);
  ASSERT_TRUE(stamp);
  EXPECT_EQ(bytesOf("a.ics"), newItem);
  EXPECT_EQ(*stamp, stampOf("a.ics"));
  EXPECT_NE(stamp->inode, read.inode);
  EXPECT_EQ(fs::status(dir / "a.ics").permissions(), fs::perms(0640));
  // What was read is no longer there: a second replace over it is refused.
  EXPECT_FALSE(platform::replaceItemFile(dir.string(), "a.ics", oldItem, read));
  EXPECT_EQ(bytesOf("a.ics"), newItem);
  EXPECT_FALSE(platform::replaceItemFile(dir.string(), "gone.ics", oldItem, read));
  EXPECT_EQ(names(), std::set<std::string>{"a.ics"});
}

TEST_F(ItemFilesTest, RemovesOnlyTheVersionThatWasRead) {
  put("a.ics", oldItem);
  const FileStamp read = stampOf("a.ics");
  put("a.ics", newItem);  // changed since it was read
  EXPECT_FALSE(platform::removeItemFile(dir.string(), "a.ics", read));
  EXPECT_EQ(bytesOf("a.ics"), newItem);
  EXPECT_TRUE(platform::removeItemFile(dir.string(), "a.ics", stampOf("a.ics")));
  EXPECT_TRUE(names().empty());
  EXPECT_FALSE(platform::removeItemFile(dir.string(), "a.ics", read));
}

// The phone's calendar writes its new version (a temporary file renamed
// into place) in the moment between the last look at the file and the
// step that replaces or removes it: that version stays.
TEST_F(ItemFilesTest, AVersionWrittenInTheLastMomentIsNeverLost) {
  const std::string phone = "BEGIN:VCALENDAR\r\nfrom the phone\r\nEND:VCALENDAR\r\n";
  for (const std::string op : {"replace", "remove"}) {
    SCOPED_TRACE(op);
    fs::remove_all(dir);
    fs::create_directories(dir);
    put("a.ics", oldItem);
    const FileStamp read = stampOf("a.ics");
    auto seen = std::make_shared<int>(0);
    platform::setFileFaultHook([&, seen](std::string_view step) {
      if ((step == "rename" || step == "unlink") && ++*seen == 1) {
        put("phone.tmp", phone);
        fs::rename(dir / "phone.tmp", dir / "a.ics");
      }
      return 0;
    });
    if (op == "replace")
      EXPECT_FALSE(platform::replaceItemFile(dir.string(), "a.ics", newItem, read));
    else
      EXPECT_FALSE(platform::removeItemFile(dir.string(), "a.ics", read));
    platform::setFileFaultHook({});
    EXPECT_EQ(bytesOf("a.ics"), phone);
    EXPECT_EQ(names(), std::set<std::string>{"a.ics"});
  }
}

struct FailingStep {
  const char* operation;  // create, replace or remove
  const char* step;
};

// Before the step that gives the new version its name, a failure leaves the
// old one (or none); after it, the new one is whole. Never a temporary file.
TEST_F(ItemFilesTest, AFailureAtAnyStepLeavesAWholeVersionAndNoTemporaryFile) {
  const FailingStep cases[] = {
      {"create", "resolve"},  {"create", "create"},          {"create", "chmod"},
      {"create", "write"},    {"create", "fsync"},           {"create", "close"},
      {"create", "link"},     {"create", "open directory"},  {"create", "fsync directory"},
      {"replace", "resolve"}, {"replace", "create"},         {"replace", "write"},
      {"replace", "fsync"},   {"replace", "close"},          {"replace", "stat"},
      {"replace", "rename"},  {"replace", "open directory"}, {"remove", "resolve"},
      {"remove", "stat"},     {"remove", "create"},          {"remove", "rename"},
      {"remove", "unlink"},   {"remove", "fsync directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.operation) + " at " + c.step);
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string op = c.operation;
    if (op != "create") put("a.ics", oldItem);
    const FileStamp read = op == "create" ? FileStamp{} : stampOf("a.ics");
    failAt(c.step, EIO);
    EXPECT_THROW(
        {
          if (op == "create") platform::createItemFile(dir.string(), "a.ics", newItem);
          if (op == "replace") platform::replaceItemFile(dir.string(), "a.ics", newItem, read);
          if (op == "remove") platform::removeItemFile(dir.string(), "a.ics", read);
        },
        FileError);
    platform::setFileFaultHook({});
    const auto left = names();
    for (const auto& n : left) EXPECT_EQ(n, "a.ics") << "left behind";
    if (left.count("a.ics")) {
      const std::string bytes = bytesOf("a.ics");
      EXPECT_TRUE(bytes == oldItem || bytes == newItem) << bytes;
    }
  }
}

TEST_F(ItemFilesTest, TidiesOnlyTheTemporaryFilesOfInterruptedWrites) {
  const std::set<std::string> kept = {"a.ics", ".a.ics.kalendrix-abc", "tmpx1y2z3", ".hidden",
                                      "b.ics.kalendrix-AbC123"};
  for (const auto& n : kept) put(n, oldItem);
  put(".a.ics.kalendrix-AbC123", oldItem);
  put(".b.ics.kalendrix-000000", oldItem);
  platform::removeItemLeftovers(dir.string());
  EXPECT_EQ(names(), kept);
}

}  // namespace
