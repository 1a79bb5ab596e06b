#include "icalendar/calendar_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "icalendar/ics_export.h"
#include "test_support.h"

namespace {

using shell::Exit;
int status(Exit e) { return shell::exitStatus(e); }

struct Ended {
  int status = -1;
  std::string message;
};

class CalendarCommands : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    mem::state().today = "03-01-2025";
  }

  // The command run as the program runs it, to its end.
  static Ended run(cli::Command command, const std::string& calendar) {
    try {
      shell::runProgram(optionsFor(command, calendar));
    } catch (const mem::ProgramEnded& e) {
      return {e.status, e.message};
    }
    return {};
  }
  static Ended exportTo(const std::string& path) { return run(cli::Command::exportIcs, path); }
  static Ended importFrom(const std::string& path) { return run(cli::Command::importIcs, path); }
  static Ended import(const std::string& calendar) {
    mem::state().files["in.ics"] = calendar;
    return importFrom("in.ics");
  }
  static std::string calendarOf(const Records& records) {
    return icalendar::exportCalendar({records.begin(), records.end()}, "20250301");
  }
  // The calendar with an event that has passed added.
  static std::string withPassedEvent(std::string text) {
    return text.insert(text.find("END:VCALENDAR"),
                       "BEGIN:VEVENT\r\nUID:p\r\nDTSTAMP:20250101T000000Z\r\n"
                       "DTSTART;VALUE=DATE:20250101\r\nSUMMARY:gone\r\nEND:VEVENT\r\n");
  }
};

TEST_F(CalendarCommands, ExportReadsTheFileAsItIsAndWritesNothingToIt) {
  file() = fileOf({"20250101RentM000"});
  const Ended e = exportTo("-");
  EXPECT_EQ(e.status, 0);
  // Brought forward in the calendar only.
  EXPECT_EQ(mem::state().standardOutput, calendarOf({"20250301RentM000"}));
  EXPECT_EQ(file(), fileOf({"20250101RentM000"}));
  EXPECT_EQ(mem::state().replaceCount, 0);
  EXPECT_FALSE(mem::state().lockHeld);
}

TEST_F(CalendarCommands, ExportToAFileReplacesItWholeAndReportsAFailure) {
  EXPECT_EQ(exportTo("out.ics").status, 0);
  EXPECT_EQ(mem::state().files["out.ics"], calendarOf({}));
  EXPECT_EQ(mem::state().files.count("reminder.dat"), 0u);  // nothing created
  mem::state().failReplaceNumber = 2;
  const Ended e = exportTo("out.ics");
  EXPECT_EQ(e.status, status(Exit::fileFailure));
  EXPECT_EQ(e.message, "kalendrix: cannot write the calendar to out.ics: No space left on device");
}

TEST_F(CalendarCommands, ImportMergesUpdatesSortsAndSavesOnce) {
  file() = fileOf({"20250101RentM000", "20250320DentistO002"});
  const Ended e = import(calendarOf({"20250310NewO001", "20250201RentM000", "20250310NewO001"}));
  EXPECT_EQ(e.status, 0) << e.message;
  EXPECT_EQ(file(), fileOf({"20250301RentM000", "20250310NewO001", "20250310NewO001",
                            "20250320DentistO002"}));
  EXPECT_EQ(mem::state().replaceCount, 1);
  EXPECT_EQ(mem::state().standardOutput,
            "kalendrix: 2 imported into reminder.dat, 1 already there, 0 skipped\n");
  EXPECT_TRUE(mem::state().standardError.empty());
  EXPECT_EQ(mem::state().staleRemovals, 1);  // under the lock, as start-up tidies
}

TEST_F(CalendarCommands, ImportingTheSameCalendarAgainAddsNothing) {
  const std::string calendar = calendarOf({"20250310NewO001", "20250302TrashW000"});
  EXPECT_EQ(import(calendar).status, 0);
  const std::string once = file();
  mem::state().today = "03-20-2025";  // and later, when both are brought forward
  mem::state().standardOutput.clear();
  EXPECT_EQ(import(calendarOf({"20250316TrashW000"})).status, 0);
  EXPECT_EQ(mem::state().standardOutput,
            "kalendrix: 0 imported into reminder.dat, 1 already there, 0 skipped\n");
  EXPECT_EQ(file(), fileOf({"20250310NewO001", "20250323TrashW000"}));
  mem::state().today = "03-01-2025";
  const int saves = mem::state().replaceCount;
  file() = once;
  EXPECT_EQ(import(calendar).status, 0);
  EXPECT_EQ(file(), once);
  EXPECT_EQ(mem::state().replaceCount, saves);  // nothing new: no save
}

