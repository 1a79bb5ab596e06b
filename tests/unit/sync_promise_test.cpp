// What --sync promises at the edges: a UID in one file only, a known item
// paired for life (also once its day has passed), the other calendar's
// properties kept through a change here, identities kept exactly, and
// dates brought forward as a start-up update, never an undo step.
#include <gtest/gtest.h>

#include <string>

#include "store/history.h"
#include "store/history_file.h"
#include "sync/sync_state.h"
#include "sync_fixture.h"

namespace {

using namespace sync_fixture;

class SyncPromise : public SyncCommand {
 protected:
  static int filesWithUid(const std::string& uid) {
    int n = 0;
    for (const auto& [name, text] : vdirFiles())
      for (const auto& u : icalendar::importCalendar(text, "19000101").uids) n += u == uid;
    return n;
  }
  static void loseState() {
    mem::state().files.erase(syncing::syncStatePath("/home/user/reminder.dat", "/home/user/cal"));
  }
  static Ended importing(const std::string& text) {
    mem::state().standardInput = text;
    cli::Options o;
    o.command = cli::Command::importIcs;
    o.calendar = "-";
    return run(o);
  }
};

// An item the sync leaves alone keeps its UID to itself, and a reminder of
// that UID here stays as it is: on a first sync and after a lost state.
TEST_F(SyncPromise, NoFileIsWrittenForTheUidOfAnItemLeftAlone) {
  file() = fileOf({"20260310StandupO000"});
  changeHere([](store::RecordTable& t) { t[0].uid = "standup@phone"; });
  item("standup.ics") = phoneItem("standup@phone", "20260303", "Standup", "RRULE:FREQ=HOURLY\r\n");
  const auto files = vdirFiles();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run == 0 ? "first sync" : "the state lost");
    EXPECT_EQ(sync().status, status(Exit::itemsLeftAlone));  // told of again without a state
    EXPECT_EQ(vdirFiles(), files);
    EXPECT_EQ(here(), (Pairs{{"20260310StandupO000", "standup@phone"}}));
    loseState();
  }
}

// Imported with --import-ics before its day, then passed: a first sync
// pairs the reminder with the phone's item, and from then on a change or
// a removal here reaches the item, and the phone's reach the reminder.
TEST_F(SyncPromise, AKnownItemStaysPairedAfterItsDayHasPassed) {
  const std::string dentist =
      phoneItem("dentist@phone", "20260310", "Dentist", "LOCATION:Main St\r\n");
  ASSERT_EQ(importing(dentist).status, 0);
  mem::state().today = "03-20-2026";
  item("dentist.ics") = dentist;
  Ended e = sync();
  EXPECT_EQ(e.status, 0) << mem::state().standardError;
  EXPECT_EQ(mem::state().standardError, "");
  EXPECT_EQ(vdirFiles().size(), 1u) << "no second file for its UID";
  changeHere([](store::RecordTable& t) { t[0].record = "20260325DentistO000"; });
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(filesWithUid("dentist@phone"), 1);
  EXPECT_NE(item("dentist.ics").find("DTSTART;VALUE=DATE:20260325"), std::string::npos);
  EXPECT_NE(item("dentist.ics").find("LOCATION:Main St"), std::string::npos);
  mem::state().today = "04-02-2026";  // passed again
  item("dentist.ics") = phoneItem("dentist@phone", "20260326", "Dentist, moved");
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(here(), (Pairs{{"20260326Dentist, movedO000", "dentist@phone"}}));
  changeHere([](store::RecordTable& t) { t.clear(); });
  EXPECT_EQ(sync(true).status, 0);
  EXPECT_TRUE(vdirFiles().empty());
}

// A one-time item whose day had passed before this side ever saw it is
// history: told of once, counted afterwards, never taken in.
TEST_F(SyncPromise, APastItemNeverSeenHereIsToldOfOnceAndNotTakenIn) {
  mem::state().today = "03-20-2026";
  item("old.ics") = phoneItem("old@phone", "20260310", "Choir");
  EXPECT_EQ(sync().status, status(Exit::itemsLeftAlone));
  EXPECT_EQ(mem::state().standardError,
            "kalendrix: left alone cal/old.ics: \"Choir\" (2026-03-10) happened once and has "
            "passed\n");
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(mem::state().standardError, "");
  EXPECT_NE(mem::state().standardOutput.find("; 1 skipped"), std::string::npos);
  EXPECT_TRUE(here().empty());
}

