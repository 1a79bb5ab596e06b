// The vdir's side of a sync as the reader gives it to the plan: real item
// files (on the in-memory platform) read, judged and handed on, with the
// UIDs of the files left alone read as libical reads them.
#include "sync/vdir_items.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icalendar/ics_import.h"
#include "platform/memory/memory_platform.h"
#include "sync/sync_plan.h"
#include "sync/sync_state.h"

namespace {

namespace mem = platform::mem;

std::string item(const std::string& uidLine, const std::string& more = "",
                 const std::string& day = "20260320") {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\n" + uidLine +
         "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:" + day + "\r\nSUMMARY:Choir\r\n" +
         more + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

// Every escape libical knows, one it does not, blanks at the ends, raw
// control characters, folded lines and a parameter.
TEST(VdirItems, TheUidsOfAFileAreReadAsLibicalReadsThem) {
  const std::string lines[] = {
      "UID:plain@phone",
      "UID:a\tb",
      "UID:a\x01z",
      "UID:a\\nb",
      "UID:a\\,b\\;c\\\\d",
      "UID:x\\ty",
      "UID:x\\ry\\bz\\f",
      "UID:x\\\"y",
      "UID:x\\qy",
      "UID:x\\:y",
      "UID:x\\",
      "UID:trail  ",
      "UID:  two lead",
      "UID:\tlead tab",
      "UID:x\\t",
      "UID:\\tx",
      "UID:\\ x",
      "UID:a\\n",
      "uid:lower@phone",
      "UID;X-A=\"p:q\":param",
      "UID:fol\r\n ded\r\n\tagain",
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const std::string text = item(line);
    const auto imported = icalendar::importCalendar(text, "20260101");
    ASSERT_EQ(imported.uids.size(), 1u);
    EXPECT_EQ(syncing::uidsOfText(text), std::vector<std::string>{imported.uids.front()});
  }
  EXPECT_EQ(syncing::uidsOfText("no calendar\nUID:x\r\n UID:folded-away\nSUMMARY:UID:y\n"),
            std::vector<std::string>{"xUID:folded-away"});
}

TEST(VdirItems, ANewFileHoldsAUidExactlyUnlessItHasAControlCharacterOrBlankEnds) {
  for (const std::string& uid : {std::string("a@b"), std::string("a\tb"), std::string("a\nb"),
                                 std::string("x\\y"), std::string(512, 'u')})
    EXPECT_TRUE(syncing::isWritableUid(uid)) << uid;
  for (const std::string uid : {"", "a\rb", "a\x01z", "a\x7f", " a", "a ", "\ta", "a\t"})
    EXPECT_FALSE(syncing::isWritableUid(uid)) << uid;
}

class VdirSeam : public ::testing::Test {
 protected:
  void SetUp() override {
    mem::reset();
    mem::state().today = "03-02-2026";
    mem::state().directories.insert("cal");
  }
  static std::string& file(const std::string& name) { return mem::state().files["cal/" + name]; }
};

// What the reader leaves alone reaches the plan: no file is written for
// the UID of a file left alone, nor does a reminder of that UID go.
TEST_F(VdirSeam, TheFilesLeftAloneKeepTheirUidsToThemselves) {
  file("hourly.ics") = item("UID:shared@phone", "RRULE:FREQ=HOURLY\r\n");
  file("big.ics") = "BEGIN:VCALENDAR\r\nUID:deep@phone\r\n" + std::string(20, 'x') +
                    "\r\nBEGIN:VTODO\r\nUID:todo@phone\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
  file("choir.ics") = item("UID:choir@phone");
  const syncing::VdirRead read = syncing::readVdir("cal", {});
  EXPECT_EQ(read.side.heldUids,
            (std::set<std::string>{"deep@phone", "shared@phone", "todo@phone"}));
  ASSERT_EQ(read.leftAlone.size(), 2u);
  EXPECT_EQ(read.leftAlone[0].href, "big.ics");
  EXPECT_EQ(read.leftAlone[1].why.substr(0, 17), "skipped \"Choir\" (");
  const std::vector<syncing::SideReminder> here = {{"shared@phone", "20260320ChoirO000", {}, {}},
                                                   {"todo@phone", "20260321MilkO000", {}, {}}};
  const syncing::SyncPlan plan =
      syncing::planSync(here, {}, read.side, 1000, [] { return std::string("new"); });
  ASSERT_EQ(plan.vdir.size(), 0u) << plan.vdir.front().href;
  ASSERT_EQ(plan.local.size(), 1u);
  EXPECT_EQ(plan.local[0].uid, "choir@phone");  // the one reminder there comes here
  EXPECT_EQ(plan.local[0].change, syncing::Change::add);
}

// Whether a one-time day has passed is the sync's to say: the reader gives
// a passed event's record as any other.
TEST_F(VdirSeam, APassedEventComesWithItsRecord) {
  file("old.ics") = item("UID:old@phone", "", "20250301");
  const syncing::VdirRead read = syncing::readVdir("cal", {});
  ASSERT_EQ(read.side.reminders.size(), 1u);
  EXPECT_EQ(read.side.reminders[0].record, "20250301ChoirO000");
  EXPECT_TRUE(read.leftAlone.empty());
}

// Ten names of one file (hard links, as the stamp shows) are read once,
// and a file the last sync left alone is not read while it is unchanged.
TEST_F(VdirSeam, AFileIsReadOnceWhateverItsNamesAndNotAgainWhileUnchanged) {
  const std::string hostile = item("UID:h@phone", "RRULE:FREQ=HOURLY\r\n");
  for (int i = 0; i < 10; ++i) file("link" + std::to_string(i) + ".ics") = hostile;
  const syncing::VdirRead first = syncing::readVdir("cal", {});
  EXPECT_EQ(mem::state().itemsRead.size(), 1u);
  EXPECT_EQ(first.leftAlone.size(), 10u);
  mem::state().itemsRead.clear();
  syncing::SyncState last{"/f", "/cal", {}, {}, first.leftAlone};
  const syncing::VdirRead again = syncing::readVdir("cal", last);
  EXPECT_TRUE(mem::state().itemsRead.empty());
  EXPECT_EQ(again.side.heldUids, std::set<std::string>{"h@phone"});
  file("link3.ics") = item("UID:h@phone", "RRULE:FREQ=MINUTELY\r\n");
  syncing::readVdir("cal", last);
  EXPECT_EQ(mem::state().itemsRead, std::vector<std::string>{"cal/link3.ics"});
}

}  // namespace
