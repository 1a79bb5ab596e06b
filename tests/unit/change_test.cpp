// The one locked change of the reminders: what it loads, what it brings
// forward, what the history records of the update and of the caller's
// change, and what it writes (the data file once, or nothing at all).
#include "store/change.h"

#include <algorithm>

#include "dates/rules.h"
#include "store/companions.h"
#include "store/errors.h"
#include "store/versions.h"
#include "test_support.h"

namespace {

// Today is 03-01-1997: the choir's daily reminder of 02-26 is brought
// forward to today.
const std::string choir = "19970226ChoirD000";
const std::string choirToday = "19970301ChoirD000";
const std::string dentist = "19970307DentistO005";
const std::string added = "19970310NewO000";

class ChangeTest : public ProgramTest {
 protected:
  // What made each version, newest first, as --history names it.
  std::vector<std::string> causes() {
    store::Reminders read;
    const std::string text = store::historyText(read);
    std::vector<std::string> out;
    for (std::size_t at = 0, lf; (lf = text.find('\n', at)) != std::string::npos; at = lf + 1) {
      const std::string line = text.substr(at, lf - at);
      const auto tab = line.find('\t');
      out.push_back(line.substr(tab + 1, line.find('\t', tab + 1) - tab - 1));
    }
    return out;
  }
  bool change(store::Held held, store::Made made, bool adds, const store::Progress& progress = {}) {
    const store::ChangeOptions options{
        .cause = store::SaveCause::add, .held = held, .progress = progress};
    return store::changeReminders(reminders, dates::calendarRules, options,
                                  [&](store::Changing& c) {
                                    if (adds) c.table.add(added);
                                    return made;
                                  });
  }
};

struct ChangeCase {
  const char* name;
  Records before;  // on file, and in the table the menu holds
  store::Held held;
  store::Made made;
  bool adds;  // the change adds a reminder
  Records after;
  std::vector<std::string> causes;  // newest first; a file met for the first time is found
  int dataWrites;
};

TEST_F(ChangeTest, TheUpdateAndTheChangeAreTwoVersionsAndTheFileIsWrittenOnce) {
  using store::Held, store::Made;
  const ChangeCase cases[] = {
      {"a change, nothing to bring forward",
       {dentist},
       Held::nothing,
       Made::change,
       true,
       {dentist, added},
       {"--add", "found on file"},
       1},
      {"a change on a new day",
       {choir, dentist},
       Held::nothing,
       Made::change,
       true,
       {choirToday, dentist, added},
       {"--add", "start-up update", "found on file"},
       1},
      {"no change on a new day",
       {choir, dentist},
       Held::nothing,
       Made::noChange,
       false,
       {choirToday, dentist},
       {"start-up update", "found on file"},
       1},
      {"no change, nothing to bring forward",
       {dentist},
       Held::nothing,
       Made::noChange,
       false,
       {dentist},
       {"found on file"},
       0},
      {"nothing to save on a new day",
       {choir, dentist},
       Held::nothing,
       Made::noSave,
       false,
       {choir, dentist},
       {"found on file"},
       0},
      {"the lock held: loaded and brought forward",
       {choir},
       Held::lock,
       Made::change,
       true,
       {choirToday, added},
       {"--add", "start-up update", "found on file"},
       1},
      {"the table held: worked on as it stands",
       {choir},
       Held::table,
       Made::change,
       true,
       {choir, added},
       {"--add", "found on file"},
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    startWith(c.before);
    const bool wrote = change(c.held, c.made, c.adds);
    EXPECT_EQ(file(), fileOf(c.after));
    EXPECT_EQ(wrote, c.dataWrites > 0);
    EXPECT_EQ(mem::state().replaceCount, c.dataWrites);
    if (c.dataWrites == 0) {
      EXPECT_EQ(mem::state().fileChanges, 0) << "not even a companion";
    }
    EXPECT_EQ(causes(), c.causes);
    EXPECT_EQ(mem::state().locksTaken, c.held == Held::nothing ? 1 : 0);
  }
}

TEST_F(ChangeTest, IdentitiesTheLoadGaveAreSavedOnlyWhenTheChangeAsks) {
  file() = fileOf({dentist});
  change(store::Held::nothing, store::Made::noChange, false);
  EXPECT_EQ(mem::state().fileChanges, 0);
  change(store::Held::nothing, store::Made::noChangeButIdentities, false);
  EXPECT_EQ(onFile(), identitiesIn(reminders.table));
  EXPECT_EQ(causes(), (std::vector<std::string>{"start-up update", "found on file"}));
  const int changes = mem::state().fileChanges;
  change(store::Held::nothing, store::Made::noChangeButIdentities, false);
  EXPECT_EQ(mem::state().fileChanges, changes) << "once on file, none are new";
}

TEST_F(ChangeTest, ALockAnotherRunHoldsStopsTheChangeBeforeItReadsAnything) {
  file() = fileOf({choir});
  mem::state().lockHolder = "4242";
  bool called = false;
  const store::ChangeOptions options{.cause = store::SaveCause::add,
                                     .refused = "; nothing was added"};
  const std::string message = endingMessage([&] {
    store::changeReminders(reminders, dates::calendarRules, options, [&](store::Changing&) {
      called = true;
      return store::Made::change;
    });
  });
  EXPECT_EQ(message,
            "kalendrix: reminder.dat is in use by another kalendrix, process 4242; nothing was "
            "added");
  EXPECT_FALSE(called);
  EXPECT_EQ(recordCount(), 0);
  EXPECT_EQ(mem::state().fileChanges, 0);
}

TEST_F(ChangeTest, AChangeThatThrowsLeavesEveryFileAsItWas) {
  file() = fileOf({choir, dentist});
  struct Refused {};
  EXPECT_THROW(store::changeReminders(reminders, dates::calendarRules, {},
                                      [](store::Changing& c) -> store::Made {
                                        c.table.add(added);
                                        throw Refused{};
                                      }),
               Refused);
  EXPECT_EQ(file(), fileOf({choir, dentist}));
  EXPECT_EQ(mem::state().fileChanges, 0);
}

TEST_F(ChangeTest, ProgressGoesThroughEverySlotTheSaveWentThrough) {
  std::vector<std::pair<int, int>> calls;
  const auto note = [&](int i, int n) { calls.emplace_back(i, n); };
  startWith({dentist});
  change(store::Held::table, store::Made::change, true, note);
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}})) << "the new slot too";
  calls.clear();
  const store::ChangeOptions options{
      .cause = store::SaveCause::formDelete, .held = store::Held::table, .progress = note};
  store::changeReminders(reminders, dates::calendarRules, options, [](store::Changing& c) {
    c.table.removeAt(0);
    return store::Made::change;
  });
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}})) << "the emptied one too";
}

