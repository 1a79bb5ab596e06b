#include "cli/undo.h"

#include <string>

#include "cli/printing.h"
#include "dates/rules.h"
#include "platform/platform.h"
#include "store/versions.h"
#include "text/printable.h"

namespace cli {

namespace {

void say(const std::string& text) {
  try {
    platform::writeStandardOutput(text);
  } catch (const platform::FileError&) {
    // The file is put back all the same; only the report is lost.
  }
}

std::string backAsBefore(const std::string& dataFile, const store::Step& step) {
  return "kalendrix: " + text::shownName(dataFile) + " is back as it was before " + step.change +
         ", with " + std::to_string(step.count) + (step.count == 1 ? " reminder" : " reminders");
}

}  // namespace

void runUndo(store::Reminders& reminders) {
  const store::Step step = store::undoChange(reminders, dates::calendarRules);
  say(backAsBefore(reminders.path, step) +
      "; --undo again goes further back, --redo brings the change back\n");
}

void runRedo(store::Reminders& reminders) {
  const store::Step step = store::redoChange(reminders, dates::calendarRules);
  say(backAsBefore(reminders.path, step) + "; --redo again brings back the undo before it\n");
}

void runHistory(store::Reminders& reminders) {
  const std::string text = store::historyText(reminders);
  if (text.empty())
    platform::writeStandardError("kalendrix: " + text::shownName(reminders.path) +
                                 " has no history yet; its first save begins it\n");
  printForCaller(text);
}

}  // namespace cli
