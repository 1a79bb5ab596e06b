#include "icalendar/ics_import.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "icalendar/event_text.h"
#include "icalendar/ics_export.h"
#include "test_support.h"
#include "zone_test.h"

namespace {

using icalendar::importCalendar;

// A calendar around the given VEVENT bodies, each line ended by CRLF.
std::string calendarOf(const std::vector<std::string>& events) {
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n";
  for (const auto& e : events)
    text += "BEGIN:VEVENT\r\nUID:" + std::to_string(text.size()) +
            "\r\nDTSTAMP:20250101T000000Z\r\n" + e + "END:VEVENT\r\n";
  return text + "END:VCALENDAR\r\n";
}

// A record of the 32 code page 437 characters from first on.
std::string upperGlyphs(int first) {
  std::string event;
  for (int b = first; b < first + 32; ++b) event += static_cast<char>(b);
  return "20250411" + event + "O000";
}

class IcsImport : public ZoneTest {
 protected:
  void SetUp() override {
    ZoneTest::SetUp();
    mem::state().today = "03-01-2025";
    setZone("UTC");
  }
};

TEST_F(IcsImport, AnExportComesBackRecordForRecord) {
  const std::vector<std::string> records = {
      "20250301Daily pillsD000",
      "20250302Weekly trash, bins; \\ too!W999",
      "20250303Every other MondayB014",
      "20250329On the 29thM001",
      "20250330On the 30thM002",
      "20250331On the 31stM003",
      "20250431The 31st in AprilM003",
      "20250531QuarterQ030",
      "20250830Half yearS060",
      "20250315Pay taxesA005",
      "20250229Leap birthdayA010",
      "20280229Leap birthday in a leap yearA010",
      "20250401Once, keptO000",
      "20250402Once, goesX007",
      "20250403Blank type 000",
      "20250404* Unspecified Event *O030",
      "20250405" + std::string(40, '~') + "O000",
      "20250406{|}^_`@#$%&'()*+-./:<=>?[]O000",
      // Code page 437 above ASCII, which only a calendar or a hand-made file holds.
      "20250407Caf\x82 \x81"
      "ber Stra\xE1"
      "e \x9C"
      "5 \xAB \xF8 \xB1\xDB\xFFO000",
      // The program's own one-time reminders that have passed: still in its lists.
      "20250201Passed, keptO000",
      "20250202Passed, blank 009",
      // Blanks at the ends, which libical would trim, as a hand-made file has them.
      "20250408  blanks at both ends  O000",
      "20250409 " + std::string(39, 'x') + "O000",
      std::string("20250410") + std::string(39, 'x') + " O000",
      // Every character above ASCII, 32 to a record.
      upperGlyphs(0x80),
      upperGlyphs(0xA0),
      upperGlyphs(0xC0),
      upperGlyphs(0xE0),
  };
  const icalendar::ImportResult r =
      importCalendar(icalendar::exportCalendar(records, "20250301"), "20250301");
  ASSERT_TRUE(r.isCalendar) << r.problem;
  EXPECT_EQ(r.records, records);
  EXPECT_TRUE(r.skipped.empty()) << r.skipped.front();
}

struct RuleCase {
  std::string start;   // DTSTART value, with its parameters
  std::string rule;    // RRULE value; empty for none
  std::string record;  // the reminder, or empty when skipped
  std::string reason;  // part of the report when skipped
};

TEST_F(IcsImport, TakesARuleOnlyWhereOneTypeGivesExactlyItsDates) {
  const RuleCase cases[] = {
      {";VALUE=DATE:20250310", "FREQ=DAILY", "20250310eD000", ""},
      {";VALUE=DATE:20250310", "FREQ=DAILY;INTERVAL=7", "20250310eW000", ""},
      {";VALUE=DATE:20250310", "FREQ=WEEKLY;BYDAY=MO", "20250310eW000", ""},
      {";VALUE=DATE:20250310", "FREQ=WEEKLY;INTERVAL=2;WKST=SU", "20250310eB000", ""},
      {";VALUE=DATE:20250310", "FREQ=DAILY;INTERVAL=14", "20250310eB000", ""},
      {";VALUE=DATE:20250310", "FREQ=MONTHLY", "20250310eM000", ""},
      {";VALUE=DATE:20250310", "FREQ=MONTHLY;BYMONTHDAY=10", "20250310eM000", ""},
      {";VALUE=DATE:20250310", "FREQ=MONTHLY;BYMONTHDAY=10;BYSETPOS=1", "20250310eM000", ""},
      {";VALUE=DATE:20250301", "FREQ=MONTHLY;BYMONTHDAY=1,2,3;BYSETPOS=1", "20250301eM000", ""},
      {";VALUE=DATE:20250331", "FREQ=MONTHLY;BYMONTHDAY=-1", "20250331eM000", ""},
      {";VALUE=DATE:20250331", "FREQ=MONTHLY;BYMONTHDAY=28,29,30,31;BYSETPOS=-1", "20250331eM000",
       ""},
      {";VALUE=DATE:20250430", "FREQ=MONTHLY;BYMONTHDAY=-1", "20250431eM000", ""},
      {";VALUE=DATE:20250228", "FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1", "20250230eM000", ""},
      {";VALUE=DATE:20250310", "FREQ=MONTHLY;INTERVAL=3", "20250310eQ000", ""},
      {";VALUE=DATE:20250331", "FREQ=MONTHLY;INTERVAL=6;BYMONTHDAY=-1", "20250331eS000", ""},
      {";VALUE=DATE:20250310", "FREQ=YEARLY", "20250310eA000", ""},
      {";VALUE=DATE:20250310", "FREQ=MONTHLY;INTERVAL=12", "20250310eA000", ""},
      {";VALUE=DATE:20250228", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1", "20250229eA000", ""},
      {";VALUE=DATE:20250228", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1",
       "20250229eA000", ""},
      {";VALUE=DATE:20250329", "FREQ=YEARLY", "20250329eA000", ""},
      {":20250310T090000", "FREQ=WEEKLY", "20250310eW000", ""},
      {";VALUE=DATE:20200310", "FREQ=WEEKLY", "20200310eW000", ""},  // brought forward later
      // The 31st of every month that has one, and 29 February in leap years only.
      {";VALUE=DATE:20250131", "FREQ=MONTHLY", "", "no reminder type repeats exactly"},
      {";VALUE=DATE:20240229", "FREQ=YEARLY", "", "no reminder type repeats exactly"},
      {";VALUE=DATE:20250311", "FREQ=MONTHLY;BYDAY=2TU", "", "weekdays"},
      {";VALUE=DATE:20250310", "FREQ=WEEKLY;BYDAY=MO,WE", "", "weekdays"},
      {";VALUE=DATE:20250310", "FREQ=WEEKLY;INTERVAL=3", "", "no reminder type"},
      {";VALUE=DATE:20250310", "FREQ=YEARLY;BYMONTH=3,9", "", "months"},
      {";VALUE=DATE:20250310", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", "", "months"},
      {";VALUE=DATE:20250310", "FREQ=MONTHLY;BYMONTHDAY=10;BYSETPOS=2", "", "position"},
      {";VALUE=DATE:20250310", "FREQ=HOURLY", "", "no reminder type"},
      {":20250310T090000", "FREQ=DAILY;BYHOUR=9,17", "", "within a day"},
      {";VALUE=DATE:20250310", "FREQ=WEEKLY;COUNT=4", "", "ends after 4 times"},
      {";VALUE=DATE:20250310", "FREQ=WEEKLY;UNTIL=20251231", "", "UNTIL"},
      {";VALUE=DATE:20250311", "FREQ=WEEKLY;BYDAY=MO", "", "no reminder type"},  // off its rule
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start + " " + c.rule);
    const auto r = importCalendar(
        calendarOf({"DTSTART" + c.start + "\r\nSUMMARY:e\r\nRRULE:" + c.rule + "\r\n"}),
        "20250301");
    ASSERT_TRUE(r.isCalendar) << r.problem;
    if (c.record.empty()) {
      ASSERT_EQ(r.skipped.size(), 1u);
      EXPECT_NE(r.skipped[0].find(c.reason), std::string::npos) << r.skipped[0];
      EXPECT_EQ(r.skipped[0].rfind("\"e\" (", 0), 0u) << r.skipped[0];
    } else {
      EXPECT_EQ(r.records, std::vector<std::string>{c.record});
    }
  }
}

struct DateCase {
  const char* zone;
  std::string start;
  std::string date;  // the record's date
};

TEST_F(IcsImport, ATimeIsTakenOnTheLocalDateItFallsOn) {
  const DateCase cases[] = {
      {"UTC", ";VALUE=DATE:20250310", "20250310"},
      {"Asia/Tokyo", ";VALUE=DATE:20250310", "20250310"},  // a date is the same everywhere
      {"UTC", ":20250310T230000Z", "20250310"},
      {"Asia/Tokyo", ":20250310T230000Z", "20250311"},
      {"America/New_York", ":20250310T030000Z", "20250309"},
      {"UTC", ";TZID=Pacific/Auckland:20250310T080000", "20250309"},
      {"Europe/Berlin", ";TZID=America/Los_Angeles:20250310T180000", "20250311"},
      {"Asia/Tokyo", ":20250310T230000", "20250310"},  // floating: local already
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.zone) + c.start);
    setZone(c.zone);
    const auto r =
        importCalendar(calendarOf({"DTSTART" + c.start + "\r\nSUMMARY:e\r\n"}), "20250301");
    EXPECT_EQ(r.records, std::vector<std::string>{c.date + "eO000"});
  }
}

