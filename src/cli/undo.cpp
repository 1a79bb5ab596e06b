#include "cli/undo.h"

#include <map>
#include <string>
#include <vector>

#include "cli/printing.h"
#include "dates/recurrence.h"
#include "dates/rules.h"
#include "platform/platform.h"
#include "store/identities.h"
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

std::map<std::string, std::string> byUid(const store::VersionLines& lines) {
  std::map<std::string, std::string> out;
  for (const auto& l : store::readLines(lines).lines) out[std::string(l.uid)] = l.record;
  return out;
}

// "what N did to M": the first few named, the rest counted.
std::string listed(const std::vector<std::string>& records, const std::string& did) {
  constexpr std::size_t named = 3;
  std::string out;
  for (std::size_t i = 0; i < records.size() && i < named; ++i)
    out += (i == 0 ? "" : ", ") + dates::describedReminder(records[i]);
  if (records.size() > named) out += " and " + std::to_string(records.size() - named) + " more";
  return did + " " + out;
}

// An undone sync is carried to the other side by the next one, as any
// change here is: what it brought goes there too, what it took comes back.
// Deleting more than half of the reminders there, that sync stops as for
// an emptied data file, so the way past it is said here.
std::string nextSync(const store::Step& step) {
  if (step.cause != store::SaveCause::sync) return {};
  const auto synced = byUid(step.stepped), back = byUid(step.broughtBack);
  std::vector<std::string> gone, again, changed;
  for (const auto& [uid, record] : synced)
    if (!back.count(uid)) gone.push_back(record);
  for (const auto& [uid, record] : back) {
    auto it = synced.find(uid);
    if (it == synced.end())
      again.push_back(record);
    else if (it->second != record)
      changed.push_back(record);
  }
  std::vector<std::string> parts;
  if (!gone.empty()) parts.push_back(listed(gone, "deletes"));
  if (!again.empty()) parts.push_back(listed(again, "adds back"));
  if (!changed.empty()) parts.push_back(listed(changed, "changes back"));
  if (parts.empty()) return {};
  std::string out = "kalendrix: the next --sync carries this to the directory it synced with: it";
  for (std::size_t i = 0; i < parts.size(); ++i)
    out += (i == 0 ? " " : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  if (2 * gone.size() > synced.size())
    out += "; those deletions are more than half of the " + std::to_string(synced.size()) +
           " reminders there, which only --sync --force makes";
  return out + "\n";
}

}  // namespace

void runUndo(store::Reminders& reminders) {
  const store::Step step = store::undoChange(reminders, dates::calendarRules);
  say(backAsBefore(reminders.path, step) +
      "; --undo again goes further back, --redo brings the change back\n" + nextSync(step));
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
