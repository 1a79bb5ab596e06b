// Each reminder keeps one identity for life: through the form, the start-up
// update, the sort, delete, --undo and the import, and through a save that
// ends between its two files, a hand edit and a backup put back.
#include "store/identities.h"

#include <functional>
#include <map>

#include "cli/undo.h"
#include "dates/record_identity.h"
#include "icalendar/calendar_commands.h"
#include "icalendar/ics_export.h"
#include "screens/record_chooser.h"
#include "screens/reminder_form.h"
#include "store/sort.h"
#include "test_support.h"

namespace {

// The in-memory platform's random source counts: the n-th new identity.
std::string newUid(int n) {
  const std::string digits = std::to_string(n);
  return std::string(32 - digits.size(), '0') + digits + "@kalendrix";
}

std::string& identityFile() { return mem::state().files["reminder.dat.uids"]; }

// Today is 03-01-1997: the rent is due again on the 15th.
const std::string rent = "19970115RentM010";
const std::string taxes = "19970305Pay taxesA005";
const std::string dentist = "19970401Dentist at nineO030";
const std::string callBob = "19970501Call Bob, AnnM000";
const std::string dentistAtTen = "19970401Dentist at tenO030";
const Records start = {rent, taxes, dentist, callBob};

class IdentityTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    startWith(start);
    store::saveRecords(reminders, store::SaveCause::formEdit);
  }

  int runForm(const std::function<void()>& command, const Keys& keys) {
    push(keys);
    return runUntilEnd(command);
  }
  int edit(int number, const Keys& keys) {
    Keys all = {std::to_string(number), keys::f10};
    all.insert(all.end(), keys.begin(), keys.end());
    return runForm([this] { screens::editReminder(reminders); }, all);
  }
};

Keys typing(int tabs, const std::string& text) {
  Keys k(static_cast<std::size_t>(tabs), keys::tab);
  for (char c : text) k.emplace_back(1, c);
  k.push_back(keys::f10);
  return k;
}

struct Journey {
  const char* name;
  std::function<void()> act;
  // What the next run finds: each record with the number of the identity
  // it had at the start (1 to 4), or a number past them for a new one.
  std::vector<std::pair<std::string, int>> expected;
};

TEST_F(IdentityTest, EachJourneyKeepsEveryReminderItsIdentity) {
  const Journey journeys[] = {
      {"the form changes the date, and the sort moves it",
       [this] {
         EXPECT_EQ(edit(2, {"0", "6", "0", "1", keys::f10}), -2);
       },
       {{rent, 1}, {dentist, 3}, {callBob, 4}, {"19970601Pay taxesA005", 2}}},
      {"the form changes the event",
       [this] { EXPECT_EQ(edit(3, typing(3, "Dentist at ten")), -2); },
       {{rent, 1}, {taxes, 2}, {dentistAtTen, 3}, {callBob, 4}}},
      {"the form changes the type and the lead days",
       [this] {
         EXPECT_EQ(edit(4, {keys::tab, keys::tab, keys::tab, keys::tab, "w", "7", keys::f10}), -2);
       },
       {{rent, 1}, {taxes, 2}, {dentist, 3}, {"19970501Call Bob, AnnW007", 4}}},
      {"the start-up update steps the rent",
       [this] {
         push({"q"});
         runUntilEnd([] { shell::runProgram(commandLineOf("")); });
       },
       {{taxes, 2}, {"19970315RentM010", 1}, {dentist, 3}, {callBob, 4}}},
      {"an add sorts a new reminder in among them",
       [this] {
         reminders.table.add("19970302NewO000");
         store::sortByDate(reminders.table);
         store::saveRecords(reminders, store::SaveCause::formAdd);
       },
       {{rent, 1}, {"19970302NewO000", 5}, {taxes, 2}, {dentist, 3}, {callBob, 4}}},
      {"delete, which loads the file again",
       [this] {
         EXPECT_EQ(runForm([this] { screens::deleteReminder(reminders); }, {"2", keys::f10}), -2);
         EXPECT_EQ(reminders.table[1].uid, newUid(3));
       },
       {{rent, 1}, {dentist, 3}, {callBob, 4}}},
      {"--undo after an edit",
       [this] {
         edit(3, typing(3, "Dentist at ten"));
         cli::runUndo(reminders);
       },
       {{rent, 1}, {taxes, 2}, {dentist, 3}, {callBob, 4}}},
      {"a save that ends between the identities and the data file",
       [this] {
         mem::state().failReplaceNumber = mem::state().replaceCount + 1;
         EXPECT_EQ(edit(3, typing(3, "Dentist at ten")), statusOf(shell::Exit::fileFailure));
         EXPECT_EQ(file(), fileOf(start));
       },
       {{rent, 1}, {taxes, 2}, {dentist, 3}, {callBob, 4}}},
      {"the same, and the next run saves the edit again",
       [this] {
         mem::state().failReplaceNumber = mem::state().replaceCount + 1;
         edit(3, typing(3, "Dentist at ten"));
         store::Reminders next;
         store::loadRecords(next);
         next.table[2].record = dentistAtTen;
         store::saveRecords(next, store::SaveCause::formEdit);
       },
       {{rent, 1}, {taxes, 2}, {dentistAtTen, 3}, {callBob, 4}}},
      {"a hand edit of one line",
       [this] {
         file() = fileOf({rent, taxes, "19970401Dentist at noonO030", callBob});
       },
       {{rent, 1}, {taxes, 2}, {"19970401Dentist at noonO030", 5}, {callBob, 4}}},
      {"a hand edit that swaps two lines and doubles one",
       [this] {
         file() = fileOf({taxes, rent, taxes, callBob});
       },
       {{taxes, 2}, {rent, 1}, {taxes, 5}, {callBob, 4}}},
      {"a backup from before the last two saves put back",
       [this] {
         edit(3, typing(3, "Dentist at ten"));
         edit(4, {keys::tab, keys::tab, keys::tab, keys::tab, "w", "7", keys::f10});
         file() = fileOf(start);
       },
       // Each found in the history's versions.
       {{rent, 1}, {taxes, 2}, {dentist, 3}, {callBob, 4}}},
      {"a backup put back, with neither history nor identities",
       [this] {
         edit(3, typing(3, "Dentist at ten"));
         file() = fileOf(start);
         mem::state().files.erase("reminder.dat.history");
         mem::state().files.erase("reminder.dat.uids");
       },
       {{rent, 5}, {taxes, 6}, {dentist, 7}, {callBob, 8}}},
  };
  for (const auto& j : journeys) {
    SCOPED_TRACE(j.name);
    mem::reset();
    reminders = store::Reminders();
    SetUp();
    j.act();
    std::vector<std::pair<std::string, std::string>> expected;
    for (const auto& [record, n] : j.expected) expected.emplace_back(record, newUid(n));
    EXPECT_EQ(onFile(), expected);
  }
}

