// The state a sync leaves for the next: every field comes back as it was
// written, whatever bytes it holds, and a damaged or foreign text is no
// state at all.
#include "sync/sync_state.h"

#include <gtest/gtest.h>

#include "platform/memory/memory_platform.h"

namespace {

using syncing::SyncedItem;
using syncing::SyncState;

SyncState sample() {
  using Kind = syncing::LeftAlone::Kind;
  return {
      "/home/ann/reminder data.dat",
      "/home/ann/.calendars/r%minders",
      {
          {"0123abcd-1@kalendrix",
           "0123abcd-1@kalendrix.ics",
           {412, 1700000000123456789, 42},
           "20260301Pay rent                      M030"},
          {"uid with blanks\tand\xC3\xA9", "4f3c.ics", {1, 0, 7}, "20261224Caf\x82 au lait  O000"},
          {"x", "", {-1, -5, 0}, ""},
      },
      {{"old@phone", "old.ics", {5, 6, 7}, "20250101New yearO000"}},
      {
          {"hourly.ics", {90, 91, 92}, Kind::text, "skipped \"Standup\": its rule", {"h@p"}},
          {"big.ics", {1, 2, 3}, Kind::limits, "it is more than an import takes", {}},
          {"twin.ics", {4, 5, 6}, Kind::twin, "another file has its UID", {"a b", "c%"}},
      }};
}

bool same(const SyncedItem& x, const SyncedItem& y) {
  return x.uid == y.uid && x.href == y.href && x.stamp == y.stamp && x.record == y.record;
}
bool same(const syncing::LeftAlone& x, const syncing::LeftAlone& y) {
  return x.href == y.href && x.stamp == y.stamp && x.kind == y.kind && x.why == y.why &&
         x.uids == y.uids;
}
template <class T>
bool same(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!same(a[i], b[i])) return false;
  return true;
}
bool same(const SyncState& a, const SyncState& b) {
  return a.dataFile == b.dataFile && a.vdir == b.vdir && same(a.items, b.items) &&
         same(a.past, b.past) && same(a.leftAlone, b.leftAlone);
}

TEST(SyncState, EveryFieldComesBackAsWritten) {
  const std::string text = syncing::formatSyncState(sample());
  const auto back = syncing::parseSyncState(text);
  ASSERT_TRUE(back);
  EXPECT_TRUE(same(*back, sample())) << text;
  EXPECT_EQ(text.substr(0, text.find('\n', text.find("item"))),
            "KALENDRIX sync state 2\n"
            "file /home/ann/reminder%20data.dat\n"
            "vdir /home/ann/.calendars/r%25minders\n"
            "item 0123abcd-1@kalendrix 0123abcd-1@kalendrix.ics 412 1700000000123456789 42 "
            "20260301Pay%20rent%20%20%20%20%20%20%20%20%20%20%20%20%20%20%20%20%20%20%20%20%20%20"
            "M030");
  EXPECT_NE(text.find("\npast old@phone old.ics 5 6 7 20250101New%20yearO000\n"),
            std::string::npos);
  EXPECT_NE(text.find("\nleft twin.ics 4 5 6 twin another%20file%20has%20its%20UID a%20b c%25\n"),
            std::string::npos)
      << text;
}

TEST(SyncState, TheFirstVersionIsReadToo) {
  const auto v1 = syncing::parseSyncState(
      "KALENDRIX sync state 1\nfile /a\nvdir /b\nitem u u.ics 1 2 3 20260301RentM030\n");
  ASSERT_TRUE(v1);
  ASSERT_EQ(v1->items.size(), 1u);
  EXPECT_EQ(v1->items[0].record, "20260301RentM030");
  EXPECT_TRUE(v1->past.empty() && v1->leftAlone.empty());
}

TEST(SyncState, ADamagedOrForeignTextIsNoState) {
  const std::string good = syncing::formatSyncState(sample());
  const std::string cases[] = {
      "",
      "KALENDRIX sync state 3\nfile /a\nvdir /b\n",
      good.substr(0, good.size() - 1),  // cut short
      "KALENDRIX sync state 2\nfile /a\n",
      "KALENDRIX sync state 2\nfile /a\nvdir /b\nitem u f 1 2 3\n",
      "KALENDRIX sync state 2\nfile /a\nvdir /b\nitem u f 1 2 x r\n",
      "KALENDRIX sync state 2\nfile /a\nvdir /b\nitem u%4 f 1 2 3 r\n",
      "KALENDRIX sync state 2\nfile /a\nvdir /b\nitem u%zz f 1 2 3 r\n",
      "KALENDRIX sync state 2\nfile /a\nvdir /b\nitem % f 1 2 3 r\n",
      "KALENDRIX sync state 2\nfile /a\nvdir /b\nitem u f 99999999999999999999 2 3 r\n",
      "KALENDRIX sync state 2\nfile /a\nvdir /b\nitem u f 9223372036854775808 2 3 r\n",
      "KALENDRIX sync state 2\nfile /a\nvdir /b\nleft f 1 2 3 odd why\n",
      "KALENDRIX sync state 2\nfile /a\nvdir /b\nleft f 1 2 3 text\n",
      "KALENDRIX sync state 2\nfile /a\nvdir /b\nleft f 1 2 3 text why %\n",
      "KALENDRIX sync state 2\nfile /a\nvdir /b\nother line\n",
      "KALENDRIX sync state 1\nfile /a\nvdir /b\npast u f 1 2 3 r\n",
  };
  for (const auto& text : cases) EXPECT_FALSE(syncing::parseSyncState(text)) << text;
  EXPECT_TRUE(syncing::parseSyncState("KALENDRIX sync state 2\nfile /a\nvdir /b\n"));
}

TEST(SyncState, EachPairOfDataFileAndVdirHasItsOwnPrivateFile) {
  platform::mem::reset();
  platform::mem::state().environment = {{"HOME", "/home/ann"}};
  const std::string a = syncing::syncStatePath("/home/ann/reminder.dat", "/home/ann/cal");
  const std::string b = syncing::syncStatePath("/home/ann/reminder.dat", "/home/ann/other");
  EXPECT_TRUE(a.starts_with("/home/ann/.local/state/kalendrix/synced-")) << a;
  EXPECT_NE(a, b);
  EXPECT_EQ(syncing::syncStatePath("/home/ann/reminder.dat", "/home/ann/cal"), a);
  EXPECT_TRUE(platform::mem::state().privateDirectories.count("/home/ann/.local/state/kalendrix"));
}

}  // namespace
