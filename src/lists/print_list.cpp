#include "lists/print_list.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "lists/show_list.h"
#include "platform/platform.h"
#include "screens/screen_kit.h"
#include "store/record_table.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace lists {

namespace {

constexpr int margin = 5;
constexpr int linesPerPage = 60;  // the closing rule with its form feed is the 61st
constexpr std::string_view printerLineEnd = "\r\n";
constexpr std::string_view formFeed = "\f";
constexpr std::string_view columnHeader =
    "   Date        Occurs                    Event                   Type Days";
constexpr std::string_view noRemindersLine = "* * *   No Reminders Are Due   * * *";
constexpr std::string_view printingMessage = "Printing Reminders . . .";
constexpr std::string_view notReadyMessage =
    " ***  PRINTER NOT READY -- Check Printer and Retry  *** ";
constexpr std::string_view firstHintLine = "Press ƒ1 for Help or ƒ9 to Send List to Printer"_cp;

// Working values of one print job; set afresh at every start and retry.
int lineCounter = 0;
int nextPageNumber = 2;
std::string jobLongDate;

const std::string rule(74, '=');

using PrintoutSink = std::function<void(std::string_view)>;

// Where the printout goes: the printer, or check mode's standard output.
PrintoutSink sink = platform::sendToPrinter;
// Text for a pipe: one page head, LF line ends and no form feeds.
bool forPipe = false;

// Pads line with spaces so that the next text starts at print column.
void padTo(std::string& line, int column) {
  if (static_cast<int>(line.size()) < column - 1) line.resize(column - 1, ' ');
}

// Room for a whole printed line, so that building one allocates once.
constexpr std::size_t lineRoom = 96;

std::string atColumn(int column, std::string_view text) {
  std::string line;
  line.reserve(lineRoom);
  padTo(line, column);
  line += text;
  return line;  // moved out whole, room and all
}

void printLine(std::string line = {}) {
  line += forPipe ? "\n" : printerLineEnd;
  sink(line);
}

// A rule that ends its page: the form feed stands in for the line end.
void printClosingRule() { sink(atColumn(margin, rule) + std::string(forPipe ? "\n" : formFeed)); }

void printHeadRules() {
  printLine(atColumn(margin, rule));
  printLine(atColumn(margin, columnHeader));
  printLine(atColumn(margin, rule));
}

void printFirstPageHead() {
  // The first line end closes line 1, which holds the space sent at the start.
  // Text for a pipe has no paper to leave a top margin on.
  if (!forPipe)
    for (int i = 0; i < 3; ++i) printLine();
  printLine(std::string(28, ' ') + "R E M I N D E R    L I S T");
  const double n = static_cast<double>(jobLongDate.size());
  printLine(std::string(static_cast<int>(std::floor(37.0 - n / 2.0)) - 1 + margin, ' ') +
            jobLongDate);
  printLine();
  printHeadRules();
  lineCounter = 9;
  nextPageNumber = 2;
}

void printPageBreak() {
  printClosingRule();
  for (int i = 0; i < 3; ++i) printLine();
  std::string head = atColumn(margin, jobLongDate);
  padTo(head, 57);
  printLine(head + "Reminder List - Page " + std::to_string(nextPageNumber));
  printLine();
  printHeadRules();
  ++nextPageNumber;
  lineCounter = 8;
}

// The effective record differs from the stored one only in its date.
std::string recordLine(const std::string& record) {
  std::string line = atColumn(margin, dates::displayDate(dates::effectiveDate(record)));
  padTo(line, 16);
  line += dates::occursText(dates::daysUntil(record));
  padTo(line, 30);
  line += store::eventText(record);
  padTo(line, 72);
  line += store::typeCode(record);
  padTo(line, 76);
  line += text::formatNumber(store::leadDays(record), 3, false);
  return line;
}

// True when at least one record was taken.
bool printTakenRecords() {
  bool anyTaken = false;
  for (int i = 1; i <= store::recordCount; ++i) {
    if (!dates::isTaken(store::records[i], listMode)) continue;
    if (lineCounter == linesPerPage && !forPipe) printPageBreak();
    ++lineCounter;
    printLine(recordLine(store::records[i]));
    anyTaken = true;
  }
  return anyTaken;
}

void printNoReminders() {
  for (int i = 0; i < 3; ++i) printLine();
  printLine(atColumn(25, noRemindersLine));
  for (int i = 0; i < 3; ++i) printLine();
}

void showOnHintRow(std::string_view message) {
  screens::useColours(screens::highlightColours);
  screens::writeAt(23, 4, std::string(74, ' '));
  screens::writeAt(23, screens::centredColumn(message), message);
}

// Everything after the first space: heads, records, the closing rule.
void printPages() {
  printFirstPageHead();
  if (!printTakenRecords()) printNoReminders();
  printClosingRule();
}

// One whole attempt, from the first space to the closing form feed.
// Throws platform::PrinterError at whatever step the printer fails.
void printWholeList() {
  jobLongDate = dates::longDateOfToday();
  platform::openPrintJob();
  platform::sendToPrinter(" ");
  showOnHintRow(printingMessage);
  printPages();
  platform::finishPrintJob();
  screens::playSuccessTones();
}

// The not-ready dialogue; true when the user asks for a retry.
bool retryAfterFailure() {
  screens::playErrorTones();
  const screens::ColourPair blinkingAlert{screens::alertColours.foreground + 16,
                                          screens::alertColours.background};
  screens::useColours(blinkingAlert);
  screens::writeAt(23, screens::centredColumn(notReadyMessage), notReadyMessage);
  screens::waitForKey();
  return !screens::isCurrentKey(platform::keys::escape);
}

}  // namespace

void printList() {
  for (;;) {
    try {
      printWholeList();
      break;
    } catch (const platform::PrinterError&) {
      // A job cut short is withdrawn, so a retry leaves no half printout.
      platform::cancelPrintJob();
      if (!retryAfterFailure()) break;
    }
  }
  showOnHintRow(firstHintLine);
}

// Each line goes into the text as it is made, in room for every record:
// one buffer, filled once, however long the list.
std::string listAsText() {
  std::string utf8;
  utf8.reserve(static_cast<std::size_t>(store::recordCount + 16) * lineRoom);
  PrintoutSink printer = std::exchange(
      sink, [&utf8](std::string_view piece) { utf8 += text::cp437TextToUtf8(piece); });
  forPipe = true;
  jobLongDate = dates::longDateOfToday();
  printPages();
  forPipe = false;
  sink = std::move(printer);
  return utf8;
}

}  // namespace lists
