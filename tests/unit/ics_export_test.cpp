#include "icalendar/ics_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dates/record_identity.h"
#include "dates/recurrence.h"
#include "test_support.h"

namespace {

using icalendar::exportCalendar;

class IcsExport : public ProgramTest {};

TEST_F(IcsExport, WritesOneAllDayEventPerReminderWithItsAlarm) {
  const std::string expected =
      "BEGIN:VCALENDAR\r\n"
      "VERSION:2.0\r\n"
      "PRODID:-//KALENDRIX//KALENDRIX//EN\r\n"
      "CALSCALE:GREGORIAN\r\n"
      "X-WR-CALNAME:KALENDRIX\r\n"
      "BEGIN:VEVENT\r\n"
      "UID:" +
      dates::uidStem("19970315Taxes, rent; a\\bA005") +
      "-1@kalendrix\r\n"
      "DTSTAMP:19970301T000000Z\r\n"
      "DTSTART;VALUE=DATE:19970315\r\n"
      "DTEND;VALUE=DATE:19970316\r\n"
      "SUMMARY:Taxes\\, rent\\; a\\\\b\r\n"
      "RRULE:FREQ=YEARLY\r\n"
      "TRANSP:TRANSPARENT\r\n"
      "BEGIN:VALARM\r\n"
      "ACTION:DISPLAY\r\n"
      "DESCRIPTION:Taxes\\, rent\\; a\\\\b\r\n"
      "TRIGGER:-P5D\r\n"
      "END:VALARM\r\n"
      "END:VEVENT\r\n"
      "END:VCALENDAR\r\n";
  EXPECT_EQ(exportCalendar({"19970315Taxes, rent; a\\bA005"}, "19970301"), expected);
}

struct RuleCase {
  std::string record;
  std::string rule;
  std::string start;  // DTSTART: the date the program counts to
};

TEST_F(IcsExport, EveryTypeGetsTheRuleOfItsOwnDates) {
  const RuleCase cases[] = {
      {"19970310EventO000", "", "19970310"},
      {"19970310EventX000", "", "19970310"},
      {"19970310Event 000", "", "19970310"},
      {"19970310EventD000", "FREQ=DAILY", "19970310"},
      {"19970310EventW000", "FREQ=WEEKLY", "19970310"},
      {"19970310EventB000", "FREQ=WEEKLY;INTERVAL=2", "19970310"},
      {"19970310EventM000", "FREQ=MONTHLY", "19970310"},
      {"19970328EventM000", "FREQ=MONTHLY", "19970328"},
      {"19970329EventM000", "FREQ=MONTHLY;BYMONTHDAY=28,29;BYSETPOS=-1", "19970329"},
      {"19970330EventM000", "FREQ=MONTHLY;BYMONTHDAY=28,29,30;BYSETPOS=-1", "19970330"},
      // The 31st is every month's last day, which every reader knows.
      {"19970331EventM000", "FREQ=MONTHLY;BYMONTHDAY=-1", "19970331"},
      // The update keeps the 31st in April: the event starts on the 30th.
      {"19970431EventM000", "FREQ=MONTHLY;BYMONTHDAY=-1", "19970430"},
      {"19970231EventQ000", "FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=-1", "19970228"},
      {"19970831EventS000", "FREQ=MONTHLY;INTERVAL=6;BYMONTHDAY=-1", "19970831"},
      {"19960230EventS000", "FREQ=MONTHLY;INTERVAL=6;BYMONTHDAY=28,29,30;BYSETPOS=-1", "19960229"},
      {"19970315EventA000", "FREQ=YEARLY", "19970315"},
      // The 29th, 30th and 31st of other months are there every year.
      {"19970329EventA000", "FREQ=YEARLY", "19970329"},
      {"19970130EventA000", "FREQ=YEARLY", "19970130"},
      {"19971231EventA000", "FREQ=YEARLY", "19971231"},
      {"19970229EventA000", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1", "19970228"},
      {"19960229EventA000", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1", "19960229"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record);
    EXPECT_EQ(icalendar::recurrenceRule(c.record), c.rule);
    const std::string text = exportCalendar({c.record}, "19970301");
    EXPECT_NE(text.find("DTSTART;VALUE=DATE:" + c.start + "\r\n"), std::string::npos);
    EXPECT_EQ(text.find("RRULE:") != std::string::npos, !c.rule.empty());
  }
}

TEST_F(IcsExport, MarksTheTypesNoRuleCarriesAndTurnsLeadDaysIntoTriggers) {
  const std::string x = exportCalendar({"19970310EventX000"}, "19970301");
  const std::string blank = exportCalendar({"19970310Event 999"}, "19970301");
  const std::string o = exportCalendar({"19970310EventO017"}, "19970301");
  EXPECT_NE(x.find("X-KALENDRIX-TYPE:X\r\n"), std::string::npos);
  EXPECT_NE(x.find("TRIGGER:PT0S\r\n"), std::string::npos);
  EXPECT_NE(blank.find("X-KALENDRIX-TYPE:BLANK\r\n"), std::string::npos);
  EXPECT_NE(blank.find("TRIGGER:-P999D\r\n"), std::string::npos);
  // O too, so that an import tells the program's own passed reminders from
  // others' passed events.
  EXPECT_NE(o.find("X-KALENDRIX-TYPE:O\r\n"), std::string::npos);
  EXPECT_NE(o.find("TRIGGER:-P17D\r\n"), std::string::npos);
  EXPECT_EQ(exportCalendar({"19970310EventM017"}, "19970301").find("X-KALENDRIX-TYPE"),
            std::string::npos);
}

// Unfolds content lines as a reader does: CRLF and one blank are dropped.
std::string unfolded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\r\n ") == 0) {
      i += 2;
      continue;
    }
    out += text[i];
  }
  return out;
}

