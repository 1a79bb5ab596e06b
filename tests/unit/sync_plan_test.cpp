// The three-way comparison of a sync: each journey of a reminder since the
// last sync, on either side or both, and what the plan does with it.
#include "sync/sync_plan.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::FileStamp;
using syncing::Change;
using syncing::SideReminder;
using syncing::SyncedItem;
using syncing::SyncPlan;
using syncing::VdirSide;

const FileStamp lastStamp{10, 1, 1}, newStamp{12, 2, 2};

// A side's reminder: "uid=record"; a vdir one may add "@file" and "!" for a
// file changed since the last sync.
struct Case {
  const char* name;
  std::vector<std::string> here, last, there;
  std::vector<std::string> steps;           // what the plan does, in words
  std::vector<std::string> state;           // uid=record@file, and + for a new stamp
  std::vector<std::string> conflicts = {};  // uid: there's record / here's, and the copy's UID
};

std::string before(const std::string& s, char c) { return s.substr(0, s.find(c)); }
std::string after(const std::string& s, char c) {
  auto at = s.find(c);
  return at == std::string::npos ? "" : s.substr(at + 1);
}

std::string recordOf(const std::string& item) { return before(after(item, '='), '@'); }
std::string fileOf(const std::string& item) {
  std::string f = before(after(item, '@'), '!');
  return f.empty() ? before(item, '=') + ".ics" : f;
}

std::vector<SideReminder> here(const Case& c) {
  std::vector<SideReminder> out;
  for (const auto& h : c.here) out.push_back({before(h, '='), recordOf(h), {}, {}});
  return out;
}
std::vector<SyncedItem> last(const Case& c) {
  std::vector<SyncedItem> out;
  for (const auto& l : c.last) {
    std::string record = recordOf(l);
    const bool passed = record.ends_with("passed");
    out.push_back({before(l, '='), fileOf(l), lastStamp, record, passed});
  }
  return out;
}
VdirSide there(const Case& c) {
  VdirSide out;
  for (const auto& t : c.there) {
    if (t.starts_with("held:")) {
      out.held.insert(after(t, ':'));
      continue;
    }
    if (t.starts_with("held uid:")) {
      out.heldUids.insert(after(t, ':'));
      continue;
    }
    std::string record = recordOf(before(t, '!'));
    if (record == "passed") record.clear();
    const bool past = record.ends_with("past");
    out.reminders.push_back(
        {before(t, '='), record, fileOf(t), t.ends_with("!") ? newStamp : lastStamp, past});
  }
  return out;
}

std::string changeName(Change c) {
  return c == Change::add ? "add" : c == Change::replace ? "replace" : "remove";
}

std::vector<std::string> stepsOf(const SyncPlan& p) {
  std::vector<std::string> out;
  for (const auto& s : p.local)
    out.push_back(
        "here " + changeName(s.change) + " " + s.uid + (s.record.empty() ? "" : "=" + s.record) +
        (s.formerUid.empty() ? "" : " was " + s.formerUid) + (s.tidying ? " passed" : ""));
  for (const auto& s : p.vdir)
    out.push_back("there " + changeName(s.change) + " " + s.uid +
                  (s.record.empty() ? "" : "=" + s.record) + (s.href.empty() ? "" : " @" + s.href) +
                  (s.tidying ? " passed" : ""));
  for (const auto& d : p.duplicates) out.push_back("duplicate @" + d);
  for (const auto& h : p.past) out.push_back("history " + h.uid + " @" + h.href);
  return out;
}

std::vector<std::string> stateOf(const SyncPlan& p) {
  std::vector<std::string> out;
  for (const auto& s : p.state)
    out.push_back(s.uid + "=" + s.record + "@" + s.href + (s.stamp == newStamp ? "+" : ""));
  return out;
}

