#include "icalendar/item_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "icalendar/event_text.h"
#include "icalendar/ics_export.h"
#include "icalendar/ics_import.h"
#include "test_support.h"
#include "zone_test.h"

namespace {

using icalendar::editedItem;

constexpr const char* today = "20250320";  // a Thursday

// A phone's weekly event on Mondays at 18:30 in its own zone, with what the
// program has no field for.
const std::string zone =
    "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nBEGIN:STANDARD\r\nDTSTART:19701025T030000\r\n"
    "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU\r\n"
    "END:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nTZOFFSETFROM:+0100\r\n"
    "TZOFFSETTO:+0200\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU\r\nEND:DAYLIGHT\r\n"
    "END:VTIMEZONE\r\n";
const std::string phone =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\n" + zone +
    "BEGIN:VEVENT\r\nUID:phone-1\r\nDTSTAMP:20250101T120000Z\r\n"
    "DTSTART;TZID=Europe/Berlin:20250303T183000\r\n"
    "DTEND;TZID=Europe/Berlin:20250303T193000\r\n"
    "RRULE:FREQ=WEEKLY\r\n"
    "SUMMARY;LANGUAGE=en:\xF0\x9F\x8E\xB5 Choir practice\r\n"
    "DESCRIPTION:Bring the music\\, and wa\r\n ter\r\n"
    "LOCATION:St. Mary's hall\r\nCATEGORIES:Music,Weekly\r\nX-PHONE-COLOUR:#ff0000\r\n"
    "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
    "BEGIN:VALARM\r\nACTION:EMAIL\r\nSUMMARY:s\r\nDESCRIPTION:d\r\n"
    "ATTENDEE:mailto:a@example.org\r\nTRIGGER:-P7D\r\nEND:VALARM\r\n"
    "END:VEVENT\r\nEND:VCALENDAR\r\n";
// The reminder it is: brought forward to the Monday after today, the emoji
// in its stand-in form, 15 minutes ahead as one day.
const std::string phoneRecord = "20250324? Choir practiceW001";

// An all-day event from elsewhere, once, without an alarm.
const std::string once =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:o\r\nDTSTART;VALUE=DATE:20250410\r\n"
    "DTEND;VALUE=DATE:20250411\r\nSUMMARY:Caf\xC3\xA9\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

// The text with each of the lines (or runs of them) replaced, in order.
std::string with(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

struct EditCase {
  std::string name;
  std::string item;
  std::string record;                                      // the reminder's new record
  std::vector<std::pair<std::string, std::string>> edits;  // what changes in the item
};

class ItemEdit : public ZoneTest {
 protected:
  void SetUp() override {
    ZoneTest::SetUp();
    setZone("Europe/Berlin");
  }
};

TEST_F(ItemEdit, ChangesOnlyWhatChangedAndTheItemGivesTheRecordBack) {
  const std::string alarm15 = "TRIGGER:-PT15M\r\n";
  const EditCase cases[] = {
      {"nothing changed", phone, phoneRecord, {}},
      // The series keeps its first date, its time, zone and stand-in-free summary.
      {"lead days", phone, "20250324? Choir practiceW003", {{alarm15, "TRIGGER:-P3D\r\n"}}},
      {"lead days to 0", phone, "20250324? Choir practiceW000", {{alarm15, "TRIGGER:PT0S\r\n"}}},
      {"event text",
       phone,
       "20250324Choir rehearsalW001",
       {{"SUMMARY;LANGUAGE=en:\xF0\x9F\x8E\xB5 Choir practice\r\n",
         "SUMMARY;LANGUAGE=en:Choir rehearsal\r\n"}}},
      {"date, the same weekday a week on",
       phone,
       "20250331? Choir practiceW001",
       {{"20250303T183000", "20250331T183000"}, {"20250303T193000", "20250331T193000"}}},
      {"date, another weekday",
       phone,
       "20250325? Choir practiceW001",
       {{"20250303T183000", "20250325T183000"}, {"20250303T193000", "20250325T193000"}}},
      // Every other Monday from the first still falls on the 31st, not on the 24th.
      {"type, the first date still in step",
       phone,
       "20250331? Choir practiceB001",
       {{"RRULE:FREQ=WEEKLY\r\n", "RRULE:FREQ=WEEKLY;INTERVAL=2\r\n"}}},
      {"type, the first date out of step",
       phone,
       "20250324? Choir practiceB001",
       {{"20250303T183000", "20250324T183000"},
        {"20250303T193000", "20250324T193000"},
        {"RRULE:FREQ=WEEKLY\r\n", "RRULE:FREQ=WEEKLY;INTERVAL=2\r\n"}}},
      {"type one-time",
       phone,
       "20250324? Choir practiceO001",
       {{"20250303T183000", "20250324T183000"},
        {"20250303T193000", "20250324T193000"},
        {"RRULE:FREQ=WEEKLY\r\n", ""},
        {"X-PHONE-COLOUR:#ff0000\r\n", "X-PHONE-COLOUR:#ff0000\r\nX-KALENDRIX-TYPE:O\r\n"}}},
      // A rule on the weekday that no longer is the date's is written afresh.
      {"weekday rule",
       with(phone, {{"FREQ=WEEKLY\r\n", "FREQ=WEEKLY;BYDAY=MO\r\n"}}),
       "20250326? Choir practiceW001",
       {{"20250303T183000", "20250326T183000"},
        {"20250303T193000", "20250326T193000"},
        {"RRULE:FREQ=WEEKLY;BYDAY=MO\r\n", "RRULE:FREQ=WEEKLY\r\n"}}},
      {"one-time, text and stand-in", once, "20250410CafeO000", {}},
      {"one-time, alarm added",
       once,
       "20250410Caf\x82O005",
       {{"END:VEVENT\r\n",
         "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Caf\xC3\xA9\r\nTRIGGER:-P5D\r\n"
         "END:VALARM\r\nEND:VEVENT\r\n"}}},
      {"one-time to auto-delete, moved",
       once,
       "20250412Caf\x82X000",
       {{"20250410", "20250412"},
        {"20250411", "20250413"},
        {"END:VEVENT", "X-KALENDRIX-TYPE:X\r\nEND:VEVENT"}}},
      {"one-time to monthly on the 31st",
       with(once, {{"0410", "0131"}, {"0411", "0201"}}),
       "20250331Caf\x82M000",
       {{"END:VEVENT", "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r\nEND:VEVENT"}}},
      {"monthly on the last day, moved to the 15th",
       with(once, {{"0410", "0131"},
                   {"0411", "0201"},
                   {"SUMMARY", "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r\nSUMMARY"}}),
       "20250415Caf\x82M000",
       {{"20250131", "20250415"}, {"20250201", "20250416"}, {";BYMONTHDAY=-1\r\n", "\r\n"}}},
      // A long summary is folded at 75 octets, with the item's own line ends.
      {"long summary",
       once,
       "20250410" + std::string(40, ',') + "O000",
       {{"SUMMARY:Caf\xC3\xA9\r\n",
         "SUMMARY:" + repeated("\\,", 33) + "\\\r\n ," + repeated("\\,", 6) + "\r\n"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto edited = editedItem(c.item, c.record, today);
    ASSERT_TRUE(edited.has_value());
    EXPECT_EQ(*edited, with(c.item, c.edits));
    const auto again = icalendar::importCalendar(*edited, today);
    ASSERT_EQ(again.records.size(), 1u) << (again.skipped.empty() ? "" : again.skipped[0]);
  }
}

// The program's own export: the alarm's text is the summary and goes with it.
TEST_F(ItemEdit, AnAlarmThatShowsTheSummaryShowsTheNewOne) {
  const std::string own = icalendar::exportCalendar({"20250401Dentist; callO002"}, today);
  const auto edited = editedItem(own, "20250401Dentist, callO002", today);
  ASSERT_TRUE(edited.has_value());
  EXPECT_EQ(*edited,
            with(own, {{"SUMMARY:Dentist\\; call\r\n", "SUMMARY:Dentist\\, call\r\n"},
                       {"DESCRIPTION:Dentist\\; call\r\n", "DESCRIPTION:Dentist\\, call\r\n"}}));
}

TEST_F(ItemEdit, KeepsTheLineEndsOfAnItemOfLineFeeds) {
  std::string lf = once;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  const auto edited = editedItem(lf, "20250410Caf\x82O001", today);
  ASSERT_TRUE(edited.has_value());
  EXPECT_EQ(*edited, with(lf, {{"END:VEVENT\n",
                                "BEGIN:VALARM\nACTION:DISPLAY\n"
                                "DESCRIPTION:Caf\xC3\xA9\nTRIGGER:-P1D\n"
                                "END:VALARM\nEND:VEVENT\n"}}));
}

// A new version says so by its SEQUENCE, one higher, or 1 where there was
// none that can be read; only the event's own counts.
TEST_F(ItemEdit, RaisesTheSequenceOfTheEvent) {
  std::string lf = once;
  for (std::size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  const std::pair<std::string, std::string> cases[] = {
      {once, with(once, {{"END:VEVENT", "SEQUENCE:1\r\nEND:VEVENT"}})},
      {phone, with(phone, {{"BEGIN:VALARM", "SEQUENCE:1\r\nBEGIN:VALARM"}})},
      {with(once, {{"SUMMARY", "SEQUENCE:9\r\nSUMMARY"}}),
       with(once, {{"SUMMARY", "SEQUENCE:10\r\nSUMMARY"}})},
      {with(once, {{"SUMMARY", "SEQUENCE:2\r\nSEQUENCE:7\r\nSUMMARY"}}),
       with(once, {{"SUMMARY", "SEQUENCE:3\r\nSUMMARY"}})},
      {with(once, {{"SUMMARY", "SEQUENCE:x\r\nSUMMARY"}}),
       with(once, {{"SUMMARY", "SEQUENCE:1\r\nSUMMARY"}})},
      {with(once, {{"SUMMARY", "SEQUENCE:2147483647\r\nSUMMARY"}}),
       with(once, {{"SUMMARY", "SEQUENCE:2147483647\r\nSUMMARY"}})},
      {with(phone, {{"ACTION:DISPLAY", "ACTION:DISPLAY\r\nSEQUENCE:5"}}),
       with(phone, {{"BEGIN:VALARM", "SEQUENCE:1\r\nBEGIN:VALARM"},
                    {"ACTION:DISPLAY", "ACTION:DISPLAY\r\nSEQUENCE:5"}})},
      {lf, with(lf, {{"END:VEVENT", "SEQUENCE:1\nEND:VEVENT"}})},
      {"not a calendar", "not a calendar"},
  };
  for (const auto& [item, raised] : cases) {
    SCOPED_TRACE(item);
    EXPECT_EQ(icalendar::withSequenceRaised(item), raised);
  }
}

// What is no item of one reminder is left to the caller's own export.
TEST_F(ItemEdit, GivesNothingForWhatIsNoItemOfOneReminder) {
  const std::string twoEvents = with(once, {{"END:VCALENDAR",
                                             "BEGIN:VEVENT\r\nUID:p\r\n"
                                             "DTSTART;VALUE=DATE:20250411\r\n"
                                             "END:VEVENT\r\nEND:VCALENDAR"}});
  for (const std::string& item :
       {std::string("not a calendar"), twoEvents,
        with(once, {{"SUMMARY", "RRULE:FREQ=MONTHLY;BYDAY=2TU\r\nSUMMARY"}}),
        with(once, {{"VEVENT", "VTODO"}, {"VEVENT", "VTODO"}})}) {
    SCOPED_TRACE(item);
    EXPECT_FALSE(editedItem(item, "20250410CafeO003", today).has_value());
  }
}

}  // namespace
