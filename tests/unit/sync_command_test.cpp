// --sync on the in-memory platform: the journeys of a reminder between the
// data file and the vdir, the items left alone, the refusals, and a run
// stopped before each file change it makes, which the next run finishes.
#include "sync/sync_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "icalendar/ics_export.h"
#include "sync/sync_state.h"
#include "sync_fixture.h"

namespace {

using namespace sync_fixture;

TEST_F(SyncCommand, AFirstSyncWritesEachReminderAsAFileNamedAfterItsUid) {
  file() = fileOf({"20260310DentistO003", "20260331Pay rentM005"});
  const Ended e = sync();
  EXPECT_EQ(e.status, 0) << e.message;
  EXPECT_EQ(mem::state().standardOutput,
            "kalendrix: synced reminder.dat with cal: reminder.dat 0 added, 0 changed, 0 deleted; "
            "cal 2 added, 0 changed, 0 deleted; 0 skipped\n");
  const store::Reminders r = onFile();
  ASSERT_EQ(r.table.count(), 2);
  for (const auto& reminder : r.table) {
    EXPECT_FALSE(reminder.uid.empty());
    EXPECT_EQ(
        item(reminder.uid + ".ics"),
        icalendar::exportCalendar(std::span<const store::Reminder>(&reminder, 1), "20260302"));
  }
  EXPECT_EQ(vdirFiles().size(), 2u);
  const std::string state = syncing::syncStatePath("/home/user/reminder.dat", "/home/user/cal");
  EXPECT_TRUE(mem::state().files.count(state));
  EXPECT_TRUE(mem::state().privateDirectories.count("/home/user/.local/state/kalendrix"));
}

TEST_F(SyncCommand, ASyncWithNothingChangedWritesNoFile) {
  syncedThree();
  const int changes = mem::state().fileChanges;
  const auto files = mem::state().files;
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(mem::state().fileChanges, changes);
  EXPECT_EQ(mem::state().files, files);
  EXPECT_EQ(mem::state().standardOutput,
            "kalendrix: synced reminder.dat with cal: reminder.dat 0 added, 0 changed, 0 deleted; "
            "cal 0 added, 0 changed, 0 deleted; 0 skipped\n");
}

struct Journey {
  const char* name;
  std::function<void()> change;
  Records afterwards;
  const char* counts;  // the summary line's middle
  const char* error = "";
};

TEST_F(SyncCommand, EachChangeOnOneSideBecomesTheSameOnTheOther) {
  const Journey journeys[] = {
      {"the phone adds",
       [] { item("p.ics") = phoneItem("p@phone", "20260320", "Choir"); },
       {"20260310DentistO003", "20260320ChoirO000", "20260331Pay rentM005",
        "20260401Book clubO000"},
       "reminder.dat 1 added, 0 changed, 0 deleted; cal 0 added, 0 changed, 0 deleted"},
      {"the phone edits",
       [] {
         const std::string uid = uidOf("Dentist");
         item(uid + ".ics") = phoneItem(uid, "20260312", "Dentist, Dr Lee");
       },
       {"20260312Dentist, Dr LeeO000", "20260331Pay rentM005", "20260401Book clubO000"},
       "reminder.dat 0 added, 1 changed, 0 deleted; cal 0 added, 0 changed, 0 deleted"},
      {"the phone deletes",
       [] { mem::state().files.erase(vdir + "/" + uidOf("Dentist") + ".ics"); },
       {"20260331Pay rentM005", "20260401Book clubO000"},
       "reminder.dat 0 added, 0 changed, 1 deleted; cal 0 added, 0 changed, 0 deleted"},
      {"the form adds",
       [] { changeHere([](store::RecordTable& t) { t.add("20260305Call AnnO001"); }); },
       {"20260305Call AnnO001", "20260310DentistO003", "20260331Pay rentM005",
        "20260401Book clubO000"},
       "reminder.dat 0 added, 0 changed, 0 deleted; cal 1 added, 0 changed, 0 deleted"},
      {"the form edits",
       [] { changeHere([](store::RecordTable& t) { t[0].record = "20260311DentistO003"; }); },
       {"20260311DentistO003", "20260331Pay rentM005", "20260401Book clubO000"},
       "reminder.dat 0 added, 0 changed, 0 deleted; cal 0 added, 1 changed, 0 deleted"},
      {"the form deletes",
       [] { changeHere([](store::RecordTable& t) { t.removeAt(0); }); },
       {"20260331Pay rentM005", "20260401Book clubO000"},
       "reminder.dat 0 added, 0 changed, 0 deleted; cal 0 added, 0 changed, 1 deleted"},
      {"both change one: both are kept, the vdir's under its UID",
       [] {
         const std::string uid = uidOf("Dentist");
         item(uid + ".ics") = phoneItem(uid, "20260312", "Dentist there");
         changeHere([](store::RecordTable& t) { t[0].record = "20260311Dentist hereO003"; });
       },
       {"20260311Dentist hereO003", "20260312Dentist thereO000", "20260331Pay rentM005",
        "20260401Book clubO000"},
       "reminder.dat 1 added, 1 changed, 0 deleted; cal 1 added, 0 changed, 0 deleted",
       "kalendrix: \"Dentist there\" (2026-03-12) in cal and \"Dentist here\" (2026-03-11) in "
       "reminder.dat were both changed since the last sync: both are kept, the one of "
       "reminder.dat as a reminder of its own\n"},
      {"deleted here, changed there: the change wins",
       [] {
         const std::string uid = uidOf("Dentist");
         item(uid + ".ics") = phoneItem(uid, "20260312", "Dentist there");
         changeHere([](store::RecordTable& t) { t.removeAt(0); });
       },
       {"20260312Dentist thereO000", "20260331Pay rentM005", "20260401Book clubO000"},
       "reminder.dat 1 added, 0 changed, 0 deleted; cal 0 added, 0 changed, 0 deleted"},
  };
  for (const auto& j : journeys) {
    SCOPED_TRACE(j.name);
    mem::reset();
    SetUp();
    syncedThree();
    const std::string uid = uidOf("Dentist");
    j.change();
    const Ended e = sync();
    EXPECT_EQ(e.status, 0) << e.message;
    EXPECT_EQ(
        mem::state().standardOutput,
        std::string("kalendrix: synced reminder.dat with cal: ") + j.counts + "; 0 skipped\n");
    EXPECT_EQ(mem::state().standardError, j.error);
    EXPECT_EQ(today(), j.afterwards);
    EXPECT_EQ(here(), there());
    for (const auto& [record, u] : here()) {
      if (store::eventText(record).starts_with("Dentist") &&
          !store::eventText(record).starts_with("Dentist here")) {
        EXPECT_EQ(u, uid) << "its identity";
      }
    }
    const int changes = mem::state().fileChanges;
    EXPECT_EQ(sync().status, 0);
    EXPECT_EQ(mem::state().fileChanges, changes) << "in step afterwards";
  }
}

TEST_F(SyncCommand, WhereTheTableIsFullTheVdirsVersionWinsAloneAndTheOtherIsInTheHistory) {
  Records full(997, "20260401FullO000");
  full.insert(full.begin(), "20260310DentistO003");
  file() = fileOf(full);
  ASSERT_EQ(sync().status, 0);
  item("p.ics") = phoneItem("p@phone", "20260320", "Choir");
  item("q.ics") = phoneItem("q@phone", "20260321", "Choir too");
  const std::string uid = uidOf("Dentist");
  item(uid + ".ics") = phoneItem(uid, "20260312", "Dentist there");
  changeHere([](store::RecordTable& t) { t[0].record = "20260311Dentist hereO003"; });
  const Ended e = sync();
  EXPECT_EQ(e.status, 0) << e.message;
  EXPECT_EQ(mem::state().standardError,
            "kalendrix: \"Dentist there\" (2026-03-12) in cal and \"Dentist here\" (2026-03-11) in "
            "reminder.dat were both changed since the last sync: the one in cal is kept, as "
            "reminder.dat has no room for both; the other is in its history (kalendrix "
            "--history)\n");
  EXPECT_EQ(onFile().table.count(), 1000) << "exactly full is accepted";
  EXPECT_EQ(here(), there());
  EXPECT_EQ(uidOf("Dentist there"), uid);
  const std::string history = mem::state().files["reminder.dat.history"];
  EXPECT_NE(history.find("Dentist here"), std::string::npos);
}

TEST_F(SyncCommand, ItemsThatAreNoRemindersAreNamedAndNeverWritten) {
  syncedThree();
  item("count.ics") =
      phoneItem("count@phone", "20260303", "Standup", "RRULE:FREQ=WEEKLY;COUNT=5\r\n");
  item("todo.ics") =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VTODO\r\nUID:t@phone\r\n"
      "DTSTAMP:20260101T000000Z\r\nSUMMARY:Milk\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
  item("note.ics") = "hello\n";
  item("fifo.ics") = "";
  mem::state().specialFiles.insert(vdir + "/fifo.ics");
  item("long.ics") = phoneItem(std::string(600, 'u'), "20260320", "Long UID");
  item("displayname") = "Reminders";  // the vdir's metadata: no item
  auto files = vdirFiles();
  {
    const Ended e = sync();
    EXPECT_EQ(e.status, status(Exit::itemsLeftAlone));
    EXPECT_EQ(mem::state().standardError,
              "kalendrix: left alone cal/count.ics: skipped \"Standup\" (2026-03-03): its rule "
              "ends after 5 times\n"
              "kalendrix: left alone cal/fifo.ics: it is no regular file\n"
              "kalendrix: left alone cal/long.ics: its UID is longer than a reminder keeps (512 "
              "bytes)\n"
              "kalendrix: left alone cal/note.ics: it is not iCalendar: it does not begin with "
              "BEGIN:VCALENDAR\n"
              "kalendrix: left alone cal/todo.ics: skipped to-do \"Milk\": only events become "
              "reminders\n");
    EXPECT_NE(mem::state().standardOutput.find("; 5 skipped\n"), std::string::npos);
  }
  // Told once: afterwards only counted, and none of them read again.
  mem::state().itemsRead.clear();
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(mem::state().standardError, "");
  EXPECT_NE(mem::state().standardOutput.find("; 5 skipped\n"), std::string::npos);
  EXPECT_EQ(mem::state().itemsRead, std::vector<std::string>{});
  // A new version is told of again.
  item("count.ics") =
      phoneItem("count@phone", "20260303", "Standup", "RRULE:FREQ=WEEKLY;COUNT=6\r\n");
  EXPECT_EQ(sync().status, status(Exit::itemsLeftAlone));
  EXPECT_EQ(mem::state().standardError,
            "kalendrix: left alone cal/count.ics: skipped \"Standup\" (2026-03-03): its rule "
            "ends after 6 times\n");
  files = vdirFiles();
  // A local change beside them touches none of them.
  changeHere([](store::RecordTable& t) { t.removeAt(0); });
  EXPECT_EQ(sync().status, 0);
  for (const auto& [name, text] : files) {
    if (!name.ends_with("@kalendrix.ics")) {
      EXPECT_EQ(vdirFiles()[name], text) << name;
    }
  }
  EXPECT_EQ(onFile().table.count(), 2);
}

TEST_F(SyncCommand, AnItemPastAnImportsLimitsIsLeftAloneWithStatusTwo) {
  syncedThree();
  std::string nested = "BEGIN:VCALENDAR\r\n";
  for (int i = 0; i < 12; ++i) nested += "BEGIN:X-A\r\n";
  item("deep.ics") = nested + "END:VCALENDAR\r\n";
  item("p.ics") = phoneItem("p@phone", "20260320", "Choir");
  const Ended e = sync();
  EXPECT_EQ(e.status, status(Exit::itemPastLimits));
  EXPECT_NE(mem::state().standardError.find("left alone cal/deep.ics: it is more than an import "
                                            "takes: its components are nested more than 10 deep"),
            std::string::npos)
      << mem::state().standardError;
  EXPECT_EQ(onFile().table.count(), 4) << "the rest is in step";
}

TEST_F(SyncCommand, RemovingMoreThanHalfIsRefusedUnlessForced) {
  syncedThree();
  const auto files = mem::state().files;
  for (const auto& [name, text] : vdirFiles()) mem::state().files.erase(vdir + "/" + name);
  const auto emptied = mem::state().files;
  const int changes = mem::state().fileChanges;
  const Ended e = sync();
  EXPECT_EQ(e.status, status(Exit::syncRefused));
  EXPECT_EQ(e.message,
            "kalendrix: the sync with cal stopped: it would delete 3 of the 3 reminders of "
            "reminder.dat, which are gone from cal (an emptied or wrong directory?); nothing was "
            "synced; --force makes it so");
  EXPECT_EQ(mem::state().fileChanges, changes);
  EXPECT_EQ(mem::state().files, emptied);
  EXPECT_EQ(sync(true).status, 0);
  EXPECT_EQ(file(), fileOf({}));

  // The other way: a data file emptied.
  mem::reset();
  SetUp();
  syncedThree();
  changeHere([](store::RecordTable& t) { t.clear(); });
  const Ended refused = sync();
  EXPECT_EQ(refused.status, status(Exit::syncRefused));
  EXPECT_EQ(refused.message,
            "kalendrix: the sync with cal stopped: it would delete 3 of the 3 reminders in cal, "
            "which are gone from reminder.dat (an emptied file?); nothing was synced; --force "
            "makes it so");
  EXPECT_EQ(vdirFiles().size(), 3u);
  EXPECT_EQ(sync(true).status, 0);
  EXPECT_TRUE(vdirFiles().empty());
}

TEST_F(SyncCommand, MoreThanTheTableHoldsIsRefusedWhole) {
  Records full(999, "20260401FullO000");
  file() = fileOf(full);
  item("a.ics") = phoneItem("a@phone", "20260320", "One");
  item("b.ics") = phoneItem("b@phone", "20260321", "Two");
  const Ended e = sync();
  EXPECT_EQ(e.status, status(Exit::syncRefused));
  EXPECT_EQ(e.message,
            "kalendrix: the sync would make 1001 reminders, more than 1000; nothing was synced");
  EXPECT_EQ(vdirFiles().size(), 2u);
  EXPECT_EQ(file(), fileOf(full));
}

struct RefusalCase {
  const char* name;
  std::function<void()> arrange;
  int status;
  std::string message;
};

TEST_F(SyncCommand, BesideAMenuOrWithoutItsDirectoryNothingIsSynced) {
  const RefusalCase cases[] = {
      {"a menu holds the reminders", [] { mem::state().lockHolder = "4242"; }, status(Exit::inUse),
       "kalendrix: reminder.dat is in use by another kalendrix, process 4242; nothing was synced"},
      {"no directory", [] { mem::state().directories.clear(); }, status(Exit::fileFailure),
       "kalendrix: cannot use the directory cal: No such file or directory; nothing was synced"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    SetUp();
    file() = fileOf({"20260310DentistO003"});
    c.arrange();
    const auto files = mem::state().files;
    const Ended e = sync();
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(mem::state().files, files);
  }
}

TEST_F(SyncCommand, AFileChangedWhileTheSyncRunsIsLeftForTheNextOne) {
  syncedThree();
  const std::string name = uidOf("Dentist") + ".ics";
  changeHere([](store::RecordTable& t) { t[0].record = "20260311Dentist hereO003"; });
  mem::state().beforeChange = [&](const std::string& path) {
    if (path != vdir + "/" + name) return;
    mem::state().beforeChange = {};
    item(name) = phoneItem(uidOf("Dentist"), "20260312", "Dentist meanwhile");
  };
  EXPECT_EQ(sync().status, status(Exit::itemsLeftAlone));
  EXPECT_EQ(mem::state().standardError,
            "kalendrix: left alone cal/" + name + ": it changed while the sync ran\n");
  EXPECT_EQ(mem::state().standardOutput,
            "kalendrix: synced reminder.dat with cal: reminder.dat 0 added, 0 changed, 0 deleted; "
            "cal 0 added, 0 changed, 0 deleted; 1 skipped\n");
  EXPECT_NE(item(name).find("Dentist meanwhile"), std::string::npos);
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(here(), there());
  EXPECT_NE(file().find("Dentist meanwhile"), std::string::npos);
}

TEST_F(SyncCommand, WithoutTheLastStateNothingIsRemoved) {
  syncedThree();
  const std::string state = syncing::syncStatePath("/home/user/reminder.dat", "/home/user/cal");
  mem::state().files[state] = "damaged\n";
  mem::state().files.erase(vdir + "/" + uidOf("Dentist") + ".ics");
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(mem::state().standardError,
            "kalendrix: the state of the last sync (" + state +
                ") cannot be read; this sync matches by UID and removes nothing\n");
  EXPECT_EQ(onFile().table.count(), 3);
  EXPECT_EQ(here(), there()) << "the dentist went back to the vdir";
}

// Each file change the sync makes, in turn, is where the run stops, as a
// SIGKILL would stop it; the next run must finish the job, with the same
// reminders on both sides as a run never stopped, each under one UID.
// The conflict's reminder gets its identity only in the run that makes
// it, which is why the data file is saved before the vdir's files.
TEST_F(SyncCommand, StoppedBeforeAnyFileChangeTheNextRunFinishesTheJob) {
  const std::function<void()> arrangements[] = {
      [] {
        item("p.ics") = phoneItem("p@phone", "20260320", "Choir");
        const std::string pay = uidOf("Pay rent");
        item(pay + ".ics") = phoneItem(pay, "20260330", "Pay rent, earlier");
        changeHere([](store::RecordTable& t) {
          t.removeAt(2);
          t.add("20260305Call AnnO001");
          t[0].record = "20260311DentistO003";
        });
      },
      [] {  // changed on both sides: both kept
        const std::string uid = uidOf("Dentist");
        item(uid + ".ics") = phoneItem(uid, "20260312", "Dentist there");
        changeHere([](store::RecordTable& t) { t[0].record = "20260311Dentist hereO003"; });
      },
  };
  const auto records = [](const Pairs& pairs) {
    std::multiset<std::string> out;
    for (const auto& [record, uid] : pairs) out.insert(record);
    return out;
  };
  for (const auto& arrange : arrangements) {
    mem::reset();
    SetUp();
    syncedThree();
    arrange();
    const auto before = mem::state();
    ASSERT_EQ(sync().status, 0);
    const auto expected = records(here());
    ASSERT_EQ(here(), there());
    const int changes = mem::state().fileChanges - before.fileChanges;
    ASSERT_GT(changes, 2) << mem::state().standardOutput;
    for (int stop = 1; stop <= changes; ++stop) {
      SCOPED_TRACE("stopped at change " + std::to_string(stop));
      mem::state() = before;
      mem::state().stopAtChange = before.fileChanges + stop;
      EXPECT_THROW(sync(), mem::Stopped);
      mem::state().stopAtChange = 0;
      EXPECT_EQ(sync().status, 0);
      EXPECT_EQ(records(here()), expected);
      EXPECT_EQ(here(), there());
      EXPECT_EQ(here().size(), onFile().table.count()) << "a UID twice";
      const int afterwards = mem::state().fileChanges;
      EXPECT_EQ(sync().status, 0);
      EXPECT_EQ(mem::state().fileChanges, afterwards) << "in step";
    }
  }
}

}  // namespace