std::string identityFileOf(const Records& current, const Records& replaced) {
  const auto part = [](std::string_view name, const Records& records) {
    std::string out = std::string(name) + " " + std::to_string(records.size()) + "\n";
    for (std::size_t i = 0; i < records.size(); ++i)
      out += newUid(static_cast<int>(i) + 1) + "\t" + records[i] + "\n";
    return out;
  };
  return "KALENDRIX identities 1\n" + part("current", current) + part("replaced", replaced);
}

// The history holds each version's identities and takes each change; the
// identity file is written with the history whole (its first save, and
// every so many after), holding that version and the one it replaced.
TEST_F(IdentityTest, TheIdentityFileIsWrittenWithTheHistoryWhole) {
  EXPECT_EQ(identityFile(), identityFileOf(start, {}));
  EXPECT_EQ(edit(3, typing(3, "Dentist at ten")), -2);
  EXPECT_EQ(identityFile(), identityFileOf(start, {})) << "the change went to the history";
  EXPECT_NE(mem::state().files["reminder.dat.history"].find(newUid(3) + "\t" + dentistAtTen),
            std::string::npos);
  mem::state().files.erase("reminder.dat.history");
  EXPECT_EQ(edit(3, typing(3, "Dentist at nine")), -2);
  EXPECT_EQ(identityFile(),
            identityFileOf({rent, taxes, dentist, callBob}, {rent, taxes, dentistAtTen, callBob}));
  EXPECT_EQ(file(), fileOf(start)) << "the data file's bytes as ever";
}

// A reminder's text goes to a new reminder while the one it was changes
// (as a sync keeps both versions of a conflict): a save stopped before any
// of its files leaves each record on file the identity it had there.
TEST_F(IdentityTest, ASaveStoppedAnywhereLeavesEachRecordItsIdentity) {
  const auto save = [] {
    store::Reminders changed;
    store::loadRecords(changed);
    changed.table[0].record = "19970120Rent, movedM010";
    changed.table.add(store::Reminder{rent, "copy@kalendrix"});
    store::saveRecords(changed, store::SaveCause::sync);
  };
  const auto before = onFile();
  const auto saved = mem::state();
  save();
  const auto after = onFile();
  const int changes = mem::state().fileChanges - saved.fileChanges;
  ASSERT_GE(changes, 2);
  for (int stop = 1; stop <= changes; ++stop) {
    SCOPED_TRACE("stopped at change " + std::to_string(stop));
    mem::state() = saved;
    mem::state().stopAtChange = mem::state().fileChanges + stop;
    EXPECT_THROW(save(), mem::Stopped);
    mem::state().stopAtChange = 0;
    EXPECT_EQ(onFile(), file() == saved.files.at("reminder.dat") ? before : after)
        << identityFile();
  }
}

