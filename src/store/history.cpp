#include "store/history.h"

#include <algorithm>
#include <array>
#include <map>

#include "platform/platform.h"
#include "store/data_file.h"
#include "text/cp437.h"
#include "text/number_format.h"

namespace store {

namespace {

struct CauseName {
  SaveCause cause;
  std::string_view word;   // in the file
  std::string_view words;  // for people
};
constexpr std::array<CauseName, 12> causeNames{{
    {SaveCause::created, "created", "created"},
    {SaveCause::startupUpdate, "startup-update", "start-up update"},
    {SaveCause::formAdd, "form-add", "form, add"},
    {SaveCause::formEdit, "form-edit", "form, edit"},
    {SaveCause::formDelete, "form-delete", "form, delete"},
    {SaveCause::importIcs, "import-ics", "--import-ics"},
    {SaveCause::sync, "sync", "--sync"},
    {SaveCause::add, "add", "--add"},
    {SaveCause::edit, "edit", "--edit"},
    {SaveCause::remove, "delete", "--delete"},
    {SaveCause::undo, "undo", "--undo"},
    {SaveCause::redo, "redo", "--redo"},
}};
constexpr std::string_view foundWord = "found", earlierWord = "prev";

bool isAutomatic(const Version& v) {
  return v.origin == Origin::save &&
         (v.cause == SaveCause::startupUpdate || v.cause == SaveCause::created);
}
bool isStep(const Version& v) {
  return v.origin == Origin::save && (v.cause == SaveCause::undo || v.cause == SaveCause::redo);
}

std::size_t indexOfNumber(const History& h, int number) {
  for (std::size_t i = 0; i < h.size(); ++i)
    if (h[i].number == number) return i;
  return noVersion;
}

// An undo or redo stands for the version it brought back, and that one may
// be one in turn.
std::size_t resolved(const History& h, std::size_t i) {
  for (std::size_t hops = 0; i != noVersion && isStep(h[i]) && hops <= h.size(); ++hops)
    i = indexOfNumber(h, h[i].restores);
  return i;
}

std::size_t parentOf(const History& h, std::size_t i) {
  return i != noVersion && i + 1 < h.size() ? i + 1 : noVersion;
}

bool broughtBack(const History& h, int number) {
  return std::any_of(h.begin(), h.end(),
                     [number](const Version& v) { return isStep(v) && v.restores == number; });
}

// "2027-01-07 Dentist", the event as UTF-8.
std::string shown(std::string_view record) {
  const std::string_view date = storedDate(record);
  return std::string(date.substr(0, 4)) + "-" + std::string(date.substr(4, 2)) + "-" +
         std::string(date.substr(6, 2)) + " " + text::cp437TextToUtf8(eventText(record));
}

// The reminder as it is, and of what it was only what changed: the date
// and the event as shown, then the type and the lead days.
std::string shownChange(std::string_view before, std::string_view after) {
  const std::string shownBefore = shown(before);
  const std::size_t dateLength = 10;
  std::vector<std::string> was;
  if (storedDate(before) != storedDate(after)) was.push_back(shownBefore.substr(0, dateLength));
  if (eventText(before) != eventText(after)) {
    const std::string event = shownBefore.substr(dateLength + 1);
    if (was.empty())
      was.push_back(event);
    else
      was.back() += " " + event;
  }
  if (typeCode(before) != typeCode(after))
    was.push_back("type " + std::string(1, typeCode(before)));
  if (leadDays(before) != leadDays(after))
    was.push_back("lead days " + std::to_string(leadDays(before)));
  std::string out = shown(after) + " (was ";
  for (std::size_t i = 0; i < was.size(); ++i) out += (i > 0 ? ", " : "") + was[i];
  return out + ")";
}

// At most three of a kind, then how many more.
std::string listed(std::string_view kind, const std::vector<std::string>& items) {
  if (items.empty()) return {};
  std::string out = std::string(kind) + ": ";
  for (std::size_t i = 0; i < items.size() && i < 3; ++i) out += (i > 0 ? ", " : "") + items[i];
  if (items.size() > 3) out += " and " + std::to_string(items.size() - 3) + " more";
  return out;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts)
    if (!p.empty()) out += (out.empty() ? "" : "; ") + p;
  return out;
}

}  // namespace

std::string_view fileWordOf(const Version& v) {
  if (v.origin == Origin::found) return foundWord;
  if (v.origin == Origin::earlier) return earlierWord;
  for (const auto& c : causeNames)
    if (c.cause == v.cause) return c.word;
  return {};
}

bool takeFileWord(std::string_view word, Version& v) {
  v.origin = word == foundWord     ? Origin::found
             : word == earlierWord ? Origin::earlier
                                   : Origin::save;
  if (v.origin != Origin::save) return true;
  for (const auto& c : causeNames)
    if (c.word == word) {
      v.cause = c.cause;
      return true;
    }
  return false;
}