// Killed, or the disk full, once the history holds the update and the
// change but before the data file does: the next run finds neither.
TEST_F(ChangeTest, AnUpdateAndAChangeThatNeverReachedTheFileAreNoVersions) {
  mem::state().today = "02-26-1997";
  file() = fileOf({choir, dentist});
  change(store::Held::nothing, store::Made::change, true);
  const auto before = causes();
  mem::state().today = "03-01-1997";
  mem::state().failReplaceNumber = mem::state().replaceCount + 1;
  EXPECT_EQ(runUntilEnd([&] { change(store::Held::nothing, store::Made::change, true); }),
            statusOf(shell::Exit::fileFailure));
  EXPECT_EQ(causes(), before);
}

// Cut short before the data file, a version where one reminder's text went
// to another (as a sync keeps both versions of a conflict) must not give
// the record on file that other's identity: the version on file comes first.
TEST_F(ChangeTest, ASaveCutShortLeavesTheFileItsOwnIdentities) {
  file() = fileOf({dentist, added});
  change(store::Held::nothing, store::Made::noChangeButIdentities, false);
  const auto before = onFile();
  mem::state().failReplaceNumber = mem::state().replaceCount + 1;
  const store::ChangeOptions options{.cause = store::SaveCause::sync};
  EXPECT_EQ(runUntilEnd([&] {
              store::changeReminders(reminders, dates::calendarRules, options,
                                     [](store::Changing& c) {
                                       c.table[0].record = added;
                                       c.table.add(store::Reminder{dentist, "new@x"});
                                       return store::Made::change;
                                     });
            }),
            statusOf(shell::Exit::fileFailure));
  EXPECT_EQ(file(), fileOf({dentist, added}));
  EXPECT_EQ(onFile(), before);
}

TEST_F(ChangeTest, UndoOfAChangeOnANewDayKeepsTheUpdate) {
  file() = fileOf({choir, dentist});
  change(store::Held::nothing, store::Made::change, true);
  store::undoChange(reminders, dates::calendarRules);
  EXPECT_EQ(file(), fileOf({choirToday, dentist}));
}

