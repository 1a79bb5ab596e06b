// The data file's history: --undo steps back past the start-up updates of
// later days, --undo again further, --redo forward; every version knows
// what made it, and an undo brings back the same identities.
#include "store/history.h"

#include <functional>

#include "cli/undo.h"
#include "screens/record_chooser.h"
#include "store/history_file.h"
#include "store/sort.h"
#include "store/versions.h"
#include "test_support.h"

namespace {

// Today is 03-01-1997: the trash is collected every Monday from the 3rd.
const std::string trash = "19970303TrashW000";
const std::string dentist = "19970307DentistO005";
const std::string rent = "19970315RentM010";
const Records start = {trash, dentist, rent};

std::string& historyFile() { return mem::state().files["reminder.dat.history"]; }

class HistoryTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    file() = fileOf(start);
    store::loadRecords(reminders);
  }

  // The day's start of the menu, quit at once: the start-up update saves.
  void startOn(const std::string& day) {
    mem::state().today = day;
    mem::pushKey("q");
    runUntilEnd([] { shell::runProgram(commandLineOf("")); });
  }
  void deleteNumber(int n) {
    push({std::to_string(n), keys::f10});
    runUntilEnd([this] { screens::deleteReminder(reminders); });
  }
  void add(const std::string& record, store::SaveCause cause = store::SaveCause::formAdd) {
    store::loadRecords(reminders);
    reminders.table.add(record);
    store::sortByDate(reminders.table);
    store::saveRecords(reminders, cause);
  }
  static int command(cli::Command c) {
    mem::state().standardOutput.clear();
    cli::Options options;
    options.command = c;
    return runUntilEnd([&] { shell::runProgram(options); });
  }
  static std::vector<std::string> listing() {
    command(cli::Command::history);
    std::vector<std::string> lines;
    const std::string& out = mem::state().standardOutput;
    for (std::size_t at = 0, lf; (lf = out.find('\n', at)) != std::string::npos; at = lf + 1)
      lines.push_back(out.substr(at, lf - at));
    return lines;
  }
};

// A new user deleted the dentist, started the program the next days (each
// start-up update saved), and --undo brought back only an update.
TEST_F(HistoryTest, UndoStepsBackPastTheUpdatesOfLaterDaysAndRedoForward) {
  const auto identities = identitiesIn(reminders.table);
  deleteNumber(2);
  for (const char* day : {"03-04-1997", "03-11-1997", "03-18-1997"}) startOn(day);
  EXPECT_EQ(file(), fileOf({"19970324TrashW000", "19970415RentM010"}));

  EXPECT_EQ(command(cli::Command::undo), 0);
  EXPECT_EQ(mem::state().standardOutput,
            "kalendrix: reminder.dat is back as it was before the change of 1997-03-01 12:00 "
            "(form, delete: deleted: 1997-03-07 Dentist), with 3 reminders; --undo again goes "
            "further back, --redo brings the change back\n");
  EXPECT_EQ(file(), fileOf(start)) << "the version the delete replaced; the next start steps it";
  EXPECT_EQ(onFile(), identities) << "with the same identities";
  EXPECT_EQ(command(cli::Command::undo), statusOf(shell::Exit::fileFailure)) << "none before";
  EXPECT_EQ(file(), fileOf(start));

  EXPECT_EQ(command(cli::Command::redo), 0);
  EXPECT_EQ(file(), fileOf({"19970324TrashW000", "19970415RentM010"}));
  EXPECT_EQ(command(cli::Command::redo), statusOf(shell::Exit::fileFailure));
  EXPECT_EQ(command(cli::Command::undo), 0);
  EXPECT_EQ(file(), fileOf(start)) << "undo after redo steps over the same change";
  startOn("03-19-1997");
  EXPECT_EQ(command(cli::Command::redo), 0) << "a start-up update between leaves the redo";
  EXPECT_EQ(file(), fileOf({"19970324TrashW000", "19970415RentM010"}));
}

struct NewDayCase {
  const char* name;
  std::function<int()> run;  // on the new day; its status
};