TEST_F(IcsImport, ReadsVTimezoneDefinitionsOfTheFile) {
  setZone("UTC");
  const std::string zone =
      "BEGIN:VTIMEZONE\r\nTZID:Custom/Plus14\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
      "TZOFFSETFROM:+1400\r\nTZOFFSETTO:+1400\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  std::string text = calendarOf({"DTSTART;TZID=Custom/Plus14:20250310T100000\r\nSUMMARY:e\r\n"});
  text.insert(text.find("BEGIN:VEVENT"), zone);
  EXPECT_EQ(importCalendar(text, "20250301").records, std::vector<std::string>{"20250309eO000"});
}

struct AlarmCase {
  std::string alarms;  // VALARM components
  int lead;
};

std::string alarm(const std::string& action, const std::string& trigger) {
  return "BEGIN:VALARM\r\nACTION:" + action + "\r\nDESCRIPTION:x\r\nTRIGGER" + trigger +
         "\r\nEND:VALARM\r\n";
}

TEST_F(IcsImport, LeadDaysComeFromTheEarliestAlarmBeforeTheStart) {
  const AlarmCase cases[] = {
      {"", 0},
      {alarm("DISPLAY", ":-P5D"), 5},
      {alarm("DISPLAY", ":-PT15M"), 1},
      {alarm("DISPLAY", ":-P1DT1S"), 2},
      {alarm("DISPLAY", ":-P2W"), 14},
      {alarm("DISPLAY", ":PT0S"), 0},
      {alarm("DISPLAY", ":PT9H"), 0},
      {alarm("AUDIO", ":-P3D"), 3},
      {alarm("EMAIL", ":-P3D"), 0},
      {alarm("DISPLAY", ";RELATED=END:-P1D"), 0},
      {alarm("DISPLAY", ";RELATED=END:-P3D"), 2},
      {alarm("DISPLAY", ";VALUE=DATE-TIME:20250301T120000Z"), 9},
      {alarm("DISPLAY", ":-P2000D"), 999},
      // Past 3,550 weeks the seconds no longer fit an int.
      {alarm("DISPLAY", ":-P3550W"), 999},
      {alarm("DISPLAY", ":-P3551W"), 999},
      {alarm("DISPLAY", ":-P99999999W"), 999},
      {alarm("DISPLAY", ":P3551W"), 0},
      // libical reads each number into an int: 2^32 would be none.
      {alarm("DISPLAY", ":-P4294967296D"), 999},
      {alarm("DISPLAY", ":-P4294967326D"), 999},
      {alarm("DISPLAY", ":-P4294967296W"), 999},
      {alarm("DISPLAY", ":-PT4294967296H"), 999},
      {alarm("DISPLAY", ":-PT4294967296M"), 999},
      {alarm("DISPLAY", ":-PT4294967296S"), 999},
      {alarm("DISPLAY", ":P4294967296D"), 0},
      {alarm("DISPLAY", ";RELATED=END:-P1D") + "DURATION:P4294967296D\r\n", 0},
      {alarm("DISPLAY", ":-P42949\r\n 67296D"), 999},
      {"BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIG\r\n GER:-P4294967296D\r\nEND:VALARM\r\n", 999},
      {alarm("DISPLAY", ":-P0000000000005D"), 5},
      {alarm("DISPLAY", ";VALUE=DATE-TIME:20250301T000000Z"), 9},
      {alarm("DISPLAY", ":-P2D") + alarm("DISPLAY", ":-P7D") + alarm("DISPLAY", ":-P1D"), 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alarms);
    const auto r = importCalendar(
        calendarOf({"DTSTART;VALUE=DATE:20250310\r\nSUMMARY:e\r\n" + c.alarms}), "20250301");
    ASSERT_EQ(r.records.size(), 1u);
    EXPECT_EQ(store::leadDays(r.records[0]), c.lead);
  }
}