// The newest historyLength versions that are no undo or redo, and the
// undos and redos among them (at most as many again): stepping back must
// not push out what it steps back to.
void trimHistory(History& history) {
  std::size_t kept = 0, changes = 0;
  while (kept < history.size() && kept < 2 * historyLength &&
         (isStep(history[kept]) || changes < historyLength))
    if (!isStep(history[kept++])) ++changes;
  history.resize(kept);
}

bool sameRecords(const VersionLines& a, const VersionLines& b) {
  if (a.count != b.count) return false;
  if (a.text == b.text) return true;  // the same identities too, as a rule
  const IdentityLines x = readLines(a), y = readLines(b);
  return std::equal(
      x.lines.begin(), x.lines.end(), y.lines.begin(), y.lines.end(),
      [](const IdentityLine& p, const IdentityLine& q) { return p.record == q.record; });
}

bool meetFile(History& history, const VersionLines& onFile, long long now, const Version* earlier) {
  if (!history.empty() && sameRecords(history.front().lines, onFile)) return false;
  Version found;
  found.made = now;
  found.origin = Origin::found;
  found.lines = onFile;
  if (history.empty()) {
    if (earlier && !sameRecords(earlier->lines, onFile)) addVersion(history, *earlier);
    addVersion(history, std::move(found));
    return true;
  }
  // A save cut short: its version, or a change with the update saved
  // beside it, never reached the file.
  for (std::size_t unsaved = 1; unsaved <= 2 && unsaved < history.size(); ++unsaved) {
    if (unsaved == 2 && !(isAutomatic(history[1]) && history[1].made == history[0].made)) break;
    if (sameRecords(history[unsaved].lines, onFile)) {
      history.erase(history.begin(), history.begin() + static_cast<std::ptrdiff_t>(unsaved));
      return true;
    }
  }
  addVersion(history, std::move(found));
  return true;
}

bool addVersion(History& history, Version version) {
  version.number = history.empty() ? 1 : history.front().number + 1;
  const bool takesPlace = !history.empty() && isAutomatic(history.front()) &&
                          isAutomatic(version) && !broughtBack(history, history.front().number);
  if (takesPlace)
    history.front() = std::move(version);
  else
    history.insert(history.begin(), std::move(version));
  trimHistory(history);
  return takesPlace;
}

std::size_t undoTarget(const History& history) {
  std::size_t i = resolved(history, history.empty() ? noVersion : 0);
  while (i != noVersion && isAutomatic(history[i])) i = resolved(history, parentOf(history, i));
  if (i == noVersion || history[i].origin == Origin::earlier) return noVersion;
  return parentOf(history, i);
}

std::size_t redoTarget(const History& history) {
  int redone = 0;
  for (std::size_t i = 0; i < history.size(); ++i) {
    const Version& v = history[i];
    if (isAutomatic(v)) continue;
    if (!isStep(v)) return noVersion;
    if (v.cause == SaveCause::redo)
      ++redone;
    else if (redone == 0)
      return parentOf(history, i);
    else
      --redone;
  }
  return noVersion;
}

int positionOf(const History& history, std::size_t index) {
  const std::size_t at = resolved(history, index);
  return history[at == noVersion ? index : at].number;
}

std::string madeBy(const Version& version) {
  if (version.origin == Origin::found) return "found on file";
  if (version.origin == Origin::earlier) return "kept as .prev";
  for (const auto& c : causeNames)
    if (c.cause == version.cause) return std::string(c.words);
  return {};
}

std::string changeWords(const History& history, std::size_t index) {
  const Version& v = history[index];
  if (index + 1 >= history.size())
    return std::to_string(v.lines.count) + (v.lines.count == 1 ? " reminder" : " reminders");
  const IdentityLines now = readLines(v.lines), before = readLines(history[index + 1].lines);
  std::map<std::string_view, std::string_view> was;
  for (const auto& l : before.lines) was[l.uid] = l.record;
  std::vector<std::string> added, changed, deleted;
  for (const auto& l : now.lines) {
    const auto it = was.find(l.uid);
    if (it == was.end())
      added.push_back(shown(l.record));
    else if (it->second != l.record)
      changed.push_back(shownChange(it->second, l.record));
    if (it != was.end()) was.erase(it);
  }
  for (const auto& l : before.lines)
    if (was.count(l.uid)) deleted.push_back(shown(l.record));
  const std::string words =
      joined({listed("added", added), listed("changed", changed), listed("deleted", deleted)});
  return words.empty() ? "no change" : words;
}

std::string historyListing(const History& history) {
  std::string out;
  for (std::size_t i = 0; i < history.size(); ++i)
    out += platform::localTimeText(history[i].made) + "\t" + madeBy(history[i]) + "\t" +
           changeWords(history, i) + "\n";
  return out;
}

}  // namespace store
