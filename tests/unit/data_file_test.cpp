#include "store/data_file.h"

#include <cstring>
#include <optional>

#include "dates/rules.h"
#include "store/change.h"
#include "store/versions.h"
#include "test_support.h"

namespace {

class DataFileTest : public ProgramTest {};

TEST_F(DataFileTest, MissingFileIsCreatedHoldingOnlyTheCountZero) {
  setRecords(Records(5, "19970315AO005"));
  store::ensureDataFile(reminders);
  EXPECT_EQ(file(), std::string("0\r\n"));
  EXPECT_EQ(recordCount(), 0);
}

TEST_F(DataFileTest, ExistingFileIsNotRewritten) {
  file() = "0\r\n";
  store::ensureDataFile(reminders);
  EXPECT_EQ(mem::state().replaceCount, 0);
}

struct SavedBytesCase {
  const char* name;
  std::vector<std::string> records;
  std::string expected;
};

TEST_F(DataFileTest, SaveWritesExactBytesAndLoadGivesThemBack) {
  const std::string event40(40, 'e');
  std::vector<std::string> twelve(12, "19970315xO005");
  std::string twelveBytes = "12\r\n";
  for (int i = 0; i < 12; ++i) twelveBytes += "\"19970315xO005\"\r\n";
  std::vector<std::string> thousand(1000, "20000101* Unspecified Event *O030");
  std::string thousandBytes = "1000\r\n";
  for (const auto& r : thousand) thousandBytes += "\"" + r + "\"\r\n";
  const std::vector<SavedBytesCase> cases = {
      {"empty", {}, "0\r\n"},
      {"example", {"19970315Pay taxesA005"}, "1\r\n\"19970315Pay taxesA005\"\r\n"},
      {"forty-character event",
       {"19970315" + event40 + "W999"},
       "1\r\n\"19970315" + event40 + "W999\"\r\n"},
      {"commas and blanks",
       {"19970315Call Bob, Ann,  and Sue A005"},
       "1\r\n\"19970315Call Bob, Ann,  and Sue A005\"\r\n"},
      {"blank type", {"19970315Pay taxes 005"}, "1\r\n\"19970315Pay taxes 005\"\r\n"},
      {"twelve", twelve, twelveBytes},
      {"a thousand", thousand, thousandBytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setRecords(c.records);
    store::saveRecords(reminders, store::SaveCause::formEdit);
    EXPECT_EQ(file(), c.expected);
    setRecords(Records(99, "19970315AO005"));
    store::loadRecords(reminders);
    EXPECT_EQ(tableRecords(), c.records);
  }
}

TEST_F(DataFileTest, TheLongestFileTheFormatAllowsLoadsAndOneByteMoreIsRefused) {
  const std::string longest = "19970315" + std::string(40, 'e') + "W999";
  ASSERT_EQ(longest.size(), store::maxRecordLength);
  std::string bytes = "1000\r\n";
  for (int i = 0; i < 1000; ++i) bytes += "\"" + longest + "\"\r\n";
  bytes += "\x1a";
  ASSERT_EQ(bytes.size(), store::maxFileBytes);
  file() = bytes;
  store::loadRecords(reminders);
  EXPECT_EQ(recordCount(), 1000);
  file() = bytes + "\r\n";
  EXPECT_EQ(runUntilEnd([&] { store::loadRecords(reminders); }),
            statusOf(shell::Exit::fileFailure));
}

TEST_F(DataFileTest, LoadKeepsFileOrderOfEqualDatesAndAcceptsLfAndDosEnd) {
  file() = "3\n\"19970315BO005\"\n\"19970315AO005\"\r\n\"19960101CO005\"\r\n\x1a";
  store::loadRecords(reminders);
  EXPECT_EQ(tableRecords(), (Records{"19970315BO005", "19970315AO005", "19960101CO005"}));
}

TEST_F(DataFileTest, ProgressIsCalledPerRecordWithTheCount) {
  setRecords({"19970315AO005", "19970316BO005", "19970317CO005"});
  std::vector<std::pair<int, int>> calls;
  store::saveRecords(reminders, store::SaveCause::formEdit,
                     [&](int i, int n) { calls.emplace_back(i, n); });
  store::loadRecords(reminders, [&](int i, int n) { calls.emplace_back(i, n); });
  EXPECT_EQ(calls,
            (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}, {1, 3}, {2, 3}, {3, 3}}));
}