// A table of 900 reminders with a full history: each save adds its change
// to the history, and the whole history and the identity file are written
// only every so many saves.
class FullHistory : public ChangeTest {
 protected:
  // Each on a day of its own: the sort keeps no order among equal dates.
  void SetUp() override {
    ChangeTest::SetUp();
    added_ = 0;
    Records records;
    for (int i = 0; i < 900; ++i) {
      char date[16];
      std::snprintf(date, sizeof date, "%04d%02d%02d", 2027 + i / 336, i / 28 % 12 + 1, i % 28 + 1);
      records.push_back(date + std::string("Reminder ") + std::to_string(i) +
                        (i % 100 == 0 ? "D000" : "O000"));
    }
    file() = fileOf(records);
    for (std::size_t n = 0; n < 2 * store::historyLength; ++n) addOne();
  }
  void addOne() {
    const store::ChangeOptions options{.cause = store::SaveCause::add};
    store::changeReminders(reminders, dates::calendarRules, options, [this](store::Changing& c) {
      char date[16];
      std::snprintf(date, sizeof date, "2031%02d%02d", added_ / 28 % 12 + 1, added_ % 28 + 1);
      c.table.add(date + std::string("Added ") + std::to_string(++added_) + "O000");
      return store::Made::change;
    });
  }
  static std::string& history() { return mem::state().files["reminder.dat.history"]; }
  static std::size_t entries() {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = history().find("\nend ", at)) != std::string::npos; ++at) ++n;
    return n;
  }
  int added_ = 0;
};

TEST_F(FullHistory, ASaveWritesItsChangeAndFlushesThreeTimes) {
  const std::string before = history(), identities = mem::state().files["reminder.dat.uids"];
  const int fsyncs = mem::state().fsyncs, extended = mem::state().companionExtendCount;
  addOne();
  EXPECT_EQ(mem::state().fsyncs - fsyncs, 3) << "the history, the data file, its directory";
  EXPECT_EQ(mem::state().companionExtendCount - extended, 1);
  EXPECT_EQ(history().compare(0, before.size(), before), 0) << "only added to";
  EXPECT_LT(history().size() - before.size(), 200u);
  EXPECT_EQ(mem::state().files["reminder.dat.uids"], identities) << "the history holds them";
  EXPECT_EQ(onFile(), identitiesIn(reminders.table));
}

TEST_F(FullHistory, EverySoManySavesTheHistoryIsWrittenAnewWithTheIdentities) {
  std::size_t rewrites = 0;
  for (std::size_t n = 0; n < 2 * store::entriesBeforeRewrite; ++n) {
    const std::size_t before = history().size();
    const int fsyncs = mem::state().fsyncs;
    addOne();
    EXPECT_LE(mem::state().fsyncs - fsyncs, 3);
    if (history().size() < before) {
      ++rewrites;
      EXPECT_EQ(mem::state().files["reminder.dat.uids"].find("current 9"), 23u);
    }
  }
  EXPECT_EQ(rewrites, 3u) << "at 30 entries, then every 21 saves";
  EXPECT_EQ(store::readHistory("reminder.dat").size(), store::historyLength);
  for (std::size_t n = 0; n + 1 < store::historyLength; ++n)
    EXPECT_EQ(runUntilEnd([&] { store::undoChange(reminders, dates::calendarRules); }), -2) << n;
  EXPECT_EQ(recordCount(), 900 + added_ - static_cast<int>(store::historyLength) + 1);
}

struct KillCase {
  const char* name;
  bool rewrite;  // the history written whole at this save
  int stopAt;    // the file change the save is killed at, from 1
};

// Killed at any write of a save of an update and a change: the next run
// finds the old version or the new one, with its history and identities.
TEST_F(FullHistory, AKillAtAnyWriteLeavesTheOldOrTheNewVersionWithItsHistory) {
  const KillCase cases[] = {
      {"at the history", false, 1},   {"at the data file", false, 2},
      {"after both", false, 3},       {"at the history, written whole", true, 1},
      {"at the identities", true, 2}, {"at the data file, after both", true, 3},
      {"after all three", true, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    SetUp();
    while (c.rewrite && entries() < store::entriesBeforeRewrite) addOne();
    mem::state().today = "06-01-2027";  // a new day: the daily ones are brought forward
    const std::string oldFile = file();
    const auto oldIdentities = onFile();
    const int countBefore = static_cast<int>(oldIdentities.size());
    mem::state().stopAtChange = mem::state().fileChanges + c.stopAt;
    bool killed = false;
    try {
      addOne();
    } catch (const mem::Stopped&) {
      killed = true;
    }
    mem::state().stopAtChange = 0;
    const int writes = c.rewrite ? 3 : 2;
    EXPECT_EQ(killed, c.stopAt <= writes);
    const bool saved = file() != oldFile;
    EXPECT_EQ(saved, c.stopAt > writes);
    const auto now = onFile();
    if (!saved) {
      EXPECT_EQ(now, oldIdentities);
    } else {
      EXPECT_EQ(now, identitiesIn(reminders.table));
    }
    EXPECT_EQ(causes()[0], "--add") << "the newest version is the one on file";
    EXPECT_EQ(runUntilEnd([&] { store::undoChange(reminders, dates::calendarRules); }), -2);
    EXPECT_EQ(recordCount(), saved ? countBefore : countBefore - 1);
  }
}

}  // namespace