TEST_F(IdentityTest, AGivenIdentityIsKeptAndOneGivenTwiceOnlyOnce) {
  reminders.table.add(store::Reminder{"19970601FromAPhoneO000", "phone-1@example.com"});
  reminders.table.add(store::Reminder{"19970602AgainO000", "phone-1@example.com"});
  store::saveRecords(reminders, store::SaveCause::sync);
  const auto found = onFile();
  ASSERT_EQ(found.size(), 6u);
  EXPECT_EQ(found[4].second, "phone-1@example.com");
  EXPECT_EQ(found[5].second, newUid(5));
}

struct UidText {
  std::string uid, line;
};

TEST(UidEscape, EveryByteStandsInOneLineAndComesBack) {
  const UidText cases[] = {
      {"plain@example.com", "plain@example.com"},
      {"tab\there", "tab\\there"},
      {"back\\slash", "back\\\\slash"},
      {"lines\r\nend", "lines\\r\\nend"},
      {std::string("nul\0bel\x07"
                   "del\x7f",
                   12),
       "nul\\x00bel\\x07del\\x7f"},
      {"caf\xc3\xa9 \xff", "caf\xc3\xa9 \xff"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store::escapedUid(c.uid), c.line);
    std::string back;
    EXPECT_TRUE(store::unescapeUid(c.line, back));
    EXPECT_EQ(back, c.uid);
  }
  std::string back;
  for (const char* bad : {"end\\", "\\q", "\\x4", "\\xzz", "raw\ttab"})
    EXPECT_FALSE(store::unescapeUid(bad, back)) << bad;
}

struct DamagedCase {
  const char* name;
  std::string bytes;
  const char* problem;
};

TEST_F(IdentityTest, AnIdentityFileThatCannotBeReadCostsOnlyTheIdentitiesAndSaysSo) {
  const std::string one = "KALENDRIX identities 1\ncurrent 1\nu\t" + rent + "\n";
  const DamagedCase cases[] = {
      {"another head", "KALENDRIX 2\n", "line 1: it does not begin"},
      {"a short part", "KALENDRIX identities 1\ncurrent 2\nu\t" + rent + "\n",
       "line 4: it ends before its count"},
      {"no tab", "KALENDRIX identities 1\ncurrent 1\nu " + rent + "\n", "line 3: no UID"},
      {"an empty UID", "KALENDRIX identities 1\ncurrent 1\n\t" + rent + "\n", "line 3: no UID"},
      {"no replaced part", one, "line 4: the \"replaced N\" line is missing"},
      {"more after it", one + "replaced 0\nmore\n", "line 5: there is more"},
      {"no last line end", one + "replaced 0", "line 4: the \"replaced N\" line is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    file() = fileOf(start);
    identityFile() = c.bytes;
    const auto found = onFile();
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].second, newUid(1)) << "a new identity";
    ASSERT_EQ(mem::state().told.size(), 1u);
    EXPECT_NE(mem::state().told[0].find("reminder.dat.uids " + std::string(c.problem)),
              std::string::npos)
        << mem::state().told[0];
  }
}

TEST_F(IdentityTest, AnotherUsersFileBesideTheDataFileIsNeitherReadNorReplaced) {
  const std::string planted =
      "KALENDRIX identities 1\ncurrent 1\nplanted\t" + rent + "\nreplaced 0\n";
  identityFile() = planted;
  mem::state().refusedCompanions.insert("reminder.dat.uids");
  const std::string kept = mem::state().privateCompanionPrefix + "reminder.dat.uids";
  // Without the history, which holds them too, the identity file is all.
  const auto withoutHistory = [] { mem::state().files.erase("reminder.dat.history"); };
  withoutHistory();
  store::loadRecords(reminders);
  EXPECT_EQ(reminders.table[0].uid, newUid(5));
  store::saveRecords(reminders, store::SaveCause::formEdit);
  EXPECT_EQ(identityFile(), planted);
  EXPECT_NE(mem::state().files[kept].find(newUid(5) + "\t" + rent), std::string::npos);
  withoutHistory();
  EXPECT_EQ(onFile()[0].second, newUid(5)) << "found again in the private copy";
  ASSERT_EQ(mem::state().told.size(), 1u) << "said once";
  EXPECT_EQ(mem::state().told[0],
            "kalendrix: reminder.dat.uids is another user's file; the reminders' identities are "
            "kept in " +
                kept + " instead");
  mem::state().refusedCompanions.clear();
  mem::state().files.erase("reminder.dat.uids");
  EXPECT_EQ(onFile()[0].second, newUid(5)) << "the private copy stands in for a missing one";
  store::saveRecords(reminders, store::SaveCause::formEdit);  // the history written whole
  EXPECT_EQ(mem::state().files.count(kept), 0u) << "and goes once the one beside is written";
  EXPECT_EQ(onFile()[0].second, newUid(5));
}