TEST_F(SyncPromise, ASyncThatMakesExactlyAThousandRemindersIsAccepted) {
  file() = fileOf(Records(998, "20260401FullO000"));
  item("a.ics") = phoneItem("a@phone", "20260320", "One");
  item("b.ics") = phoneItem("b@phone", "20260321", "Two");
  EXPECT_EQ(sync().status, 0) << mem::state().standardOutput;
  EXPECT_EQ(onFile().table.count(), 1000);
}

// The phone's app breaks the item: the reminder stays, a change here waits
// (its file is never written over), and the item mended is paired again.
TEST_F(SyncPromise, AKnownItemThatStopsBeingICalendarKeepsItsReminder) {
  syncedThree();
  const std::string name = uidOf("Dentist") + ".ics";
  item(name) = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\n";
  EXPECT_EQ(sync().status, status(Exit::itemsLeftAlone));
  EXPECT_EQ(onFile().table.count(), 3);
  changeHere([](store::RecordTable& t) { t[0].record = "20260311DentistO003"; });
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(item(name), "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:x\r\n");
  item(name) = phoneItem(uidOf("Dentist"), "20260310", "Dentist",
                         "BEGIN:VALARM\r\nACTION:DISPLAY\r\n"
                         "TRIGGER:-P3D\r\nEND:VALARM\r\n");
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(here(), there());
  EXPECT_EQ(onFile().table.count(), 3);
}

// The data file changed outside the program (a line added above them):
// two equal reminders still get their own identities, count for count,
// and neither is doubled nor removed.
TEST_F(SyncPromise, EqualRecordsKeepTheirIdentitiesWhenTheFileChangedOutside) {
  file() = fileOf({"20260310DentistO003", "20260310DentistO003", "20260401Book clubO000"});
  ASSERT_EQ(sync().status, 0);
  const Pairs before = here();
  file() = fileOf({"20260305New oneO000", "20260310DentistO003", "20260310DentistO003",
                   "20260401Book clubO000"});
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(vdirFiles().size(), 4u);
  EXPECT_EQ(here(), there());
  for (const auto& pair : before) EXPECT_TRUE(here().count(pair)) << pair.first;
}

TEST_F(SyncPromise, AnImportedUidThatAReminderHasAlreadyGetsANewOne) {
  syncedThree();
  const std::string uid = uidOf("Dentist");
  ASSERT_EQ(importing(phoneItem(uid, "20260318", "Dentist again")).status, 0);
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(filesWithUid(uid), 1);
  EXPECT_EQ(here(), there());
  EXPECT_EQ(vdirFiles().size(), 4u);
}

// A UID of 512 bytes, and one with a TAB in it, are written back exactly:
// a change here keeps the item's own UID line, and a new file holds it as
// the phone gave it.
TEST_F(SyncPromise, AUidIsWrittenBackExactly) {
  for (const std::string& uid : {std::string(512, 'u'), std::string("tab\tin@phone")}) {
    SCOPED_TRACE(uid.substr(0, 12));
    mem::reset();
    SetUp();
    item("p.ics") = phoneItem(uid, "20260320", "Choir");
    ASSERT_EQ(sync().status, 0) << mem::state().standardError;
    EXPECT_EQ(uidOf("Choir"), uid);
    changeHere([](store::RecordTable& t) { t[0].record = "20260321ChoirO000"; });
    EXPECT_EQ(sync().status, 0);
    EXPECT_EQ(filesWithUid(uid), 1);
    mem::state().files.erase(vdir + "/p.ics");  // deleted there, changed here: the change wins
    changeHere([](store::RecordTable& t) { t[0].record = "20260322ChoirO000"; });
    EXPECT_EQ(sync().status, 0);
    EXPECT_EQ(filesWithUid(uid), 1);
    EXPECT_EQ(here(), there());
  }
}

// A weekly 18:30 event with a 15-minute alarm, a description, a place and
// an emoji: its time of day is named when it is taken in, and a change of
// its lead days here changes only its alarm's trigger on the phone, and
// its SEQUENCE, which says it is a new version.
TEST_F(SyncPromise, AChangeHereKeepsWhatThePhoneMade) {
  const std::string made =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\n"
      "UID:yoga@phone\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260304T183000\r\n"
      "DTEND:20260304T193000\r\nRRULE:FREQ=WEEKLY\r\nSUMMARY:Yoga \xF0\x9F\xA7\x98\r\n"
      "DESCRIPTION:Bring the mat\r\nLOCATION:Hall 2\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\n"
      "DESCRIPTION:Yoga\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  file() = fileOf({});
  item("yoga.ics") = made;
  ASSERT_EQ(sync().status, 0);
  EXPECT_EQ(mem::state().standardError,
            "kalendrix: imported \"Yoga ?\" (2026-03-04) without its time of day (18:30)\n");
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(mem::state().standardError, "") << "named once";
  changeHere([](store::RecordTable& t) {
    std::string& r = t[0].record;
    r.replace(r.size() - 3, 3, "002");
  });
  EXPECT_EQ(sync().status, 0);
  std::string expected = made;
  expected.replace(expected.find("TRIGGER:-PT15M"), 14, "TRIGGER:-P2D");
  expected.insert(expected.find("BEGIN:VALARM"), "SEQUENCE:1\r\n");
  EXPECT_EQ(item("yoga.ics"), expected);
}