TEST_F(CalendarCommands, SkippedEventsAreNamedAndMakeStatusOne) {
  const Ended e = import(withPassedEvent(calendarOf({"20250310NewO001"})));
  EXPECT_EQ(e.status, status(Exit::eventsSkipped));
  EXPECT_EQ(mem::state().standardError,
            "kalendrix: skipped \"gone\" (2025-01-01): it happened once and has passed\n");
  EXPECT_EQ(mem::state().standardOutput,
            "kalendrix: 1 imported into reminder.dat, 0 already there, 1 skipped\n");
  EXPECT_EQ(file(), fileOf({"20250310NewO001"}));
}

struct OutcomeCase {
  std::string name;
  Records held;
  std::string calendar;
  int status;
  std::string counts;  // of the summary line: imported, already there, skipped
  std::string error;   // standard error
  Records after;
};

// Each imported record is compared with the held ones copy for copy, by its
// decoded text, and the table may fill to its last slot.
TEST_F(CalendarCommands, AddsWhatIsNotHeldCopyForCopyUpToTheLastSlot) {
  Records full(995, "20250401FullO000"), five, filled = full;
  for (int i = 1; i <= 5; ++i) five.push_back("2025041" + std::to_string(i) + "eO000");
  filled.insert(filled.end(), five.begin(), five.end());
  const std::string cafe =
      "20250310Caf\x82 \x81"
      "ber Stra\xE1"
      "eO001";
  const OutcomeCase cases[] = {
      {"to exactly 1,000", full, calendarOf(five), 0, "5 imported, 0 already there, 0 skipped", "",
       filled},
      {"one held, two imported",
       {"20250310NewO001"},
       calendarOf({"20250310NewO001", "20250310NewO001"}),
       0,
       "1 imported, 1 already there, 0 skipped",
       "",
       {"20250310NewO001", "20250310NewO001"}},
      {"two held, one imported",
       {"20250310NewO001", "20250310NewO001"},
       calendarOf({"20250310NewO001"}),
       0,
       "0 imported, 1 already there, 0 skipped",
       "",
       {"20250310NewO001", "20250310NewO001"}},
      {"code page 437, exported and imported again",
       {cafe},
       calendarOf({cafe}),
       0,
       "0 imported, 1 already there, 0 skipped",
       "",
       {cafe}},
      {"code page 437 against the stand-ins of an earlier import",
       {"20250310Cafe uber StrasseO001"},
       calendarOf({cafe}),
       0,
       "0 imported, 1 already there, 0 skipped",
       "",
       {"20250310Cafe uber StrasseO001"}},
      {"code page 437 into an empty file",
       {},
       calendarOf({cafe}),
       0,
       "1 imported, 0 already there, 0 skipped",
       "",
       {cafe}},
      {"the program's own passed reminder",
       {},
       calendarOf({"20250201Passed, keptO000"}),
       0,
       "1 imported, 0 already there, 0 skipped",
       "",
       {"20250201Passed, keptO000"}},
      // What was not kept is said before what was skipped; it is no skip.
      {"a time of day",
       {},
       withPassedEvent(calendarOf({}))
           .insert(calendarOf({}).find("END:VCALENDAR"),
                   "BEGIN:VEVENT\r\nUID:t\r\nDTSTART:20250310T093000\r\nSUMMARY:Caf\xC3\xA9\r\n"
                   "END:VEVENT\r\n"),
       status(Exit::eventsSkipped),
       "1 imported, 0 already there, 1 skipped",
       "kalendrix: imported \"Caf\xC3\xA9\" (2025-03-10) without its time of day (09:30)\n"
       "kalendrix: skipped \"gone\" (2025-01-01): it happened once and has passed\n",
       {"20250310Caf\x82O000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    mem::state().today = "03-01-2025";
    if (!c.held.empty()) file() = fileOf(c.held);
    const Ended e = import(c.calendar);
    EXPECT_EQ(e.status, c.status) << e.message;
    EXPECT_EQ(mem::state().standardOutput, "kalendrix: " + c.counts.substr(0, c.counts.find(',')) +
                                               " into reminder.dat" +
                                               c.counts.substr(c.counts.find(',')) + "\n");
    EXPECT_EQ(mem::state().standardError, c.error);
    EXPECT_EQ(file(), fileOf(c.after));
  }
}

struct FailureCase {
  std::string name;
  std::function<void()> arrange;
  int status;
  std::string message;
};

TEST_F(CalendarCommands, EveryFailureLeavesTheDataFileAsItWas) {
  const std::string calendar = calendarOf({"20250310NewO001"});
  Records full;
  for (int i = 0; i < 995; ++i) full.push_back("20250401FullO000");
  const FailureCase cases[] = {
      {"not a calendar", [] { mem::state().files["in.ics"] = "hello\n"; },
       status(Exit::notICalendar),
       "kalendrix: in.ics is not an iCalendar file: it does not begin with BEGIN:VCALENDAR; "
       "nothing was imported"},
      {"unreadable", [] { mem::state().files.erase("in.ics"); }, status(Exit::fileFailure),
       "kalendrix: cannot read in.ics: No such file or directory"},
      {"locked", [] { mem::state().lockHolder = "4242"; }, status(Exit::inUse),
       "kalendrix: reminder.dat is in use by another kalendrix, process 4242; nothing was "
       "imported"},
      // The calendar is judged before the lock is asked for.
      {"not a calendar, beside a holder",
       [] {
         mem::state().lockHolder = "4242";
         mem::state().files["in.ics"] = "hello\n";
       },
       status(Exit::notICalendar),
       "kalendrix: in.ics is not an iCalendar file: it does not begin with BEGIN:VCALENDAR; "
       "nothing was imported"},
      {"past a limit, beside a holder",
       [] {
         mem::state().lockHolder = "4242";
         std::string nested = "BEGIN:VCALENDAR\r\n";
         for (int i = 0; i < 300'000; ++i) nested += "BEGIN:X-A\r\n";
         for (int i = 0; i < 300'000; ++i) nested += "END:X-A\r\n";
         mem::state().files["in.ics"] = nested + "END:VCALENDAR\r\n";
       },
       status(Exit::calendarTooLarge),
       "kalendrix: in.ics is more than an import takes: its components are nested more than 10 "
       "deep (line 11); nothing was imported"},
      {"full",
       [&] {
         file() = fileOf(full);
         Records six;
         for (int i = 1; i <= 6; ++i) six.push_back("2025041" + std::to_string(i) + "eO000");
         mem::state().files["in.ics"] = calendarOf(six);
       },
       status(Exit::eventsSkipped),
       "kalendrix: importing would make 1001 reminders, more than 1000; reminder.dat has room "
       "for 5 more; nothing was imported"},
      {"cannot save", [] { mem::state().failReplaceNumber = 1; }, 3,
       "kalendrix: cannot write reminder.dat: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    mem::state().today = "03-01-2025";
    file() = fileOf({"20250320DentistO002"});
    mem::state().files["in.ics"] = calendar;
    c.arrange();
    const std::string before = file();
    const Ended e = importFrom("in.ics");
    EXPECT_EQ(e.status, c.status);
    EXPECT_EQ(e.message, c.message);
    EXPECT_EQ(file(), before);
  }
}

TEST_F(CalendarCommands, ImportReadsStandardInputForADash) {
  mem::state().standardInput = calendarOf({"20250310NewO001"});
  const Ended e = importFrom("-");
  EXPECT_EQ(e.status, 0);
  EXPECT_EQ(file(), fileOf({"20250310NewO001"}));
  mem::state().standardInput = "BEGIN:VCALENDAR\r\n";
  EXPECT_EQ(importFrom("-").message,
            "kalendrix: standard input is not an iCalendar file: it ends before END:VCALENDAR: "
            "the file is incomplete; nothing was imported");
}

}  // namespace