class IdentityCalendars : public IdentityTest {
 protected:
  static int runCommand(cli::Command command, const std::string& calendar) {
    return runUntilEnd([&] { shell::runProgram(optionsFor(command, calendar)); });
  }
  static std::string event(const std::string& uid, const std::string& summary) {
    return "BEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:19970101T000000Z\r\nDTSTART;VALUE=DATE:19970610\r\nSUMMARY:" + summary +
           "\r\nEND:VEVENT\r\n";
  }
};

TEST_F(IdentityCalendars, AnImportedEventKeepsItsUidAndTheExportGivesEachReminderItsOwn) {
  mem::state().files["in.ics"] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" +
                                 event("phone\\;1@example.com", "Choir") +
                                 event(newUid(2), "Taken") + "END:VCALENDAR\r\n";
  EXPECT_EQ(runCommand(cli::Command::importIcs, "in.ics"), 0);
  std::map<std::string, std::string> uidOf;
  for (const auto& [record, uid] : onFile()) uidOf[record] = uid;
  EXPECT_EQ(uidOf["19970610ChoirO000"], "phone;1@example.com");
  EXPECT_NE(uidOf["19970610TakenO000"], newUid(2)) << "the taxes have that one";
  EXPECT_EQ(uidOf[taxes], newUid(2));
  EXPECT_EQ(uidOf["19970315RentM010"], newUid(1)) << "stepped by the import's update";

  EXPECT_EQ(runCommand(cli::Command::exportIcs, "-"), 0);
  const std::string& out = mem::state().standardOutput;
  EXPECT_NE(out.find("UID:phone\\;1@example.com\r\n"), std::string::npos);
  for (int n = 1; n <= 4; ++n) EXPECT_NE(out.find("UID:" + newUid(n) + "\r\n"), std::string::npos);
}

TEST_F(IdentityCalendars, EventsOutOfDateOrderKeepEachItsOwnUid) {
  const auto dated = [](const std::string& uid, const std::string& day, const std::string& what) {
    return "BEGIN:VEVENT\r\nUID:" + uid +
           "\r\nDTSTAMP:19970101T000000Z\r\nDTSTART;VALUE=DATE:" + day + "\r\nSUMMARY:" + what +
           "\r\nEND:VEVENT\r\n";
  };
  mem::state().files["in.ics"] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n" +
                                 dated("late@x", "19971201", "Late") +
                                 dated("early@x", "19970401", "Early") + "END:VCALENDAR\r\n";
  EXPECT_EQ(runCommand(cli::Command::importIcs, "in.ics"), 0);
  std::map<std::string, std::string> uidOf;
  for (const auto& [record, uid] : onFile()) uidOf[record] = uid;
  EXPECT_EQ(uidOf["19971201LateO000"], "late@x");
  EXPECT_EQ(uidOf["19970401EarlyO000"], "early@x");
}

TEST_F(IdentityCalendars, ARecordWithoutAnIdentityOnFileIsExportedUnderItsRecordsUid) {
  file() = fileOf({rent, "19970601NewO000"});
  mem::state().standardOutput.clear();
  EXPECT_EQ(runCommand(cli::Command::exportIcs, "-"), 0);
  const std::string& out = mem::state().standardOutput;
  EXPECT_NE(out.find("UID:" + newUid(1) + "\r\n"), std::string::npos);
  EXPECT_NE(out.find("UID:" + dates::uidStem("19970601NewO000") + "-1@kalendrix\r\n"),
            std::string::npos);
  EXPECT_EQ(mem::state().randomCalls, 4) << "an export makes no identity";
}

struct DamageCase {
  const char* name;
  std::size_t at;  // the byte of the identity file changed, from its end when past it
};