struct FoldCase {
  std::string event;    // code page 437
  std::string summary;  // the SUMMARY value, unfolded
  std::size_t summaryContinuations;
  std::string uid = {};  // of the reminder; none for the one made from the record
};

TEST_F(IcsExport, FoldsAt75OctetsWithoutSplittingACharacter) {
  const FoldCase cases[] = {
      // 40 cells of code page 437 that are three octets each in UTF-8.
      {std::string(40, '\xB1'), repeated("\xE2\x96\x92", 40), 1},  // U+2592
      // 40 commas, escaped: a SUMMARY line of 88 octets.
      {std::string(40, ','), repeated("\\,", 40), 1},
      // A line of 76 ASCII octets folds once; one of 75 stays whole.
      {std::string(34, ','), repeated("\\,", 34), 1},
      {std::string(33, ',') + "x", repeated("\\,", 33) + "x", 0},
      {std::string(40, 'x'), std::string(40, 'x'), 0},
      // A UID of 300 octets: every continuation, the second on, 75 octets at most.
      {"x", "x", 0, std::string(300, 'u')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.event);
    const store::Reminder reminder{"19970310" + c.event + "O000", c.uid};
    const std::string text =
        exportCalendar(std::span<const store::Reminder>(&reminder, 1), "19970301");
    if (!c.uid.empty()) {
      EXPECT_NE(unfolded(text).find("\r\nUID:" + c.uid + "\r\n"), std::string::npos);
    }
    std::size_t longest = 0, continuations = 0;
    bool inSummary = false;
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
      const std::string line = text.substr(start, end - start);
      longest = std::max(longest, line.size());
      if (line[0] == ' ') {
        continuations += inSummary;
        EXPECT_NE(static_cast<unsigned char>(line[1]) & 0xC0, 0x80) << "a split character";
      } else {
        inSummary = line.rfind("SUMMARY:", 0) == 0;
      }
    }
    EXPECT_LE(longest, 75u);
    EXPECT_EQ(continuations, c.summaryContinuations);
    EXPECT_EQ(text.find('\n') - 1, text.find('\r'));  // only CRLF line ends
    EXPECT_NE(unfolded(text).find("\r\nSUMMARY:" + c.summary + "\r\n"), std::string::npos);
    EXPECT_NE(unfolded(text).find("\r\nDESCRIPTION:" + c.summary + "\r\n"), std::string::npos);
  }
}

TEST_F(IcsExport, UidsStayAcrossTheStartupUpdateAndDifferForDifferentReminders) {
  const Records before = {"19960131RentM010",    "19961231TaxesQ000",  "19950101PaperA000",
                          "19960106TrashW001",   "19960113YardB001",   "19960101PillsD000",
                          "19970305DentistO001", "19970305DentistX001"};
  store::RecordTable table;
  for (const auto& r : before) table.add(r);
  dates::runStartupUpdate(table);
  const Records after = table.recordTexts();
  std::vector<std::string> stems;
  for (const auto& r : before) stems.push_back(dates::uidStem(r));
  std::vector<std::string> moved;
  for (const auto& r : after) moved.push_back(dates::uidStem(r));
  std::sort(stems.begin(), stems.end());
  std::sort(moved.begin(), moved.end());
  EXPECT_EQ(stems, moved);
  EXPECT_EQ(std::unique(stems.begin(), stems.end()), stems.end());
  // Another event, type, lead or place in the cycle is another reminder.
  for (const char* other : {"19960131RenTM010", "19960131RentQ010", "19960131RentM011",
                            "19960130RentM010", "19960107TrashW001", "19960120YardB001"})
    EXPECT_EQ(std::count(stems.begin(), stems.end(), dates::uidStem(other)), 0) << other;
  EXPECT_EQ(dates::uidStem("19960120YardB001"), dates::uidStem("19960203YardB001"));
  EXPECT_EQ(dates::uidStem("19960106TrashW001"), dates::uidStem("19960113TrashW001"));
  EXPECT_EQ(dates::uidStem("19600109TrashW001"), dates::uidStem("19960113TrashW001"));
}

TEST_F(IcsExport, TheSameReminderTwiceGetsTwoUids) {
  const std::string text = exportCalendar({"19970310EventO000", "19970310EventO000"}, "19970301");
  const std::string stem = dates::uidStem("19970310EventO000");
  EXPECT_NE(text.find("UID:" + stem + "-1@kalendrix"), std::string::npos);
  EXPECT_NE(text.find("UID:" + stem + "-2@kalendrix"), std::string::npos);
}

}  // namespace