// Moving dates forward on a new day is a start-up update whichever command
// meets the day first: merged with the updates before it, never an undo
// step, and never in the way of --redo.
TEST_F(HistoryTest, ANewDaysUpdateByAnyCommandLeavesTheRedoAndMergesWithTheOthers) {
  const NewDayCase cases[] = {
      {"the menu",
       [this] {
         startOn(mem::state().today);
         return 0;
       }},
      {"an import of nothing new",
       [] {
         mem::state().files["in.ics"] = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n";
         return runUntilEnd(
             [] { shell::runProgram(optionsFor(cli::Command::importIcs, "in.ics")); });
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    SetUp();
    deleteNumber(2);
    ASSERT_EQ(command(cli::Command::undo), 0);
    for (const char* day : {"03-04-1997", "03-11-1997"}) {
      mem::state().today = day;
      EXPECT_EQ(c.run(), 0);
    }
    EXPECT_EQ(file(), fileOf({dentist, rent, "19970317TrashW000"}));
    const auto lines = listing();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines[0].find("\tstart-up update\t"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("\t--undo\t"), std::string::npos) << "the two days' updates are one";
    EXPECT_EQ(command(cli::Command::redo), 0);
    EXPECT_EQ(file(), fileOf({trash, rent}));
  }
}

TEST_F(HistoryTest, EachVersionSaysWhenWhatMadeItAndWhatChangedNewestFirst) {
  add("19970601ChoirW002");
  add("19970602SyncedO000", store::SaveCause::sync);
  store::loadRecords(reminders);
  reminders.table[0].record = "19970303TrashB001";
  store::saveRecords(reminders, store::SaveCause::formEdit);
  deleteNumber(2);
  mem::state().timeOfDay = 13 * 3600 + 5 * 60;
  startOn("03-04-1997");
  EXPECT_EQ(command(cli::Command::undo), 0);
  EXPECT_EQ(listing(), (std::vector<std::string>{
                           "1997-03-04 13:05\t--undo\tadded: 1997-03-07 Dentist; changed: "
                           "1997-03-03 Trash (was 1997-03-17)",
                           "1997-03-04 13:05\tstart-up update\tchanged: 1997-03-17 Trash (was "
                           "1997-03-03)",
                           "1997-03-01 12:00\tform, delete\tdeleted: 1997-03-07 Dentist",
                           "1997-03-01 12:00\tform, edit\tchanged: 1997-03-03 Trash (was type W, "
                           "lead days 0)",
                           "1997-03-01 12:00\t--sync\tadded: 1997-06-02 Synced",
                           "1997-03-01 12:00\tform, add\tadded: 1997-06-01 Choir",
                           "1997-03-01 12:00\tfound on file\t3 reminders",
                       }));
}

TEST_F(HistoryTest, AMonthOfDailyStartsKeepsTheLastChangeAndTheHistoryStaysShort) {
  deleteNumber(2);
  for (int day = 2; day <= 31; ++day)
    startOn("03-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "-1997");
  EXPECT_EQ(command(cli::Command::undo), 0);
  EXPECT_EQ(file(), fileOf(start));
  for (int n = 0; n < 12; ++n)
    add("1997060" + std::to_string(n % 9 + 1) + "AddO00" + std::to_string(n % 10));
  EXPECT_EQ(listing().size(), store::historyLength);
  for (std::size_t n = 0; n + 1 < store::historyLength; ++n)
    EXPECT_EQ(command(cli::Command::undo), 0) << n;
  EXPECT_EQ(command(cli::Command::undo), statusOf(shell::Exit::fileFailure))
      << "the oldest kept has nothing before it";
}

// What a sync replaces or deletes comes back with --undo, identities and all.
TEST_F(HistoryTest, ASyncsChangesAreUndoneLikeAnyOther) {
  const auto before = identitiesIn(reminders.table);
  reminders.table.removeAt(1);
  reminders.table[0].record = "19970303TrashW001";
  reminders.table.add(store::Reminder{"19970601FromThePhoneO000", "phone-7@example.com"});
  store::saveRecords(reminders, store::SaveCause::sync);
  EXPECT_EQ(listing()[0],
            "1997-03-01 12:00\t--sync\tadded: 1997-06-01 FromThePhone; changed: "
            "1997-03-03 Trash (was lead days 0); deleted: 1997-03-07 "
            "Dentist");
  EXPECT_EQ(command(cli::Command::undo), 0);
  EXPECT_EQ(onFile(), before);
}

struct ChangedCase {
  std::string before, after, words;
};

TEST(HistoryWords, AChangedReminderNamesOnlyWhatChanged) {
  const ChangedCase cases[] = {
      {"20270107DentistA010", "20270107DentistA005", "2027-01-07 Dentist (was lead days 10)"},
      {"20270107DentistA010", "20270107DentistM010", "2027-01-07 Dentist (was type A)"},
      {"20270107DentistA010", "20270107DentistO000",
       "2027-01-07 Dentist (was type A, lead days 10)"},
      {"20270107TrashW000", "20270114TrashW000", "2027-01-14 Trash (was 2027-01-07)"},
      {"20270107Dentist at nineO030", "20270107Dentist at tenO030",
       "2027-01-07 Dentist at ten (was Dentist at nine)"},
      {"20270107TrashW000", "20270108BinsW000", "2027-01-08 Bins (was 2027-01-07 Trash)"},
      {"20270107TrashW000", "20270108TrashW002", "2027-01-08 Trash (was 2027-01-07, lead days 0)"},
      {"20270107Caf\x82O000", "20270107Caf\x82X000", "2027-01-07 Caf\u00e9 (was type O)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words);
    store::History history(2);
    history[0].lines = {"u@x\t" + c.after + "\n", 1};
    history[1].lines = {"u@x\t" + c.before + "\n", 1};
    EXPECT_EQ(store::changeWords(history, 0), "changed: " + c.words);
  }
}

struct OutsideCase {
  const char* name;
  std::function<void()> change;
  std::string undone;  // the file after --undo
};

TEST_F(HistoryTest, WhatHappenedOutsideTheProgramIsAVersionTooAndCanBeUndone) {
  const OutsideCase cases[] = {
      {"a hand edit",
       [] {
         file() = fileOf({trash, rent});
       },
       fileOf(start)},
      {"a damaged file", [] { file() = "3\r\n\"19970303TrashW000\"\r\n"; }, fileOf(start)},
      {"a deleted file", [] { mem::state().files.erase("reminder.dat"); }, fileOf(start)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    SetUp();
    startOn("03-01-1997");  // nothing to update: no save, no history yet
    add("19970601ChoirW002");
    c.change();
    EXPECT_EQ(command(cli::Command::undo), 0) << mem::state().standardOutput;
    EXPECT_EQ(file(), fileOf({trash, dentist, rent, "19970601ChoirW002"}));
    if (std::string(c.name) == "a hand edit") {
      EXPECT_NE(listing()[1].find("found on file\tdeleted: 1997-03-07 Dentist, 1997-06-01 Choir"),
                std::string::npos)
          << listing()[1];
    }
    EXPECT_EQ(command(cli::Command::undo), 0);
    EXPECT_EQ(file(), c.undone);
  }
}

TEST_F(HistoryTest, ASaveThatNeverReachedTheDataFileIsNoVersion) {
  add("19970601ChoirW002");
  mem::state().failReplaceNumber = mem::state().replaceCount + 1;
  store::loadRecords(reminders);
  reminders.table.removeAt(0);
  EXPECT_EQ(runUntilEnd([this] { store::saveRecords(reminders, store::SaveCause::formEdit); }),
            statusOf(shell::Exit::fileFailure));
  const auto lines = listing();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("form, add"), std::string::npos) << lines[0];
  EXPECT_EQ(command(cli::Command::undo), 0);
  EXPECT_EQ(file(), fileOf(start));
}

// One entry of the file: its lines, then the digest of its bytes.
std::string entry(const std::string& lines) {
  return lines + "end " + store::entryDigest(lines) + "\n";
}

// The first version whole, and each one after it as what changed: here
// one line placed fourth.
TEST_F(HistoryTest, TheHistoryFileHoldsEveryVersionWithItsIdentities) {
  add("19970601ChoirW002", store::SaveCause::add);
  const auto ids = onFile();
  std::string first = "version 1 857217600 found 0 3 0\n";
  for (const auto& [record, uid] : ids)
    if (record != "19970601ChoirW002") first += uid + "\t" + record + "\n";
  const std::string second =
      "change 2 857217600 add 0 4 0 0 1\n3\t" + ids[3].second + "\t" + ids[3].first + "\n";
  EXPECT_EQ(historyFile(), "KALENDRIX history 2\n" + entry(first) + entry(second));
  EXPECT_EQ(file(), fileOf({trash, dentist, rent, "19970601ChoirW002"})) << "the data file as ever";
  deleteNumber(2);
  const std::string third = "change 3 857217600 form-delete 0 3 0 1 0\n1\n";
  EXPECT_EQ(historyFile(), "KALENDRIX history 2\n" + entry(first) + entry(second) + entry(third))
      << "added to";
}

// What earlier programs wrote, every version whole, is read as it stands;
// the next save writes it anew in the changes' layout.
TEST_F(HistoryTest, AHistoryOfEveryVersionWholeIsReadAndWrittenAnewAtTheNextSave) {
  const std::string earlier = "KALENDRIX history 1\nversion 2 857217600 add 0 2\nu1\t" + trash +
                              "\nu2\t" + dentist + "\nversion 1 857217600 found 0 1\nu1\t" + trash +
                              "\n";
  file() = fileOf({trash, dentist});
  historyFile() = earlier;
  EXPECT_EQ(listing(), (std::vector<std::string>{
                           "1997-03-01 12:00\t--add\tadded: 1997-03-07 Dentist",
                           "1997-03-01 12:00\tfound on file\t1 reminder",
                       }));
  EXPECT_EQ(onFile(),
            (std::vector<std::pair<std::string, std::string>>{{trash, "u1"}, {dentist, "u2"}}))
      << "its identities";
  EXPECT_EQ(historyFile(), earlier) << "read only";
  EXPECT_EQ(command(cli::Command::undo), 0);
  EXPECT_EQ(file(), fileOf({trash}));
  EXPECT_EQ(historyFile().rfind("KALENDRIX history 2\n", 0), 0u);
  EXPECT_EQ(listing().size(), 3u);
}

struct DamagedHistoryCase {
  const char* name;
  std::string bytes;
  const char* problem;
};

TEST_F(HistoryTest, AHistoryThatCannotBeReadIsSetAsideAndBegunAnew) {
  const DamagedHistoryCase cases[] = {
      {"another head", "KALENDRIX history 9\n", "line 1: it does not begin"},
      {"no version line", "KALENDRIX history 1\nversion x\n", "line 2: no \"version\" line"},
      {"a short version", "KALENDRIX history 1\nversion 1 0 found 0 2\nu\t" + trash + "\n",
       "line 4: no UID, a tab and a record"},
      {"an unknown cause", "KALENDRIX history 1\nversion 1 0 magic 0 0\n", "line 2: no"},
      {"a bad record", "KALENDRIX history 1\nversion 1 0 found 0 1\nu\tnot a record\n",
       "line 3: no UID"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    SetUp();
    historyFile() = c.bytes;
    add("19970601ChoirW002");
    ASSERT_EQ(mem::state().told.size(), 1u);
    EXPECT_NE(mem::state().told[0].find("reminder.dat.history " + std::string(c.problem)),
              std::string::npos)
        << mem::state().told[0];
    EXPECT_EQ(listing().size(), 2u) << "begun anew: the file found, and the add";
  }
}

// A kill while a save added to the history, or a byte gone bad in its
// last entry: that entry is set aside, said once, the versions before it
// stay, and the next save writes after them.
TEST_F(HistoryTest, ADamagedTailOfTheHistoryIsSetAsideAndTheRestKept) {
  add("19970601ChoirW002");
  const std::string sound = historyFile();
  add("19970602AgainO000");
  const std::string tail = historyFile().substr(sound.size());
  const std::string damagedTails[] = {tail.substr(0, tail.size() / 2),
                                      tail.substr(0, tail.size() - 3) + "x\n"};
  for (const auto& damaged : damagedTails) {
    SCOPED_TRACE(damaged);
    historyFile() = sound + damaged;
    mem::state().told.clear();
    file() = fileOf({trash, dentist, rent, "19970601ChoirW002"});
    EXPECT_EQ(listing().size(), 2u) << "the found version and the first add";
    ASSERT_EQ(mem::state().told.size(), 1u);
    EXPECT_NE(mem::state().told[0].find("reminder.dat.history line "), std::string::npos);
    EXPECT_NE(mem::state().told[0].find("; the versions from there on are set aside, and the 2 "
                                        "before it kept"),
              std::string::npos)
        << mem::state().told[0];
    add("19970603ThirdO000");
    EXPECT_EQ(historyFile().compare(0, sound.size(), sound), 0);
    EXPECT_EQ(store::parseHistoryFile(historyFile()).problem, "") << "the damaged bytes gone";
    EXPECT_EQ(listing().size(), 3u);
  }
}

// Another user's files beside the data file in a shared directory: a
// planted history is not read (its versions would go into the data file),
// and a planted .prev stopped every save.
TEST_F(HistoryTest, AnotherUsersFilesBesideTheDataFileStopNoSaveAndNoUndo) {
  const std::string planted =
      "KALENDRIX history 1\nversion 9 0 found 0 1\nu\t19970101PlantedO000\n";
  historyFile() = planted;
  mem::state().files["reminder.dat.prev"] = "planted";
  mem::state().refusedCompanions = {"reminder.dat.history", "reminder.dat.prev"};
  add("19970601ChoirW002");
  add("19970602AgainO000");
  EXPECT_EQ(historyFile(), planted);
  EXPECT_EQ(mem::state().files["reminder.dat.prev"], "planted");
  EXPECT_EQ(mem::state().told,
            (std::vector<std::string>{
                "kalendrix: reminder.dat.history is another user's file; the earlier versions "
                "for --undo are kept in /home/user/.local/state/kalendrix/reminder.dat.history "
                "instead",
                "kalendrix: reminder.dat.prev is another user's file, which a save does not "
                "replace; the version each save replaces is kept in the history instead "
                "(kalendrix --undo, --history)"}))
      << "each said once";
  EXPECT_EQ(command(cli::Command::undo), 0);
  EXPECT_EQ(command(cli::Command::undo), 0);
  EXPECT_EQ(file(), fileOf(start));
}

}  // namespace
