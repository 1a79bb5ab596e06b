#include <optional>
#include <string>
#include <vector>

#include "cli/add.h"
#include "cli/commands.h"
#include "cli/listings.h"
#include "dates/occurrences.h"
#include "dates/recurrence.h"
#include "screens/reminder_form.h"
#include "test_support.h"

namespace {

using dates::dateValueOf;

// Today is Saturday 03-01-1997 unless a case says otherwise.
class ShellCommandsTest : public ProgramTest {
 protected:
  static dates::DateValue today() { return dateValueOf(1997, 3, 1); }
};

struct AddCase {
  const char* name;
  cli::AddRequest request;
  std::string record;   // stored, when accepted
  const char* problem;  // a part of the refusal, otherwise
};

TEST_F(ShellCommandsTest, AddTakesWhatTheFormTakesAndBringsAPastPeriodicDateForward) {
  const std::string forty(40, 'e');
  std::string fortyAccents;
  for (int i = 0; i < 40; ++i) fortyAccents += "\xC3\xA9";
  const AddCase cases[] = {
      {"defaults: O, 30", {"1997-03-20", "Car service", {}, {}}, "19970320Car serviceO030", ""},
      {"today", {"1997-03-01", "Now", "o", "0"}, "19970301NowO000", ""},
      {"one-time kept", {"1997-04-02", "a", "O", "5"}, "19970402aO005", ""},
      {"one-time removed", {"1997-04-02", "a", "X", "5"}, "19970402aX005", ""},
      {"daily", {"1997-04-02", "a", "D", "5"}, "19970402aD005", ""},
      {"weekly", {"1997-04-02", "a", "w", "5"}, "19970402aW005", ""},
      {"bi-weekly", {"1997-04-02", "a", "B", "5"}, "19970402aB005", ""},
      {"monthly", {"1997-04-02", "a", "M", "5"}, "19970402aM005", ""},
      {"quarterly", {"1997-04-02", "a", "q", "5"}, "19970402aQ005", ""},
      {"semi-annual", {"1997-04-02", "a", "S", "5"}, "19970402aS005", ""},
      {"annual", {"1997-04-02", "a", "A", "5"}, "19970402aA005", ""},
      {"past annual", {"1960-03-15", "Dad's birthday", "A", {}}, "19970315Dad's birthdayA030", ""},
      {"past daily", {"1990-01-01", "Pills", "D", "0"}, "19970301PillsD000", ""},
      {"past weekly", {"1997-02-20", "Gym", "W", "1"}, "19970306GymW001", ""},
      {"past bi-weekly", {"1997-02-20", "Pay", "B", "1"}, "19970306PayB001", ""},
      {"past monthly 31st", {"1997-01-31", "Rent", "M", "3"}, "19970331RentM003", ""},
      {"past quarterly", {"1996-12-15", "Tax", "Q", "9"}, "19970315TaxQ009", ""},
      {"past semi-annual", {"1996-03-01", "Check", "S", "9"}, "19970301CheckS009", ""},
      {"past leap day annual", {"1996-02-29", "Leap", "A", "1"}, "19980229LeapA001", ""},
      {"leap day", {"2000-02-29", "Leap", "O", "1"}, "20000229LeapO001", ""},
      {"the 31st", {"1997-05-31", "End", "M", "1"}, "19970531EndM001", ""},
      {"trimmed", {"1997-03-02", "  Call mum  ", {}, "007"}, "19970302Call mumO007", ""},
      {"forty characters",
       {"1997-03-02", "  " + forty + " ", {}, {}},
       "19970302" + forty + "O030",
       ""},
      {"past one-time",
       {"1997-02-28", "Late", "O", {}},
       "",
       "the date 1997-02-28 is refused: Date Has Already Past"},
      {"past one-time removed", {"1960-03-15", "Late", "x", {}}, "", "Date Has Already Past"},
      {"leap day, common year",
       {"1997-02-29", "a", "A", {}},
       "",
       "the date 1997-02-29 is refused: Invalid Leap Year"},
      {"30 February", {"2000-02-30", "a", {}, {}}, "", "Invalid Leap Year"},
      {"31 April", {"1997-04-31", "a", {}, {}}, "", "Invalid Day of Month"},
      {"day 0", {"1997-05-00", "a", {}, {}}, "", "Invalid Day of Month"},
      {"month 13", {"1997-13-01", "a", {}, {}}, "", "Invalid Month"},
      {"year 2076",
       {"2076-01-01", "a", {}, {}},
       "",
       "Year Out of Range  (Valid Dates = 1901-2075)"},
      {"year 1900, periodic", {"1900-01-01", "a", "A", {}}, "", "Year Out of Range"},
      {"no dashes",
       {"19970301", "a", {}, {}},
       "",
       "the date must be YYYY-MM-DD, MM/DD/YYYY, today, tomorrow, +N (days from today) or a "
       "weekday (the next one), not '19970301'"},
      {"short month", {"1997-3-01", "a", {}, {}}, "", "the date must be YYYY-MM-DD"},
      {"a word it does not know", {"yesterday", "a", {}, {}}, "", "not 'yesterday'"},
      {"a control byte shown escaped", {"1997-03-0\x1b", "a", {}, {}}, "", "not '1997-03-0\\x1b'"},
      {"the form's date", {"03/20/1997", "a", {}, {}}, "19970320aO030", ""},
      {"the form's date, one digit each", {"3/2/1997", "a", {}, {}}, "19970302aO030", ""},
      {"tomorrow", {"Tomorrow", "a", {}, {}}, "19970302aO030", ""},
      {"today", {"today", "a", {}, {}}, "19970301aO030", ""},
      {"days on", {"+30", "a", {}, {}}, "19970331aO030", ""},
      {"a weekday, never today", {"sat", "a", {}, {}}, "19970308aO030", ""},
      {"a weekday", {"Monday", "a", {}, {}}, "19970303aO030", ""},
      {"the form's date refused",
       {"02/29/1997", "a", {}, {}},
       "",
       "the date '02/29/1997' (1997-02-29) is refused: Invalid Leap Year"},
      {"a two-digit year", {"3/5/97", "a", {}, {}}, "", "(0097-03-05) is refused: Year Out of"},
      {"days on, too far", {"+30000", "a", {}, {}}, "", "is refused: Year Out of Range"},
      {"type Z",
       {"1997-03-02", "a", "Z", {}},
       "",
       "--type takes one of O X D W B M Q S A, not 'Z'"},
      {"type empty", {"1997-03-02", "a", "", {}}, "", "--type takes one of"},
      {"two types", {"1997-03-02", "a", "OX", {}}, "", "not 'OX'"},
      {"lead 1000",
       {"1997-03-02", "a", {}, "1000"},
       "",
       "--lead takes a whole number of days from 0 to 999, not '1000'"},
      {"lead negative", {"1997-03-02", "a", {}, "-1"}, "", "--lead takes"},
      {"lead empty", {"1997-03-02", "a", {}, ""}, "", "--lead takes"},
      {"event empty", {"1997-03-02", "", {}, {}}, "", "the event is empty"},
      {"event blank", {"1997-03-02", "   ", {}, {}}, "", "the event is empty"},
      {"event too long",
       {"1997-03-02", forty + "e", {}, {}},
       "",
       "the event has 41 characters; 40 fit"},
      {"UTF-8 as code page 437",
       {"1997-03-02", "Zahn\xC3\xA4rztin", {}, {}},
       "19970302Zahn\x84rztinO030",
       ""},
      {"forty characters of two bytes",
       {"1997-03-02", fortyAccents, {}, {}},
       "19970302" + std::string(40, '\x82') + "O030",
       ""},
      {"forty-one of them",
       {"1997-03-02", fortyAccents + "\xC3\xA9", {}, {}},
       "",
       "the event has 41 characters; 40 fit"},
      {"box drawing and Greek",
       {"1997-03-02", "\xE2\x95\x94\xCE\xB1", {}, {}},
       "19970302\xC9\xE0O030",
       ""},
      {"double quote",
       {"1997-03-02", "Say \"hi\"", {}, {}},
       "",
       "the event's character 5 ('\"', U+0022) cannot be stored: a record holds no double "
       "quote"},
      {"a letter code page 437 lacks",
       {"1997-03-02",
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA",
        {},
        {}},
       "",
       "the event's character 1 ('\xC5\x81', U+0141) cannot be stored: code page 437, the data "
       "file's, has no such character"},
      {"a glyph that stands for a control character",
       {"1997-03-02", "ab\xE2\x98\xBA", {}, {}},
       "",
       "character 3 ('\xE2\x98\xBA', U+263A)"},
      {"four bytes",
       {"1997-03-02", "\xF0\x9F\x98\x80", {}, {}},
       "",
       "character 1 ('\xF0\x9F\x98\x80', U+1F600)"},
      {"tab",
       {"1997-03-02", "a\tb", {}, {}},
       "",
       "the event's character 2 (\\x09) cannot be stored: it is a control character"},
      {"C1 control",
       {"1997-03-02", "\xC2\x85", {}, {}},
       "",
       "character 1 (\\xc2\\x85) cannot be stored: it is a control character"},
      {"escape", {"1997-03-02", "a\x1b[2J", {}, {}}, "", "character 2 (\\x1b) cannot"},
      {"no UTF-8",
       {"1997-03-02",
        "ab\xFF"
        "c",
        {},
        {}},
       "",
       "the event's character 3 (\\xff) cannot be stored: it is no UTF-8"},
      {"a cut sequence", {"1997-03-02", "ab\xC3", {}, {}}, "", "character 3 (\\xc3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const cli::AddVerdict v = cli::checkAdd(c.request, today());
    EXPECT_EQ(v.record, c.record);
    if (*c.problem)
      EXPECT_NE(v.problem.find(c.problem), std::string::npos) << v.problem;
    else
      EXPECT_EQ(v.problem, "");
  }
}

TEST_F(ShellCommandsTest, ListIsEveryRecordInOrderOnItsEffectiveDate) {
  const Records records = {"19970228GoneO000", "19970331EndM030", "19970229LeapA007",
                           "19970301Caf\x82X999"};
  const auto entries = cli::listEntries(records, today());
  EXPECT_EQ(cli::listLines(entries),
            "1997-02-28\tO\t0\tGone\n"
            "1997-03-31\tM\t30\tEnd\n"
            "1997-02-28\tA\t7\tLeap\n"
            "1997-03-01\tX\t999\tCaf\xC3\xA9\n");
  EXPECT_EQ(entries[0].daysUntil, -1);
  EXPECT_EQ(entries[1].occurs, "30 days");
}

TEST_F(ShellCommandsTest, AgendaIsEveryDayARecordFallsOnInDateOrder) {
  const Records records = {"19970301RentM000", "19970304GymW999", "19970220OldO000",
                           "19970308LaterO000", "19970302PillsD000"};
  EXPECT_EQ(cli::whenLines(cli::agendaEntries(records, today(), 7)),
            "1997-03-01\tToday\tRent\n"
            "1997-03-02\tTomorrow\tPills\n"
            "1997-03-03\t2 days\tPills\n"
            "1997-03-04\t3 days\tGym\n"
            "1997-03-04\t3 days\tPills\n"
            "1997-03-05\t4 days\tPills\n"
            "1997-03-06\t5 days\tPills\n"
            "1997-03-07\t6 days\tPills\n"
            "1997-03-08\t7 days\tLater\n"
            "1997-03-08\t7 days\tPills\n");
  EXPECT_EQ(cli::whenLines(cli::agendaEntries(records, today(), 0)), "1997-03-01\tToday\tRent\n");
  EXPECT_TRUE(cli::agendaEntries(Records{}, today(), 999).empty());
}

// The day-by-day answer: on each day, the start-up update of that day on
// the record, and whether the check list then shows it as due today.
std::vector<std::string> checkListDays(const std::string& record, int fromDay, int days) {
  std::vector<std::string> found;
  for (int d = fromDay; d <= fromDay + days; ++d) {
    const dates::DateValue day = dateValueOf(1995, 12, 1) + d;
    mem::state().today = dates::storedDateOf(day).substr(4, 2) + "-" +
                         dates::storedDateOf(day).substr(6, 2) + "-" +
                         dates::storedDateOf(day).substr(0, 4);
    store::RecordTable table;
    table.add(record);
    dates::runStartupUpdate(table);
    if (table.count() == 1 && dates::daysUntil(table.record(0)) == 0)
      found.push_back(dates::storedDateOf(day));
  }
  return found;
}

TEST_F(ShellCommandsTest, AgendaDatesAreTheDaysTheCheckListShowsEachTypeDueToday) {
  // Month ends, 29 February 1996 and the common years around it.
  const char* stored[] = {"19960131", "19960229", "19960130", "19951231", "19960315"};
  for (const char* date : stored)
    for (const char type : std::string("OXDWBMQSA ")) {
      const std::string record = std::string(date) + "Event" + type + "030";
      for (const int from : {0, 29, 59, 88, 424}) {
        SCOPED_TRACE(record + " from day " + std::to_string(from));
        const dates::DateValue first = dateValueOf(1995, 12, 1) + from;
        std::vector<std::string> agenda;
        for (const auto& r : dates::occurrencesBetween(record, first, first + 400))
          agenda.push_back(dates::effectiveDate(r));
        EXPECT_EQ(agenda, checkListDays(record, from, 400));
      }
    }
}

TEST_F(ShellCommandsTest, JsonIsOneArrayOfNamedFieldsWithTheEventAndUidEscaped) {
  const std::vector<store::Reminder> reminders = {
      {"19970302Say \\ hi\x82O005", "a\"b\\c\x1b@phone"},
      {"19970301<b>&amp;A999", ""},
      {"19970303NotUtf8O001", "x\xFFy"},
  };
  EXPECT_EQ(cli::jsonText(cli::listEntries(reminders, today())),
            "[\n"
            "{\"date\":\"1997-03-02\",\"days_until\":1,\"occurs\":\"Tomorrow\","
            "\"event\":\"Say \\\\ hi\xC3\xA9\",\"type\":\"O\",\"lead_days\":5,"
            "\"uid\":\"a\\\"b\\\\c\\u001b@phone\"},\n"
            "{\"date\":\"1997-03-01\",\"days_until\":0,\"occurs\":\"Today\","
            "\"event\":\"<b>&amp;\",\"type\":\"A\",\"lead_days\":999,\"uid\":null},\n"
            "{\"date\":\"1997-03-03\",\"days_until\":2,\"occurs\":\"2 days\","
            "\"event\":\"NotUtf8\",\"type\":\"O\",\"lead_days\":1,\"uid\":\"x\xEF\xBF\xBDy\"}\n"
            "]\n");
  EXPECT_EQ(cli::jsonText({}), "[]\n");
}

// An add that succeeds returns (-2), and the shell ends with status 0.
class AddRunTest : public ShellCommandsTest {
 protected:
  int add(const cli::AddRequest& request) {
    return runUntilEnd([&] { cli::runAdd(reminders, request); });
  }

  // The menu's start writes the start-up update back; then the add form
  // puts the new record after the last and sorts.
  std::string addedByTheForm(const Records& table, const std::string& typed) {
    setRecords(table);
    dates::runStartupUpdate(reminders.table);
    mem::typeText(typed.substr(0, 8));
    mem::typeText(typed.substr(8, 3));
    mem::pushKey(keys::tab);
    mem::typeText(typed.substr(11));
    mem::pushKey(keys::f10);
    runUntilEnd([this] { screens::addReminder(reminders); });
    return file();
  }
};

TEST_F(AddRunTest, SavesOnceUnderTheLockAndPrintsTheReminder) {
  // A passed X record goes and a monthly one moves on, as at start-up.
  startWith({"19970220GoneX000", "19961115RentM014", "19970320CarO005"});
  const std::string before = file();
  EXPECT_EQ(add({"1960-03-15", "Dad", "A", "1"}), -2);
  const std::string after = file();
  EXPECT_NE(after.find("\"19970315DadA001\""), std::string::npos) << after;
  EXPECT_EQ(after.find("Gone"), std::string::npos) << after;
  EXPECT_NE(after.find("\"19970315RentM014\""), std::string::npos) << after;
  EXPECT_EQ(mem::state().standardOutput, "1997-03-15\tA\t1\tDad\n");
  EXPECT_EQ(mem::state().files["reminder.dat.prev"], before) << "--undo brings it back";
}

TEST_F(AddRunTest, LeavesTheFileAsTheMenusStartAndTheAddFormWould) {
  const Records tables[] = {
      {"19970315BO000", "19961115RentM014", "19970315AO000", "19970320CarO005", "19970315CO000"},
      {},
      {"19970401LaterO000", "19970315SameA001", "19970101PastW003"},
  };
  for (const auto& table : tables) {
    SetUp();
    startWith(table);
    ASSERT_EQ(add({"1960-03-15", "Dad", "A", "1"}), -2);
    const std::string byCommand = file();
    SetUp();
    EXPECT_EQ(addedByTheForm(table, "03151997DadA1"), byCommand);
  }
}

TEST_F(AddRunTest, ABadValueABusyFileAndAFullOneChangeNothing) {
  startWith({"19970320CarO005"});
  const std::string before = file();
  EXPECT_EQ(add({"1997-02-01", "Late", {}, {}}), 2);
  mem::state().lockHolder = "4242";
  EXPECT_EQ(endingMessage([this] {
              cli::runAdd(reminders, {"1997-03-02", "a", {}, {}});
            }),
            "kalendrix: reminder.dat is in use by another kalendrix, process 4242; nothing was "
            "added");
  EXPECT_EQ(add({"1997-03-02", "a", {}, {}}), 4);
  mem::state().lockHolder.clear();
  Records full;
  for (int i = 0; i < store::maxRecords; ++i) full.push_back("19970320CarO005");
  startWith(full);
  const std::string fullFile = file();
  EXPECT_EQ(add({"1997-03-02", "a", {}, {}}), 1);
  EXPECT_EQ(file(), fullFile);
  startWith({"19970320CarO005"});
  EXPECT_EQ(file(), before);
}

}  // namespace