struct DeleteCase {
  const char* name;
  int number;  // of the record to leave out
  std::string expectedFile;
};

// The delete command's save: the table the menu holds, without one record.
void deleteAt(store::Reminders& reminders, int index, const store::Progress& progress = {}) {
  const store::ChangeOptions options{
      .cause = store::SaveCause::formDelete, .held = store::Held::table, .progress = progress};
  store::changeReminders(reminders, dates::calendarRules, options, [&](store::Changing& c) {
    c.table.removeAt(index);
    return store::Made::change;
  });
}

TEST_F(DataFileTest, SavingWithoutARecordDropsOnlyThatOne) {
  const std::vector<DeleteCase> cases = {
      {"first", 1, "2\r\n\"19970316BO005\"\r\n\"19970317CO005\"\r\n"},
      {"last", 3, "2\r\n\"19970315AO005\"\r\n\"19970316BO005\"\r\n"},
      {"middle", 2, "2\r\n\"19970315AO005\"\r\n\"19970317CO005\"\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setRecords({"19970315AO005", "19970316BO005", "19970317CO005"});
    std::vector<std::pair<int, int>> calls;
    deleteAt(reminders, c.number - 1, [&](int i, int n) { calls.emplace_back(i, n); });
    EXPECT_EQ(file(), c.expectedFile);
    EXPECT_EQ(recordCount(), 2);
    EXPECT_EQ(calls.back(), std::make_pair(3, 3)) << "every slot, the emptied one too";
    const Records inMemory = tableRecords();
    store::loadRecords(reminders);
    EXPECT_EQ(tableRecords(), inMemory) << "the table is what the file holds";
  }
  setRecords({"19970315AO005"});
  deleteAt(reminders, 0);
  EXPECT_EQ(file(), "0\r\n");
  EXPECT_EQ(recordCount(), 0);
}

struct DamagedCase {
  const char* name;
  std::string bytes;
  int line;
  const char* words;  // part of the message
};

TEST_F(DataFileTest, DamagedFileEndsWithStatusTwoNamingTheLineAndIsLeftAlone) {
  const std::vector<DamagedCase> cases = {
      {"empty file", "", 1, "record count"},
      {"count not a number", "x\r\n", 1, "record count"},
      {"negative count", "-1\r\n", 1, "record count"},
      {"count above 1000", "1001\r\n", 1, "0 to 1000"},
      {"count with blank", " 1\r\n\"19970315AO005\"\r\n", 1, "record count"},
      {"fewer records", "2\r\n\"19970315AO005\"\r\n", 3, "ends before"},
      {"more records", "1\r\n\"19970315AO005\"\r\n\"19970315AO005\"\r\n", 3, "more records"},
      {"no quotes", "1\r\n19970315AO005\r\n", 2, "double quotes"},
      {"one quote", "1\r\n\"19970315AO005\r\n", 2, "double quotes"},
      {"quote inside", "1\r\n\"1997031\"5AO005\"\r\n", 2, "double quotes"},
      {"quote inside a long record", "1\r\n\"19970315Dinner at \"Chez Nous\" at eightAO005\"\r\n",
       2, "double quotes"},
      {"too short", "1\r\n\"19970315O05\"\r\n", 2, "13 to 52"},
      {"too long", "1\r\n\"19970315" + std::string(41, 'e') + "O005\"\r\n", 2, "13 to 52"},
      {"date not digits", "1\r\n\"1997O315AO005\"\r\n", 2, "eight-digit date"},
      {"month 13", "1\r\n\"19971315AO005\"\r\n", 2, "month"},
      {"month 00", "1\r\n\"19970015AO005\"\r\n", 2, "month"},
      {"day 32", "1\r\n\"19970332AO005\"\r\n", 2, "day"},
      {"day 00", "1\r\n\"19970300AO005\"\r\n", 2, "day"},
      {"unknown type", "1\r\n\"19970315AC005\"\r\n", 2, "type"},
      {"lower-case type", "1\r\n\"19970315Ao005\"\r\n", 2, "type"},
      {"lead not digits", "1\r\n\"19970315AO0x5\"\r\n", 2, "lead-day"},
      {"lead starts with no digit", "1\r\n\"19970315AOx05\"\r\n", 2, "lead-day"},
      {"second record bad", "2\r\n\"19970315AO005\"\r\n\"19970315AO05\"\r\n", 3, "13 to 52"},
      {"escape sequences in a record", "1\r\n\"19970315\x1b]0;owned\x07\x1b[2JAO005\"\r\n", 2,
       "control character"},
      {"escape sequences in the count", "\x1b[2J\r\n", 1, "record count"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    file() = c.bytes;
    setRecords({});
    const auto [status, message] = endingOf([&] { store::loadRecords(reminders); });
    EXPECT_EQ(status, 2);
    EXPECT_NE(message.find("reminder.dat line " + std::to_string(c.line) + ":"), std::string::npos)
        << message;
    EXPECT_NE(message.find(c.words), std::string::npos) << message;
    for (char ch : message)
      EXPECT_FALSE(static_cast<unsigned char>(ch) < 32 || ch == 127) << "no byte of the file";
    EXPECT_EQ(file(), c.bytes);
    EXPECT_EQ(mem::state().replaceCount, 0);
    EXPECT_EQ(recordCount(), 0) << "nothing is loaded in part";
  }
}

// Wherever the event has one, a control character or DEL makes the record
// invalid; every other byte, 128 to 255 too, is fine.
TEST_F(DataFileTest, AControlCharacterAnywhereInTheEventIsFound) {
  const std::string event40 = "Forty characters of event, then the end.";
  ASSERT_EQ(event40.size(), 40u);
  for (std::size_t length : {1u, 7u, 8u, 9u, 16u, 40u})
    for (std::size_t at = 0; at < length; ++at)
      for (int b = 0; b < 256; ++b) {
        std::string event = event40.substr(0, length);
        event[at] = static_cast<char>(b);
        const std::string problem = store::recordProblem("19970315" + event + "O005");
        const bool control = b < 32 || b == 127;
        ASSERT_EQ(problem, control ? "a record holds a control character" : "")
            << "byte " << b << " at " << at << " of " << length;
      }
}

// The usual line is read in one pass, sixteen bytes at a time, and any
// other is read again as a whole: wherever the record's end, or a byte no
// record may hold, falls among those sixteen, both readers of the file
// take the record, or refuse the file in the same words.
TEST_F(DataFileTest, ARecordOfAnyLengthLoadsAndAQuoteOrControlAnywhereInItIsRefused) {
  const auto read = [&](const std::string& bytes) {
    mem::reset();
    file() = bytes;
    setRecords({});
    Records viewed;
    const Ending ending = endingOf([&] {
      const store::FileRecords views(reminders.path);
      viewed.assign(views.records.begin(), views.records.end());
    });
    const Ending loaded = endingOf([&] { store::loadRecords(reminders); });
    EXPECT_EQ(ending.status, loaded.status);
    EXPECT_EQ(ending.message, loaded.message);
    EXPECT_EQ(viewed, tableRecords());
    return loaded;
  };
  for (std::size_t length = 1; length <= 40; ++length) {
    const std::string record = "19970315" + std::string(length, 'e') + "O005";
    for (const char* end : {"\r\n", "\n", "", "\r\n\x1a", "\r\n\r\n"}) {
      SCOPED_TRACE("length " + std::to_string(length) + ", line end of " +
                   std::to_string(std::strlen(end)));
      EXPECT_EQ(read("2\r\n\"" + record + "\"\r\n\"" + record + "\"" + end).status, -2);
      EXPECT_EQ(tableRecords(), (Records{record, record}));
    }
    for (std::size_t at = 8; at < 8 + length; ++at)
      for (const char b : {'"', '\n', '\r', '\t', '\0', '\x7f'}) {
        std::string damaged = record;
        damaged[at] = b;
        SCOPED_TRACE("byte " + std::to_string(b) + " at " + std::to_string(at));
        const auto [status, message] = read("2\r\n\"" + damaged + "\"\r\n\"" + record + "\"\r\n");
        EXPECT_EQ(status, 2);
        EXPECT_NE(message.find("reminder.dat line 2: " +
                               std::string(b == '"' || b == '\n' ? "a record line must be"
                                                                 : "a record holds a control")),
                  std::string::npos)
            << message;
      }
  }
  // A quote that closes the record only in part.
  EXPECT_NE(read("1\r\n\"19970315AO005\"\r\"\r\n").message.find("line 2: a record line must be"),
            std::string::npos);
  EXPECT_NE(read("1\r\n\"19970315AO005\" \r\n").message.find("line 2: a record line must be"),
            std::string::npos);
}

TEST_F(DataFileTest, EmptyLinesAfterTheRecordsAreFine) {
  file() = "1\r\n\"19970315AO005\"\r\n\r\n\r\n";
  store::loadRecords(reminders);
  EXPECT_EQ(recordCount(), 1);
}

TEST_F(DataFileTest, UnreadableOrUnwritableFileEndsWithStatusThreeAndReason) {
  file() = "0\r\n";
  mem::state().failRead = true;
  int status = runUntilEnd([&] { store::loadRecords(reminders); });
  EXPECT_EQ(status, 3);
  mem::state().failRead = false;
  mem::state().failReplaceNumber = 1;
  setRecords({"19970315AO005"});
  const Ending ended = endingOf([&] { store::saveRecords(reminders, store::SaveCause::formAdd); });
  EXPECT_EQ(ended.status, 3);
  EXPECT_NE(ended.message.find("No space left on device"), std::string::npos);
  EXPECT_EQ(file(), "0\r\n");
}

struct DescribedCase {
  std::string record, date, event, type, lead;
};

TEST_F(DataFileTest, ARecordIsDescribedAsTheFormShowsItWithNothingButPrintableAscii) {
  const std::vector<DescribedCase> cases = {
      {"19970315Pay taxesA005", "03/15/1997", "Pay taxes", "A", "5"},
      {"20751231* Unspecified Event * 000", "12/31/2075", "* Unspecified Event *", " ", "0"},
      // Bytes 128-255 pass the loader but are no text for a terminal.
      {"19970315\x9b"
       "2J\xffO999",
       "03/15/1997", "?2J?", "O", "999"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(store::describeRecord(c.record), "  Date (MM/DD/YYYY): " + c.date +
                                                   "\n  Event: " + c.event + "\n  Type: " + c.type +
                                                   "\n  Advance Days Notice (0-999): " + c.lead);
}

struct UndoCase {
  const char* name;
  std::optional<std::string> prevBefore;
  int status;  // -2: returned
  const char* words;
};

// --undo of a file an earlier kalendrix kept only a .prev for puts that
// back exactly; the current one becomes the previous. A second undo finds
// nothing further back, and --redo brings the current one back.
TEST_F(DataFileTest, AnEarlierKalendrixsPreviousVersionIsPutBackOrNothingChanges) {
  const std::string current = fileOf({"19970315AO005"});
  const std::string earlier = fileOf({"19970315AO005", "19970316BO005"});
  const UndoCase cases[] = {
      {"an earlier version", earlier, -2, ""},
      {"LF line ends, kept as they are", "1\n\"19970301XO000\"\n", -2, ""},
      {"none kept yet", std::nullopt, statusOf(shell::Exit::fileFailure), "no earlier version"},
      {"a damaged one", "2\r\n\"19970315AO005\"\r\n", statusOf(shell::Exit::damagedFile),
       "reminder.dat.prev line 3: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    file() = current;
    if (c.prevBefore) mem::state().files["reminder.dat.prev"] = *c.prevBefore;
    mem::ProgramEnded ended{-2, ""};
    int restored = -1;
    try {
      shell::endOnFailure(
          [&] { restored = store::undoChange(reminders, dates::calendarRules).count; });
    } catch (const mem::ProgramEnded& e) {
      ended = e;
    }
    EXPECT_EQ(ended.status, c.status);
    EXPECT_NE(ended.message.find(c.words), std::string::npos) << ended.message;
    if (c.status != -2) {
      EXPECT_EQ(file(), current) << "nothing changed";
      EXPECT_EQ(mem::state().replaceCount, 0);
      continue;
    }
    EXPECT_EQ(file(), *c.prevBefore);
    EXPECT_EQ(restored, store::parseDataFile(*c.prevBefore).records.size());
    EXPECT_EQ(mem::state().files["reminder.dat.prev"], current);
    EXPECT_EQ(runUntilEnd([&] { store::undoChange(reminders, dates::calendarRules); }),
              statusOf(shell::Exit::fileFailure))
        << "nothing further back";
    EXPECT_EQ(file(), *c.prevBefore);
    store::redoChange(reminders, dates::calendarRules);
    EXPECT_EQ(file(), current) << "--redo brings the current one back";
  }
}

}  // namespace