const Case cases[] = {
    {"nothing changed", {"u=R1"}, {"u=R1"}, {"u=R1"}, {}, {"u=R1@u.ics"}},
    {"the phone adds", {}, {}, {"p=R2@phone.ics!"}, {"here add p=R2"}, {"p=R2@phone.ics+"}},
    {"the phone edits", {"u=R1"}, {"u=R1"}, {"u=R2!"}, {"here replace u=R2"}, {"u=R2@u.ics+"}},
    {"the phone deletes", {"u=R1"}, {"u=R1"}, {}, {"here remove u"}, {}},
    {"the form adds", {"f=R3"}, {}, {}, {"there add f=R3"}, {}},
    {"the form edits", {"u=R2"}, {"u=R1"}, {"u=R1"}, {"there replace u=R2 @u.ics"}, {}},
    {"the form deletes", {}, {"u=R1"}, {"u=R1"}, {"there remove u @u.ics"}, {}},
    {"both change it, each otherwise: both kept, the vdir's under the UID",
     {"u=R2"},
     {"u=R1"},
     {"u=R3!"},
     {"here replace u=R3", "here add c1=R2", "there add c1=R2"},
     {"u=R3@u.ics+"},
     {"u: R3/R2 c1"}},
    {"both change it alike", {"u=R2"}, {"u=R1"}, {"u=R2!"}, {}, {"u=R2@u.ics+"}},
    {"the file changed, not the reminder", {"u=R1"}, {"u=R1"}, {"u=R1!"}, {}, {"u=R1@u.ics+"}},
    {"the file was renamed", {"u=R1"}, {"u=R1"}, {"u=R1@new.ics"}, {}, {"u=R1@new.ics"}},
    {"deleted here, changed there: the change wins",
     {},
     {"u=R1"},
     {"u=R3!"},
     {"here add u=R3"},
     {"u=R3@u.ics+"}},
    {"changed here, deleted there: the change wins",
     {"u=R2"},
     {"u=R1@old.ics"},
     {},
     {"there add u=R2 @old.ics"},
     {}},
    {"deleted on both sides", {}, {"u=R1"}, {}, {}, {}},
    {"new on both sides alike, under two UIDs: one reminder, the vdir's UID",
     {"mine=R1", "other=R5"},
     {},
     {"theirs=R1@t.ics!"},
     {"here replace theirs=R1 was mine", "there add other=R5"},
     {"theirs=R1@t.ics+"}},
    {"new on both sides under one UID, each otherwise: both kept",
     {"u=R1"},
     {},
     {"u=R2!"},
     {"here replace u=R2", "here add c1=R1", "there add c1=R1"},
     {"u=R2@u.ics+"},
     {"u: R2/R1 c1"}},
    {"two equal new reminders here, one equal new item there: paired count for count",
     {"a=R1", "b=R1"},
     {},
     {"t=R1@t.ics!"},
     {"here replace t=R1 was a", "there add b=R1"},
     {"t=R1@t.ics+"}},
    {"a file left alone keeps what the last sync knew",
     {"u=R2"},
     {"u=R1@odd.ics"},
     {"held:odd.ics"},
     {},
     {"u=R1@odd.ics"}},
    {"no file is written for the UID of a file left alone", {"u=R1"}, {}, {"held uid:u"}, {}, {}},
    {"a reminder file beside a file left alone of its UID is left alone too",
     {"u=R2"},
     {"u=R1"},
     {"u=R1", "held uid:u"},
     {"duplicate @u.ics"},
     {"u=R1@u.ics"}},
    {"a past one-time item new to this side is history, not taken in",
     {},
     {},
     {"p=Ppast!"},
     {"history p @p.ics"},
     {}},
    {"a past one-time item this side holds already is paired, not written again",
     {"u=Ppast"},
     {},
     {"u=Ppast!"},
     {},
     {"u=Ppast@u.ics+"}},
    {"a past one-time item the last sync knew stays paired: deleted here, so there",
     {},
     {"u=Ppast"},
     {"u=Ppast"},
     {"there remove u @u.ics"},
     {}},
    {"a past one-time item the last sync knew stays paired: changed here, so there",
     {"u=R2"},
     {"u=Ppast"},
     {"u=Ppast"},
     {"there replace u=R2 @u.ics"},
     {}},
    {"a past one-time item the last sync knew stays paired: changed there, so here",
     {"u=Ppast"},
     {"u=Ppast"},
     {"u=R2!"},
     {"here replace u=R2"},
     {"u=R2@u.ics+"}},
    {"a past item new there and the same new reminder here are one",
     {"mine=Ppast"},
     {},
     {"theirs=Ppast!"},
     {"here replace theirs=Ppast was mine"},
     {"theirs=Ppast@theirs.ics+"}},
    {"a passed reminder removed at start-up goes from the vdir, uncounted",
     {},
     {"u=Xpassed"},
     {"u=Xpassed"},
     {"there remove u @u.ics passed"},
     {}},
    {"an item that has passed there goes from both sides",
     {"u=R1"},
     {"u=R1"},
     {"u=passed!"},
     {"here remove u passed", "there remove u @u.ics passed"},
     {}},
    {"a passed item without a reminder goes",
     {},
     {},
     {"u=passed!"},
     {"there remove u @u.ics passed"},
     {}},
    {"a change here replaces a passed item",
     {"u=R2"},
     {"u=R1"},
     {"u=passed!"},
     {"there replace u=R2 @u.ics"},
     {}},
    {"two files of one UID: the one the last sync knew, the other left alone",
     {"u=R1"},
     {"u=R1@b.ics"},
     {"u=R1@a.ics!", "u=R1@b.ics"},
     {"duplicate @a.ics"},
     {"u=R1@b.ics"}},
};