// The identities are in the history too, with each version: a byte of the
// identity file damaged costs none of them, and the next sync neither
// refuses nor makes every item anew.
TEST_F(IdentityTest, AnIdentityFileDamagedInOneByteCostsNoIdentity) {
  const DamageCase cases[] = {{"its head", 3}, {"a UID", 40}, {"a tab", 65}, {"its end", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    SetUp();
    mem::state().environment = {{"HOME", "/home/user"}};
    mem::state().directories.insert("cal");
    cli::Options sync;
    sync.command = cli::Command::sync;
    sync.vdir = "cal";
    ASSERT_EQ(runUntilEnd([&] { shell::runProgram(sync); }), 0) << mem::state().standardError;
    std::map<std::string, std::string> items;
    for (const auto& [path, text] : mem::state().files)
      if (path.starts_with("cal/")) items[path] = text;
    ASSERT_EQ(items.size(), 4u);
    const auto before = onFile();
    std::string& uids = identityFile();
    const std::size_t at = c.at < uids.size() / 2 ? c.at : uids.size() - c.at;
    uids[at] = static_cast<char>(uids[at] ^ 0x04);
    EXPECT_EQ(onFile(), before);
    mem::state().standardOutput.clear();
    ASSERT_EQ(runUntilEnd([&] { shell::runProgram(sync); }), 0) << mem::state().standardError;
    EXPECT_EQ(mem::state().standardOutput,
              "kalendrix: synced reminder.dat with cal: reminder.dat 0 added, 0 changed, 0 "
              "deleted; cal 0 added, 0 changed, 0 deleted; 0 skipped\n");
    std::map<std::string, std::string> after;
    for (const auto& [path, text] : mem::state().files)
      if (path.starts_with("cal/")) after[path] = text;
    EXPECT_EQ(after, items);
  }
}

// A data file from before identities were kept: its exports gave each
// reminder the UID its record makes, and a calendar may have taken them in.
class OldDataFile : public ProgramTest {
 protected:
  // Twice the same reminder, a weekly one the update moves, a passed one
  // it removes; today is 03-01-1997.
  const Records old = {"19970219GymW000", "19970226OldX000", "19970310DentistO005",
                       "19970310DentistO005", "19970401Pay rentM003"};

  // Each exported event's UID, by its place in the calendar.
  static std::vector<std::string> exportedUids() {
    mem::state().standardOutput.clear();
    EXPECT_EQ(runUntilEnd([] { shell::runProgram(optionsFor(cli::Command::exportIcs, "-")); }), 0);
    std::vector<std::string> uids;
    const std::string& out = mem::state().standardOutput;
    for (std::size_t at = 0; (at = out.find("\r\nUID:", at)) != std::string::npos;) {
      at += 6;
      uids.push_back(out.substr(at, out.find("\r\n", at) - at));
    }
    return uids;
  }
};

struct FirstSave {
  const char* name;
  std::function<void()> save;
};

TEST_F(OldDataFile, ItsFirstSaveKeepsTheUidsItsExportsGave) {
  const FirstSave saves[] = {
      {"the menu and Q",
       [] {
         runUntilEnd([] {
           mem::pushKey("q");
           shell::runProgram(commandLineOf(""));
         });
       }},
      {"--add",
       [] {
         cli::Options add = optionsFor(cli::Command::add);
         add.add = {"2027-01-10", "New", std::nullopt, std::nullopt};
         runUntilEnd([&] { shell::runProgram(add); });
       }},
      {"--import-ics",
       [] {
         mem::state().files["in.ics"] =
             "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\n"
             "UID:new@x\r\nDTSTAMP:19970101T000000Z\r\n"
             "DTSTART;VALUE=DATE:19970610\r\nSUMMARY:New\r\n"
             "END:VEVENT\r\nEND:VCALENDAR\r\n";
         runUntilEnd([] { shell::runProgram(optionsFor(cli::Command::importIcs, "in.ics")); });
       }},
  };
  for (const auto& s : saves) {
    SCOPED_TRACE(s.name);
    mem::reset();
    file() = fileOf(old);
    const std::vector<std::string> exported = exportedUids();
    ASSERT_EQ(exported.size(), 4u) << "the passed one is not exported";
    EXPECT_NE(exported[1], exported[2]) << "the same reminder twice, two UIDs";
    s.save();
    ASSERT_EQ(mem::state().files.count("reminder.dat.uids"), 1u) << "it saved";
    std::vector<std::string> kept;
    for (const auto& [record, uid] : onFile())
      if (record.find("New") == std::string::npos) kept.push_back(uid);
    EXPECT_EQ(kept, exported);
    const std::vector<std::string> again = exportedUids();
    EXPECT_EQ(std::vector<std::string>(again.begin(), again.begin() + 4), exported);
  }
}

}  // namespace