// --undo after a sync takes that sync back here, and says what the next
// sync then does in the vdir: the reminder a conflict kept goes, the one
// it replaced comes back, the phone's new one goes.
TEST_F(SyncPromise, AnUndoneSyncSaysWhatTheNextSyncDoesThere) {
  syncedThree();
  const std::string uid = uidOf("Dentist");
  item(uid + ".ics") = phoneItem(uid, "20260312", "Dentist there");
  item("p.ics") = phoneItem("p@phone", "20260320", "Choir");
  changeHere([](store::RecordTable& t) { t[0].record = "20260311Dentist hereO003"; });
  ASSERT_EQ(sync().status, 0);
  const Ended undone = undo();
  EXPECT_EQ(undone.status, 0) << undone.message;
  const std::string& out = mem::state().standardOutput;
  EXPECT_NE(out.find("\nkalendrix: the next --sync carries this to the directory it synced with: "
                     "it deletes \"Dentist here\" (2026-03-11), \"Choir\" (2026-03-20) and "
                     "changes back \"Dentist here\" (2026-03-11)\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(mem::state().standardOutput,
            "kalendrix: synced reminder.dat with cal: reminder.dat 0 added, 0 changed, 0 deleted; "
            "cal 0 added, 1 changed, 2 deleted; 0 skipped\n");
  EXPECT_EQ(here(), there());
  EXPECT_EQ(uidOf("Dentist here"), uid);
}

// Where what the next sync deletes there is more than half of the vdir's
// reminders, it stops for that as for an emptied data file: the undo says
// so, and that --force makes it.
TEST_F(SyncPromise, AnUndoneSyncSaysWhenTheNextOneNeedsForce) {
  file() = fileOf({"20260315Pay rentM003"});
  ASSERT_EQ(sync().status, 0);
  item("a.ics") = phoneItem("a@phone", "20260320", "Choir");
  item("b.ics") = phoneItem("b@phone", "20260321", "Dentist");
  ASSERT_EQ(sync().status, 0);
  ASSERT_EQ(undo().status, 0);
  EXPECT_NE(
      mem::state().standardOutput.find(
          "it deletes \"Choir\" (2026-03-20), \"Dentist\" (2026-03-21); those deletions are more "
          "than half of the 3 reminders there, which only --sync --force makes\n"),
      std::string::npos)
      << mem::state().standardOutput;
  EXPECT_EQ(sync().status, status(Exit::syncRefused));
  EXPECT_EQ(sync(true).status, 0);
  EXPECT_EQ(here(), there());
}

TEST_F(SyncPromise, ASyncThatMakesTheDataFileSaysSo) {
  item("p.ics") = phoneItem("p@phone", "20260320", "Choir");
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(mem::state().standardError,
            "kalendrix: made reminder.dat, which was not there, for the reminders of cal "
            "(KALENDRIX_FILE or --file names another data file)\n");
  EXPECT_EQ(onFile().table.count(), 1);
}

// On a new day the dates move forward as a start-up update of their own:
// a sync with nothing else to do writes nothing, and --undo after a sync
// that did takes back the sync alone.
TEST_F(SyncPromise, BringingDatesForwardIsNoUndoStep) {
  file() = fileOf({"20260302Trash outD000", "20260331Pay rentM005"});
  ASSERT_EQ(sync().status, 0);
  const auto files = mem::state().files;
  mem::state().today = "03-05-2026";
  EXPECT_EQ(sync().status, 0);
  EXPECT_EQ(mem::state().files, files) << "no file written";
  item("p.ics") = phoneItem("p@phone", "20260320", "Choir");
  EXPECT_EQ(sync().status, 0);
  const store::HistoryFile read =
      store::parseHistoryFile(mem::state().files["reminder.dat.history"]);
  ASSERT_EQ(read.problem, "");
  const store::History& history = read.history;
  ASSERT_GE(history.size(), 2u);
  EXPECT_EQ(history[0].cause, store::SaveCause::sync);
  EXPECT_EQ(history[1].cause, store::SaveCause::startupUpdate);
  EXPECT_EQ(undo().status, 0);
  EXPECT_EQ(today(), (Records{"20260305Trash outD000", "20260331Pay rentM005"}));
}

}  // namespace
