#include "cli/edit.h"

#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/listings.h"
#include "store/data_file.h"
#include "test_support.h"
#include "text/printable.h"

namespace {

using dates::dateValueOf;

// Today is Saturday 03-01-1997.
dates::DateValue today() { return dateValueOf(1997, 3, 1); }

struct EditCase {
  const char* name;
  cli::EditRequest request;
  std::string record;   // the edited record, when accepted
  const char* problem;  // a part of the refusal, otherwise
};

// What the edit form would store of each field; a record's other fields
// stay as they are, its blank type included.
TEST(EditValues, EachFieldAsTheEditFormTakesIt) {
  const std::string before = "19970320Car serviceO005";
  const EditCase cases[] = {
      {"the date", {{}, "1997-04-02", {}, {}, {}}, "19970402Car serviceO005", ""},
      {"a past date, as the edit form takes it",
       {{}, "02/01/1997", {}, {}, {}},
       "19970201Car serviceO005",
       ""},
      {"a word", {{}, "tomorrow", {}, {}, {}}, "19970302Car serviceO005", ""},
      {"the event, trimmed", {{}, {}, "  Tyres  ", {}, {}}, "19970320TyresO005", ""},
      {"UTF-8",
       {{},
        {},
        "R\xC3\xA4"
        "der",
        {},
        {}},
       "19970320R\x84"
       "derO005",
       ""},
      {"the type, upper-cased", {{}, {}, {}, "w", {}}, "19970320Car serviceW005", ""},
      {"the lead days", {{}, {}, {}, {}, "7"}, "19970320Car serviceO007", ""},
      {"every field", {{}, "3/21/1997", "Tyres", "A", "999"}, "19970321TyresA999", ""},
      {"a passed date of a periodic type comes forward",
       {{}, "1996-03-10", {}, "A", {}},
       "19970310Car serviceA005",
       ""},
      {"a date the calendar has not",
       {{}, "02/29/1997", {}, {}, {}},
       "",
       "the date '02/29/1997' (1997-02-29) is refused: Invalid Leap Year"},
      {"a date of no form", {{}, "soon", {}, {}, {}}, "", "the date must be YYYY-MM-DD"},
      {"a type", {{}, {}, {}, "Z", {}}, "", "--type takes one of O X D W B M Q S A, not 'Z'"},
      {"lead days", {{}, {}, {}, {}, "1000"}, "", "--lead takes a whole number"},
      {"an empty event", {{}, {}, " ", {}, {}}, "", "the event is empty"},
      {"an event code page 437 cannot hold",
       {{}, {}, "\xE2\x82\xAC", {}, {}},
       "",
       "the event's character 1 ('\xE2\x82\xAC', U+20AC) cannot be stored"},
      {"the date's problem first", {{}, "soon", " ", "Z", {}}, "", "the date must be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const cli::EditValues v = cli::checkEdit(c.request, today());
    if (*c.problem) {
      EXPECT_NE(v.problem.find(c.problem), std::string::npos) << v.problem;
      continue;
    }
    EXPECT_EQ(v.problem, "");
    EXPECT_EQ(cli::editedRecord(before, v, today()), c.record);
  }
  cli::EditValues lead;
  lead.lead = "001";
  EXPECT_EQ(cli::editedRecord("19970320Blank type 005", lead, today()), "19970320Blank type 001");
}

struct FindCase {
  const char* name;
  cli::ReminderName reminder;
  int index;            // the reminder found, or -1
  const char* problem;  // the whole problem when none is found
  std::vector<int> candidates;
};

TEST(FindReminder, ByItsUidOrItsDateAndEventAndOtherwiseTheCandidates) {
  store::RecordTable table;
  table.add(store::Reminder{"19970301Pay rentM000", "rent@kalendrix"});
  table.add(store::Reminder{"19970331End of monthM000", "end@phone"});
  table.add(store::Reminder{"19970331End of monthM000", "end2@phone"});
  table.add(store::Reminder{"19970315Caf\x82O000", "cafe@kalendrix"});
  table.add(store::Reminder{"19970228Pay rentO000", "re\x1b@x"});
  const FindCase cases[] = {
      {"a uid", {"end2@phone", {}}, 2, "", {}},
      {"a uid with a control character", {"re\x1b@x", {}}, 4, "", {}},
      {"a date and event", {"1997-03-01", "Pay rent"}, 0, "", {}},
      {"the event trimmed", {"1997-03-01", " Pay rent "}, 0, "", {}},
      {"a word for the date", {"today", "Pay rent"}, 0, "", {}},
      {"the form's date", {"3/15/1997", "Caf\xC3\xA9"}, 3, "", {}},
      {"no uid",
       {"nothing", {}},
       -1,
       "no reminder has the uid 'nothing' (--list --json gives each one's, or name it by its "
       "date and event)",
       {}},
      {"the start of uids", {"end", {}}, -1, "no reminder has the uid 'end'", {1, 2}},
      {"an event alone", {"Pay rent", {}}, -1, "no reminder has the uid 'Pay rent'", {0, 4}},
      {"an event alone, as typed",
       {"Caf\xC3\xA9", {}},
       -1,
       "no reminder has the uid 'Caf\xC3\xA9'",
       {3}},
      {"the event of another date",
       {"1997-03-02", "Pay rent"},
       -1,
       "no reminder is 1997-03-02 'Pay rent'",
       {0, 4}},
      {"another event on the date",
       {"1997-03-15", "Cafe"},
       -1,
       "no reminder is 1997-03-15 'Cafe'",
       {3}},
      {"nothing near",
       {"1997-06-01", "Nothing"},
       -1,
       "no reminder is 1997-06-01 'Nothing', and none falls on that date or has that event",
       {}},
      {"two the same",
       {"1997-03-31", "End of month"},
       -1,
       "2 reminders are 1997-03-31 'End of month'",
       {1, 2}},
      {"a date of no form",
       {"soon", "Pay rent"},
       -1,
       "REMINDER is a uid, or a date and event; the date must be YYYY-MM-DD, MM/DD/YYYY, today, "
       "tomorrow, +N (days from today) or a weekday (the next one), not 'soon'",
       {}},
      {"an event no record holds",
       {"1997-03-01", "Pay\x1b"},
       -1,
       "no reminder is 1997-03-01 'Pay\\x1b'",
       {0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const cli::FoundReminder found = cli::findReminder(table, c.reminder, today());
    EXPECT_EQ(found.index, c.index);
    EXPECT_EQ(found.problem, c.problem);
    std::string listed;
    for (const int i : c.candidates) {
      const std::string line = cli::listLines({cli::entryOf(table.record(i), today())});
      listed += "\n  " + line.substr(0, line.size() - 1) + "\t" + text::shownName(table[i].uid);
    }
    if (!c.candidates.empty()) {
      EXPECT_NE(found.candidates.find(listed), std::string::npos) << found.candidates;
      EXPECT_EQ(found.candidates.size() - found.candidates.find(listed), listed.size());
    } else {
      EXPECT_EQ(found.candidates, "");
    }
  }
}

// The commands on the in-memory platform: today is 03-01-1997.
class EditRunTest : public ProgramTest {
 protected:
  // A data file whose every reminder has its identity on file.
  void saved(const Records& records) {
    startWith(records);
    store::loadRecords(reminders);
    store::saveRecords(reminders, store::SaveCause::formEdit);
  }
  std::string uidOf(const std::string& record) {
    store::loadRecords(reminders);
    for (const auto& r : reminders.table)
      if (r.record == record) return r.uid;
    return {};
  }
  int edit(const cli::EditRequest& request, bool json = false) {
    return runUntilEnd([&] { cli::runEdit(reminders, request, json); });
  }
  int remove(const cli::ReminderName& name) {
    return runUntilEnd([&] { cli::runDelete(reminders, name); });
  }
  static std::string out() { return mem::state().standardOutput; }
};

TEST_F(EditRunTest, AnEditKeepsTheIdentityMovesTheReminderAndPrintsIt) {
  saved({"19970305GymW001", "19970320CarO005"});
  const std::string car = uidOf("19970320CarO005"), gym = uidOf("19970305GymW001");
  EXPECT_EQ(edit({{car, {}}, "1997-03-02", "Car service", {}, {}}), -2);
  EXPECT_EQ(file(), fileOf({"19970302Car serviceO005", "19970305GymW001"}));
  EXPECT_EQ(uidOf("19970302Car serviceO005"), car);
  EXPECT_EQ(uidOf("19970305GymW001"), gym);
  EXPECT_EQ(out(), "1997-03-02\tO\t5\tCar service\n");
  mem::state().standardOutput.clear();
  EXPECT_EQ(edit({{"1997-03-05", "Gym"}, {}, {}, {}, "3"}, true), -2);
  EXPECT_EQ(out(),
            "[\n{\"date\":\"1997-03-05\",\"days_until\":4,\"occurs\":\"4 days\",\"event\":"
            "\"Gym\",\"type\":\"W\",\"lead_days\":3,\"uid\":\"" +
                gym + "\"}\n]\n");
  const auto history = mem::state().files["reminder.dat.history"];
  EXPECT_NE(history.find("edit"), std::string::npos);
}

TEST_F(EditRunTest, ADeleteTakesOneOutAndPrintsIt) {
  saved({"19970305GymW001", "19970320CarO005", "19970320CarO005"});
  EXPECT_EQ(remove({uidOf("19970305GymW001"), {}}), -2);
  EXPECT_EQ(file(), fileOf({"19970320CarO005", "19970320CarO005"}));
  EXPECT_EQ(out(), "1997-03-05\tW\t1\tGym\n");
}

TEST_F(EditRunTest, NoneOrSeveralNamedChangeNothingAndListTheCandidates) {
  saved({"19970320CarO005", "19970320CarO007"});
  const std::string before = file(), history = mem::state().files["reminder.dat.history"];
  const auto refused = endingOf([&] { cli::runDelete(reminders, {"1997-03-20", "Car"}); });
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.message,
            "kalendrix: --delete: 2 reminders are 1997-03-20 'Car'; nothing was deleted; name one "
            "by its uid:\n  1997-03-20\tO\t5\tCar\t" +
                uidOf("19970320CarO005") + "\n  1997-03-20\tO\t7\tCar\t" +
                uidOf("19970320CarO007"));
  EXPECT_EQ(edit({{"gone", {}}, {}, {}, {}, "1"}), 2);
  EXPECT_EQ(file(), before);
  EXPECT_EQ(mem::state().files["reminder.dat.history"], history);
  EXPECT_EQ(out(), "");
}

// Without identities on file, the candidates are listed by those their
// records make, which the next save keeps: the refusal writes nothing, and
// the uid it lists names the reminder next time.
TEST_F(EditRunTest, CandidatesWithoutIdentitiesOnFileAreListedByTheOnesTheyKeep) {
  startWith({"19970320CarO005", "19970320CarO007"});
  const auto refused = endingOf([&] { cli::runDelete(reminders, {"1997-03-20", "Car"}); });
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(mem::state().files.count("reminder.dat.uids"), 0u);
  EXPECT_EQ(mem::state().files.count("reminder.dat.history"), 0u);
  const std::string listed = "\n  1997-03-20\tO\t5\tCar\t";
  const std::size_t from = refused.message.find(listed);
  ASSERT_NE(from, std::string::npos) << refused.message;
  const std::string first = refused.message.substr(
      from + listed.size(), refused.message.find('\n', from + 1) - from - listed.size());
  EXPECT_EQ(remove({first, {}}), -2);
  EXPECT_EQ(file(), fileOf({"19970320CarO007"}));
}

TEST_F(EditRunTest, ABadValueABusyFileAndAFailedSaveChangeNothing) {
  saved({"19970320CarO005"});
  const std::string before = file();
  EXPECT_EQ(endingMessage([&] {
              cli::runEdit(reminders, {{"1997-03-20", "Car"}, "13/1/1997", {}, {}, {}});
            }),
            "kalendrix: --edit: the date '13/1/1997' (1997-13-01) is refused: Invalid Month; "
            "nothing was changed");
  mem::state().lockHolder = "4242";
  EXPECT_EQ(endingMessage([&] {
              cli::runDelete(reminders, {"1997-03-20", "Car"});
            }),
            "kalendrix: reminder.dat is in use by another kalendrix, process 4242; nothing was "
            "deleted");
  EXPECT_EQ(edit({{"1997-03-20", "Car"}, {}, "Van", {}, {}}), 4);
  mem::state().lockHolder.clear();
  EXPECT_EQ(file(), before);
  // A failed save names the reminder as edited, so that nothing typed is lost.
  mem::state().failReplaceNumber = mem::state().replaceCount + 1;
  const auto failed = endingOf([&] {
    cli::runEdit(reminders, {{"1997-03-20", "Car"}, {}, "Van", {}, {}});
  });
  EXPECT_EQ(failed.status, 3);
  EXPECT_NE(failed.message.find("Event: Van"), std::string::npos) << failed.message;
  EXPECT_EQ(file(), before);
}

}  // namespace