std::vector<std::string> conflictsOf(const SyncPlan& p) {
  std::vector<std::string> out;
  for (const auto& c : p.conflicts)
    out.push_back(c.uid + ": " + c.there + "/" + c.here +
                  (c.copyUid.empty() ? "" : " " + c.copyUid));
  return out;
}

// New identities, numbered: c1, c2...
std::function<std::string()> numbered() {
  return [n = 0]() mutable { return "c" + std::to_string(++n); };
}

SyncPlan planOf(const Case& c, int capacity = 1000) {
  return syncing::planSync(here(c), last(c), there(c), capacity, numbered());
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class SyncPlanTest : public ::testing::TestWithParam<Case> {};

TEST_P(SyncPlanTest, DoesWhatTheJourneyAsks) {
  const Case& c = GetParam();
  const SyncPlan plan = planOf(c);
  EXPECT_EQ(stepsOf(plan), c.steps);
  EXPECT_EQ(stateOf(plan), c.state);
  EXPECT_EQ(conflictsOf(plan), c.conflicts);
}

INSTANTIATE_TEST_SUITE_P(Journeys, SyncPlanTest, ::testing::ValuesIn(cases), [](const auto& info) {
  std::string name;
  for (char ch : std::string(info.param.name))
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  return name;
});

TEST(SyncPlanConflict, WhereTheTableIsFullTheVdirsVersionWinsAlone) {
  const Case c{"", {"u=R2", "v=R5"}, {"u=R1", "v=R5"}, {"u=R3!", "v=R5"}, {}, {}};
  const SyncPlan full = planOf(c, 2);
  EXPECT_EQ(stepsOf(full), (std::vector<std::string>{"here replace u=R3"}));
  EXPECT_EQ(conflictsOf(full), (std::vector<std::string>{"u: R3/R2"}));
  EXPECT_EQ(conflictsOf(planOf(c, 3)), (std::vector<std::string>{"u: R3/R2 c1"}));
}

TEST(SyncPlanCounts, CountEachSideAndTheGuardLeavesPassedOnesAside) {
  Case c{"",
         {"a=R1", "b=R2", "n=R9"},
         {"a=R1", "b=R2", "c=R3", "d=Xpassed", "e=R5"},
         {"a=R1x!", "b=R2", "d=Xpassed", "e=R5", "p=R7!"},
         {},
         {}};
  const SyncPlan plan = planOf(c);
  EXPECT_EQ(plan.intoFile.added, 1);    // p
  EXPECT_EQ(plan.intoFile.changed, 1);  // a
  EXPECT_EQ(plan.intoFile.removed, 0);
  EXPECT_EQ(plan.intoVdir.added, 1);    // n
  EXPECT_EQ(plan.intoVdir.removed, 2);  // d (passed) and e
  EXPECT_FALSE(syncing::tooManyRemovals(plan, 3, 5));
}

syncing::LocalStep removal() { return {Change::remove, "h", {}, {}}; }

struct GuardCase {
  int removedHere, removedThere, here, there;
  bool refused;
};

TEST(SyncPlanGuard, RefusesToRemoveMoreThanHalfOfEitherSide) {
  const GuardCase cases[] = {
      {2, 0, 4, 4, false}, {3, 0, 4, 4, true}, {0, 2, 4, 4, false},
      {0, 3, 4, 4, true},  {1, 0, 1, 1, true}, {0, 0, 0, 0, false},
  };
  for (const auto& g : cases) {
    SyncPlan plan;
    for (int i = 0; i < g.removedHere; ++i) plan.local.push_back(removal());
    for (int i = 0; i < g.removedThere; ++i) plan.vdir.push_back({Change::remove, "t", {}, {}, {}});
    for (int i = 0; i < 5; ++i) plan.vdir.push_back({Change::remove, "x", {}, {}, {}, true});
    EXPECT_EQ(syncing::tooManyRemovals(plan, g.here, g.there).has_value(), g.refused)
        << g.removedHere << " " << g.removedThere;
  }
  SyncPlan emptied;
  for (int i = 0; i < 3; ++i) emptied.local.push_back(removal());
  const auto tooMany = syncing::tooManyRemovals(emptied, 4, 0);
  ASSERT_TRUE(tooMany);
  EXPECT_TRUE(tooMany->here);
  EXPECT_EQ(tooMany->removed, 3);
  EXPECT_EQ(tooMany->of, 4);
  SyncPlan there;
  for (int i = 0; i < 3; ++i) there.vdir.push_back({Change::remove, "t", {}, {}, {}});
  EXPECT_FALSE(syncing::tooManyRemovals(there, 4, 4)->here);
}

}  // namespace