struct SummaryCase {
  std::string summary;  // UTF-8, as libical gives it
  std::string event;
};

TEST_F(IcsImport, TheSummaryBecomesTheEventInCodePage437) {
  const SummaryCase cases[] = {
      {"Pay taxes", "Pay taxes"},
      {"Caf\xC3\xA9 \xC3\xBC\x62\x65r Stra\xC3\x9F\x65",
       "Caf\x82 \x81"
       "ber Stra\xE1"
       "e"},
      {"\xC2\xA3"
       "5 \xC2\xBD price, 20\xC2\xB0"
       "C \xC2\xB1 2 \xCE\xB1\xE2\x88\x9E",
       "\x9C"
       "5 \xAB price, 20\xF8"
       "C \xF1 2 \xE0\xEC"},
      {"a\xC2\xA0"
       "b \xE2\x96\x91\xE2\x95\x90",
       "a\xFF"
       "b \xB0\xCD"},  // no-break space, blocks
      // Not in code page 437: a plain stand-in.
      {"\xC5\x81\xC3\xB3\x64\xC5\xBA \xC3\x86\x62\x65l \xC5\x92uvre \xC3\x81",
       "L\xA2"
       "dz \x92"
       "bel OEuvre A"},
      {"Say \"hi\" \xE2\x80\x9Cnow\xE2\x80\x9D \xE2\x80\x94 ok\xE2\x80\xA6",
       "Say 'hi' 'now' - ok..."},
      {"\xF0\x9F\x8E\x82 Birthday \xE6\x97\xA5 \xE2\x80\xA2 \xE2\x98\xBA", "? Birthday ? * ?"},
      {"e\xCC\x81te\xE2\x80\x8B", "ete"},  // a combining accent and a zero-width space
      {"Tab\there\nnew line", "Tab here new line"},
      {"Bell\x07 and escape\x1B[31m", "Bell? and escape?[31m"},
      {"bad \xC3 byte \xFF", "bad ? byte ?"},
      // A text that fits keeps its blanks; a longer one is trimmed, then cut.
      {"   blanks around   ", "   blanks around   "},
      {std::string(41, ' ') + "x", "x"},
      {"x" + std::string(40, ' '), "x"},
      {std::string(1 << 20, ' ') + "x ", "x"},
      {"", "* Unspecified Event *"},
      {"   ", "* Unspecified Event *"},
      {std::string(45, 'x'), std::string(40, 'x')},
      {std::string(39, 'x') + "  y", std::string(39, 'x')},
      {std::string(38, 'x') + "\xC3\x86\xC3\x86", std::string(38, 'x') + "\x92\x92"},
      {std::string(38, 'x') + "\xC5\x92\xC5\x92", std::string(38, 'x') + "OE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.summary);
    EXPECT_EQ(icalendar::eventFromSummary(c.summary), c.event);
  }
  // Through libical: escapes undone, folded lines joined, a huge text cut.
  const auto r = importCalendar(
      calendarOf({"DTSTART;VALUE=DATE:20250310\r\nSUMMARY:a\\, b\\; c\\\\ d\\nand\r\n  more" +
                  std::string(1 << 20, 'z') + "\r\n"}),
      "20250301");
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(store::eventText(r.records[0]), "a, b; c\\ d and more" + std::string(21, 'z'));
  // Blanks at the ends, which libical trims, read from the line as written.
  const auto blanks = importCalendar(
      calendarOf({"DTSTART;VALUE=DATE:20250310\r\nSUMM\r\n ARY;LANGUAGE=en:  a\\, b \r\n"}),
      "20250301");
  EXPECT_EQ(blanks.records, std::vector<std::string>{"20250310  a, b O000"});
}

TEST_F(IcsImport, ReportsEveryEventItCannotKeepAndKeepsTheRest) {
  const std::string text = calendarOf({
      "DTSTART;VALUE=DATE:20250310\r\nSUMMARY:kept\r\n",
      "DTSTART;VALUE=DATE:20250228\r\nSUMMARY:passed\r\n",
      "DTSTART;VALUE=DATE:20250310\r\nSUMMARY:cancelled\r\nSTATUS:CANCELLED\r\n",
      "SUMMARY:no start\r\n",
      "DTSTART;VALUE=DATE:20760101\r\nSUMMARY:too late\r\n",
      "DTSTART;VALUE=DATE:20250310\r\nSUMMARY:gaps\r\nRRULE:FREQ=WEEKLY\r\n"
      "EXDATE;VALUE=DATE:20250317\r\n",
      "DTSTART;VALUE=DATE:20250310\r\nSUMMARY:extra\r\nRRULE:FREQ=WEEKLY\r\n"
      "RDATE;VALUE=DATE:20250312\r\n",
      "DTSTART;VALUE=DATE:20250310\r\nSUMMARY:marked\r\nX-KALENDRIX-TYPE:X\r\n",
      // The program's own passed one-time reminders come back; a passed X
      // is gone at the next start anyway.
      "DTSTART;VALUE=DATE:20250228\r\nSUMMARY:own, passed\r\nX-KALENDRIX-TYPE:O\r\n",
      "DTSTART;VALUE=DATE:20250227\r\nSUMMARY:own blank\r\nX-KALENDRIX-TYPE:BLANK\r\n",
      "DTSTART;VALUE=DATE:20250226\r\nSUMMARY:own X\r\nX-KALENDRIX-TYPE:X\r\n",
      // What libical drops is named, rather than the event read without it.
      "DTSTART;VALUE=DATE:20250310\r\nSUMMARY:bad extra\r\nRRULE:FREQ=WEEKLY\r\n"
      "RDATE;VALUE=DATE:2025031\r\n",
      "DTSTART;VALUE=DATE:20250310\r\nSUMMARY:bad rule\r\nRRULE:FREQ=FOO\r\n",
      "DTSTART:garbage\r\nSUMMARY:bad start\r\n",
      "DTSTART;TZID:20250310T100000\r\nSUMMARY:bad zone\r\n",
      // A property libical does not know stays the file's own.
      "DTSTART;VALUE=DATE:20250311\r\nSUMMARY:new property\r\nSTRUCTURED-DATA:x\r\n",
  });
  const auto r = importCalendar(text, "20250301");
  EXPECT_EQ(r.records, (std::vector<std::string>{"20250310keptO000", "20250310markedX000",
                                                 "20250228own, passedO000", "20250227own blank 000",
                                                 "20250311new propertyO000"}));
  const std::vector<std::string> reports = {
      "\"passed\" (2025-02-28): it happened once and has passed",
      "\"cancelled\": it is cancelled",
      "\"no start\": it has no start date",
      "\"too late\" (2076-01-01): its date is outside the years 1901 to 2075",
      "\"gaps\" (2025-03-10): it has exceptions (EXDATE or EXRULE)",
      "\"extra\" (2025-03-10): it has dates besides its rule (RDATE)",
      "\"own X\" (2025-02-26): it happened once and has passed",
      "\"bad extra\" (2025-03-10): libical cannot read its RDATE (RDATE:2025031)",
      "\"bad rule\" (2025-03-10): libical cannot read its RRULE (RRULE:FREQ=FOO)",
      "\"bad start\": libical cannot read its DTSTART (DTSTART:garbage)",
      "\"bad zone\" (2025-03-10): libical cannot read a parameter of it (TZID)",
  };
  EXPECT_EQ(r.skipped, reports);
  EXPECT_TRUE(r.notes.empty());
}

TEST_F(IcsImport, AChangedDateSkipsTheWholeSeriesAndOtherComponentsAreNamed) {
  std::string text = calendarOf({});
  text.insert(text.find("END:VCALENDAR"),
              "BEGIN:VEVENT\r\nUID:s\r\nDTSTART;VALUE=DATE:20250310\r\nSUMMARY:series\r\n"
              "RRULE:FREQ=WEEKLY\r\nEND:VEVENT\r\n"
              "BEGIN:VEVENT\r\nUID:s\r\nRECURRENCE-ID;VALUE=DATE:20250317\r\n"
              "DTSTART;VALUE=DATE:20250318\r\nSUMMARY:series\r\nEND:VEVENT\r\n"
              "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:buy milk\r\nEND:VTODO\r\n"
              "BEGIN:VJOURNAL\r\nUID:j\r\nSUMMARY:notes\r\nEND:VJOURNAL\r\n");
  const auto r = importCalendar(text, "20250301");
  EXPECT_TRUE(r.records.empty());
  const std::vector<std::string> reports = {
      "\"series\" (2025-03-10): one of its dates was changed or moved (RECURRENCE-ID)",
      "\"series\" (2025-03-18): it changes one date of a repeating event",
      "to-do \"buy milk\": only events become reminders",
      "journal entry \"notes\": only events become reminders",
  };
  EXPECT_EQ(r.skipped, reports);
}

struct NoteCase {
  std::string body;   // of one VEVENT
  int lead;           // of the record
  std::string notes;  // each line ended by "|"
};

// What an imported event loses is said, one line each; a skipped event
// has only its skip.
TEST_F(IcsImport, SaysWhatAnImportedEventDidNotKeep) {
  const std::string day = "DTSTART;VALUE=DATE:20250310\r\nSUMMARY:Caf\xC3\xA9\r\n";
  const std::string imported = "imported \"Caf\xC3\xA9\" (2025-03-10) ";
  const NoteCase cases[] = {
      {day, 0, ""},
      {"DTSTART:20250310T093000\r\nSUMMARY:Caf\xC3\xA9\r\n", 0,
       imported + "without its time of day (09:30)|"},
      {"DTSTART:20250310T233000Z\r\nSUMMARY:Caf\xC3\xA9\r\n", 0,
       imported + "without its time of day (23:30)|"},
      {day + alarm("DISPLAY", ":xyz"), 0,
       imported + "with lead days 0: an alarm of it cannot be read (TRIGGER:xyz)|"},
      {day + alarm("DISPLAY", ":-P1D2H") + alarm("AUDIO", ":-P2D"), 2,
       imported + "with lead days 2: an alarm of it cannot be read (TRIGGER:-P1D2H)|"},
      {day + "BEGIN:VALARM\r\nACTION:DISPLAY\r\nEND:VALARM\r\n", 0,
       imported + "with lead days 0: an alarm of it cannot be read (no TRIGGER)|"},
      {day + "BEGIN:VALARM\r\nTRIGGER:-P1D\r\nEND:VALARM\r\n", 0,
       imported + "with lead days 0: an alarm of it cannot be read (no ACTION)|"},
      {day + alarm("EMAIL", ":xyz"), 0, ""},  // no reminder on this machine anyway
      {"DTSTART:20250310T093000\r\nSUMMARY:Caf\xC3\xA9\r\nRRULE:FREQ=MONTHLY;BYDAY=2TU\r\n" +
           alarm("DISPLAY", ":xyz"),
       -1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    const auto r = importCalendar(calendarOf({c.body}), "20250301");
    ASSERT_EQ(r.records.size(), c.lead < 0 ? 0u : 1u);
    if (c.lead >= 0) {
      EXPECT_EQ(store::leadDays(r.records[0]), c.lead);
    }
    std::string notes;
    for (const auto& n : r.notes) notes += n + "|";
    EXPECT_EQ(notes, c.notes);
  }
}

// Whether a reminder is there already is decided by its decoded text: the
// code page 437 text of a record and the stand-ins an import used to store.
TEST_F(IcsImport, RecordsCompareByTheirDecodedText) {
  using icalendar::comparableRecord;
  EXPECT_EQ(comparableRecord("20250310Caf\x82 \x81"
                             "ber Stra\xE1"
                             "eO001"),
            comparableRecord("20250310Cafe uber StrasseO001"));
  EXPECT_EQ(comparableRecord("20250310Gro\xE1mutters Geburtstag - Kuchen bestellA007"),
            comparableRecord("20250310Grossmutters Geburtstag - Kuchen bestellA007"));
  EXPECT_EQ(comparableRecord("20250310\xAB\xFFO000"), comparableRecord("202503101/2O000"));
  EXPECT_NE(comparableRecord("20250310Caf\x82O001"), comparableRecord("20250310Caf\x82O002"));
  EXPECT_NE(comparableRecord("20250310Caf\x82O001"), comparableRecord("20250310Caf\x82M001"));
  EXPECT_NE(comparableRecord("20250310Caf\x82O001"), comparableRecord("20250311Caf\x82O001"));
  EXPECT_NE(comparableRecord("20250310Caf\x82O001"), comparableRecord("20250310CafO001"));
}

struct NotCalendarCase {
  std::string text;
  std::string problem;
};

TEST_F(IcsImport, TellsWhyATextIsNoCalendar) {
  const std::string whole = calendarOf({"DTSTART;VALUE=DATE:20250310\r\nSUMMARY:e\r\n"});
  const NotCalendarCase cases[] = {
      {"", "does not begin with BEGIN:VCALENDAR"},
      {"hello\r\n", "does not begin with BEGIN:VCALENDAR"},
      {"BEGIN:VEVENT\r\nEND:VEVENT\r\n", "does not begin with BEGIN:VCALENDAR"},
      {std::string("BEGIN:VCALENDAR\r\n\0\x01\x02", 20) + "END:VCALENDAR\r\n", "binary data"},
      {whole.substr(0, whole.size() / 2), "incomplete"},
      {whole.substr(0, whole.find("END:VEVENT")) + "END:VCALENDAR\r\n", "damaged or incomplete"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto r = importCalendar(c.text, "20250301");
    EXPECT_FALSE(r.isCalendar);
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
  }
  // Empty lines first, LF line ends, lower case, a byte-order mark: still a calendar.
  std::string lf =
      "\n\r\nbegin:vcalendar\nversion:2.0\nbegin:vevent\n"
      "dtstart;value=date:20250310\nsummary:e\nend:vevent\nend:vcalendar\n";
  EXPECT_EQ(importCalendar(lf, "20250301").records, std::vector<std::string>{"20250310eO000"});
  EXPECT_EQ(importCalendar("\xEF\xBB\xBF" + whole, "20250301").records,
            std::vector<std::string>{"20250310eO000"});
}

std::string repeatedText(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

std::string zoneOf(const std::string& start, const std::string& rule) {
  return "BEGIN:VTIMEZONE\r\nTZID:Test/Zone\r\nBEGIN:STANDARD\r\nDTSTART:" + start +
         "\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nRRULE:" + rule +
         "\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:16010101T000000\r\n"
         "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
         "END:DAYLIGHT\r\nEND:VTIMEZONE\r\n";
}

// One event at 10:00 in the calendar's own zone, after the zone.
std::string inZone(const std::string& zone) {
  std::string text = calendarOf({"DTSTART;TZID=Test/Zone:20250310T100000\r\nSUMMARY:e\r\n"});
  return text.insert(text.find("BEGIN:VEVENT"), zone);
}

std::string yearlyEvents(int n, const std::string& rule) {
  std::vector<std::string> events;
  for (int i = 0; i < n; ++i)
    events.push_back("DTSTART;VALUE=DATE:20250228\r\nSUMMARY:e\r\nRRULE:" + rule + "\r\n");
  return calendarOf(events);
}

// A time zone of no rule but its extra dates: each a change of its offset.
std::string rdateZone(int dates) {
  std::string rdate = "RDATE:19800101T000000";
  for (int i = 1; i < dates; ++i) rdate += "," + std::to_string(1980 + i) + "0101T000000";
  return "BEGIN:VTIMEZONE\r\nTZID:Test/Zone\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
         "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\n" +
         rdate + "\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
}

// A time zone of that many STANDARD parts, without rules.
std::string zoneOfParts(int parts) {
  return "BEGIN:VTIMEZONE\r\nTZID:Test/Zone\r\n" +
         repeatedText(
             "BEGIN:STANDARD\r\nDTSTART:19700101T000000\r\nTZOFFSETFROM:+0100\r\n"
             "TZOFFSETTO:+0100\r\nEND:STANDARD\r\n",
             parts) +
         "END:VTIMEZONE\r\n";
}

std::string listOf(const std::string& value, std::size_t n) {
  return value + repeatedText("," + value, n - 1);
}

struct LimitCase {
  std::string name;
  std::function<std::string()> text;
  std::function<void(icalendar::ImportLimits&)> limit;  // smaller limits, for small inputs
  std::string problem;                                  // empty: within the limits
};

// Each limit refuses the calendar whole, before libical is given it; the
// same calendar one step inside the limit is read as usual.
TEST_F(IcsImport, ACalendarPastALimitIsRefusedBeforeLibicalReadsIt) {
  const auto none = [](icalendar::ImportLimits&) {};
  const std::string event = "DTSTART;VALUE=DATE:20250310\r\nSUMMARY:";
  const LimitCase cases[] = {
      // A time zone that libical would expand minute by minute from 1601.
      {"minutely zone", [] { return inZone(zoneOf("16010101T000000", "FREQ=MINUTELY")); }, none,
       "its time zone \"Test/Zone\" changes its offset more often than once a year "
       "(FREQ=MINUTELY)"},
      {"secondly zone", [] { return inZone(zoneOf("16010101T000000", "FREQ=SECONDLY")); }, none,
       "more often than once a year (FREQ=SECONDLY)"},
      {"zone of hours",
       [] { return inZone(zoneOf("16010101T000000", "FREQ=YEARLY;BYMONTH=3;BYHOUR=1,2,3")); }, none,
       "has a rule that no time zone follows"},
      {"zone that never changes",
       [] { return inZone(zoneOf("16010101T000000", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30")); },
       none, "has a rule that does not fall every year"},
      {"Outlook's zone from 1601",
       [] { return inZone(zoneOf("16010101T020000", "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU")); }, none,
       ""},
      {"zone on a fifth weekday",
       [] { return inZone(zoneOf("16010101T000000", "FREQ=YEARLY;BYMONTH=3;BYDAY=5SU")); }, none,
       "has a rule that does not fall every year"},
      {"zone of too many changes",
       [] { return inZone(zoneOf("16010101T020000", "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU")); },
       [](icalendar::ImportLimits& l) { l.mostZoneChanges = 800; },
       "its time zones change their offset more than 800 times up to 2037"},
      {"1,000 zone rules", [] { return inZone(zoneOfParts(1'000)); }, none, ""},
      {"1,001 zone rules", [] { return inZone(zoneOfParts(1'001)); }, none,
       "its time zones have more than 1,000 rules"},
      // A zone's extra dates change its offset too, counted before libical expands them.
      {"zone of too many extra dates", [] { return inZone(rdateZone(5)); },
       [](icalendar::ImportLimits& l) { l.mostZoneChanges = 5; },
       "its time zones change their offset more than 5 times up to 2037"},
      {"zone of extra dates at the limit", [] { return inZone(rdateZone(5)); },
       [](icalendar::ImportLimits& l) { l.mostZoneChanges = 6; }, ""},
      {"too many zone rules",
       [] { return inZone(zoneOf("16010101T020000", "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU")); },
       [](icalendar::ImportLimits& l) { l.mostZoneRules = 1; },
       "its time zones have more than 1 rules"},
      // One long line, refused before it is read; a long one within the
      // limit takes no longer than its length.
      {"line past 8 MiB",
       [&] { return calendarOf({event + std::string((8 << 20) - 7, 'x') + "\r\n"}); }, none,
       "line 8 is longer than 8,388,608 octets"},
      {"line at the limit", [&] { return calendarOf({event + std::string(92, 'x') + "\r\n"}); },
       [](icalendar::ImportLimits& l) { l.longestLine = 100; }, ""},
      {"folded line past the limit",
       [&] { return calendarOf({event + repeatedText("x\r\n ", 100) + "\r\n"}); },
       [](icalendar::ImportLimits& l) { l.longestLine = 100; }, "line 8 is longer than 100 octets"},
      // Nesting that libical would free by recursion until the stack ends.
      {"300,000 nested",
       [] {
         return "BEGIN:VCALENDAR\r\n" + repeatedText("BEGIN:X-A\r\n", 300'000) +
                repeatedText("END:X-A\r\n", 300'000) + "END:VCALENDAR\r\n";
       },
       none, "its components are nested more than 10 deep (line 11)"},
      {"nested 10 deep",
       [] {
         return "BEGIN:VCALENDAR\r\n" + repeatedText("BEGIN:X-A\r\n", 9) +
                repeatedText("END:X-A\r\n", 9) + "END:VCALENDAR\r\n";
       },
       none, ""},
      {"nested with parameters",
       [] {
         return "BEGIN:VCALENDAR\r\n" + repeatedText("begin;x=y:X-A\r\n", 20) + "END:VCALENDAR\r\n";
       },
       none, "nested more than 10 deep"},
      // Components beyond count, each one small.
      {"200,001 components",
       [] {
         return "BEGIN:VCALENDAR\r\n" + repeatedText("BEGIN:X-A\r\nEND:X-A\r\n", 200'000) +
                "END:VCALENDAR\r\n";
       },
       none, "it holds more than 200,000 components"},
      {"200,000 components",
       [] {
         return "BEGIN:VCALENDAR\r\n" + repeatedText("BEGIN:X-A\r\nEND:X-A\r\n", 199'999) +
                "END:VCALENDAR\r\n";
       },
       none, ""},
      {"many events", [] { return yearlyEvents(101, "FREQ=YEARLY"); },
       [](icalendar::ImportLimits& l) { l.mostComponents = 100; }, "more than 100 components"},
      {"one event of many lines",
       [&] { return calendarOf({event + "e\r\n" + repeatedText("X-A:1\r\n", 20)}); },
       [](icalendar::ImportLimits& l) { l.mostLinesPerItem = 20; },
       "the component on line 4 has more than 20 lines"},
      // What libical makes an object of: each parameter, and each value of
      // a property it splits at its commas.
      {"a line of 2,001 values",
       [&] { return calendarOf({event + "e\r\nCATEGORIES:" + listOf("c", 2'001) + "\r\n"}); }, none,
       "line 9 has more than 2,000 values"},
      {"a line of 2,000 values",
       [&] { return calendarOf({event + "e\r\nCATEGORIES:" + listOf("c", 2'000) + "\r\n"}); }, none,
       ""},
      // libical reads the name with its folds undone, and so must the count.
      {"a line of 2,001 values, its name folded",
       [&] { return calendarOf({event + "e\r\nCATEGO\r\n RIES:" + listOf("c", 2'001) + "\r\n"}); },
       none, "line 9 has more than 2,000 values"},
      {"a line of 101 parameters",
       [&] { return calendarOf({event + "e\r\nX-A" + repeatedText(";P=1", 101) + ":x\r\n"}); },
       none, "line 9 has more than 100 parameters"},
      {"a line of 100 parameters",
       [&] {
         return calendarOf({event + "e\r\nX-A" + repeatedText(";P=\"a;b:c\"", 100) + ":x\r\n"});
       },
       none, ""},
      // The parameter of DTSTART and ten dates.
      {"one event of too many values",
       [&] { return calendarOf({event + "e\r\n" + repeatedText("RESOURCES:a,b\r\n", 5)}); },
       [](icalendar::ImportLimits& l) { l.mostValuesPerItem = 10; },
       "the component on line 4 has more than 10 values and parameters"},
      {"one event of values at the limit",
       [&] { return calendarOf({event + "e\r\n" + repeatedText("RESOURCES:a,b\r\n", 5)}); },
       [](icalendar::ImportLimits& l) { l.mostValuesPerItem = 11; }, ""},
      {"events of too many values", [] { return yearlyEvents(10, "FREQ=YEARLY"); },
       [](icalendar::ImportLimits& l) { l.mostValues = 9; },
       "it holds more than 9 values and parameters"},
      {"events of values at the limit", [] { return yearlyEvents(10, "FREQ=YEARLY"); },
       [](icalendar::ImportLimits& l) { l.mostValues = 10; }, ""},
      // Rules that never fall cost a step each, not a search.
      {"500 rules that never fall",
       [] { return yearlyEvents(500, "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30"); },
       [](icalendar::ImportLimits& l) { l.mostRuleWork = 1000; }, ""},
      {"rules past the work", [] { return yearlyEvents(100, "FREQ=MONTHLY;BYMONTHDAY=-1"); },
       [](icalendar::ImportLimits& l) { l.mostRuleWork = 1000; },
       "checking its repeating events would take more than 1,000 steps"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    icalendar::ImportLimits limits;
    c.limit(limits);
    icalendar::ImportBudget budget(limits);
    const auto r = importCalendar(c.text(), "20250301", budget);
    if (c.problem.empty()) {
      EXPECT_TRUE(r.isCalendar) << r.problem;
      EXPECT_FALSE(r.beyondLimits);
      continue;
    }
    EXPECT_FALSE(r.isCalendar);
    EXPECT_TRUE(r.beyondLimits);
    EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
  }
}

// What a directory of calendars, read one file at a time, has spent adds up.
TEST_F(IcsImport, OneBudgetHoldsOverSeveralCalendars) {
  icalendar::ImportLimits limits;
  limits.mostComponents = 5;
  icalendar::ImportBudget budget(limits);
  const std::string one = calendarOf({"DTSTART;VALUE=DATE:20250310\r\nSUMMARY:e\r\n"});
  EXPECT_TRUE(importCalendar(one, "20250301", budget).isCalendar);
  EXPECT_TRUE(importCalendar(one, "20250301", budget).isCalendar);
  EXPECT_TRUE(importCalendar(one, "20250301", budget).beyondLimits);
}

}  // namespace
