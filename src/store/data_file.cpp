#include "store/data_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "store/companions.h"
#include "store/errors.h"
#include "store/identities.h"
#include "store/record_table.h"
#include "text/byte_set.h"
#include "text/number_format.h"
#include "text/printable.h"
#include "text/sixteen_bytes.h"

namespace store {

namespace {

bool isDigit(char c) { return static_cast<unsigned char>(c - '0') <= 9; }

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), isDigit);
}

bool isControl(unsigned char c) { return c < 32 || c == 127; }

constexpr text::ByteSet typeCodeSet(typeCodes);

// What a record holds that no record may: a double quote, which would end
// it early, or a control character (below 32, or 127). Every record of a
// file is checked at every start, so sixteen bytes are looked at together.
struct ForbiddenBytes {
  bool quote = false, control = false;
};

text::Marks16 forbiddenMarks(text::Bytes16 b) { return (b == '"') | (b < 32) | (b == 127); }

ForbiddenBytes forbiddenBytesIn(std::string_view s) {
  if (s.size() < sizeof(text::Bytes16))
    return {s.find('"') != std::string_view::npos,
            std::any_of(s.begin(), s.end(), [](char c) { return isControl(c); })};
  // One mark for every such byte; which kind it was only once there is one.
  text::Marks16 forbidden{};
  text::forEachSixteenBytes(s, [&](text::Bytes16 b) { forbidden |= forbiddenMarks(b); });
  if (!text::anyLaneSet(forbidden)) return {};
  text::Marks16 quotes{}, controls{};
  text::forEachSixteenBytes(s, [&](text::Bytes16 b) {
    quotes |= b == '"';
    controls |= (b < 32) | (b == 127);
  });
  return {text::anyLaneSet(quotes), text::anyLaneSet(controls)};
}

// The file's lines one at a time: split at LF, a CR before the LF belongs
// to the line end, and a DOS end-of-file byte after the last line is dropped.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : rest_(bytes) {
    if (!rest_.empty() && rest_.back() == '\x1a') rest_.remove_suffix(1);
  }
  // False when no line is left; a final line end starts no further line.
  bool next(std::string_view& line) {
    if (rest_.empty()) return false;
    const auto lf = rest_.find('\n');
    line = rest_.substr(0, lf);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    rest_ = lf == std::string_view::npos ? std::string_view{} : rest_.substr(lf + 1);
    return true;
  }
  // The usual line, read in one pass: a quote, bytes of which none is a
  // quote or a control character, a quote and the line end. False, with
  // nothing read, for any other; next() then reads it.
  bool nextPlainRecord(std::string_view& record) {
    if (rest_.empty() || rest_.front() != '"') return false;
    for (std::size_t at = 1; at + sizeof(text::Bytes16) <= rest_.size();
         at += sizeof(text::Bytes16)) {
      const int lane = text::firstMarkedLane(forbiddenMarks(text::sixteenBytesAt(rest_, at)));
      if (lane < 16) return endsPlainRecord(at + static_cast<std::size_t>(lane), record);
    }
    return false;
  }

 private:
  // Whether the first forbidden byte after the opening quote, at end, is
  // the closing one before the line end.
  bool endsPlainRecord(std::size_t end, std::string_view& record) {
    std::size_t lf = end + 1;
    if (lf < rest_.size() && rest_[lf] == '\r') ++lf;
    if (rest_[end] != '"' || lf >= rest_.size() || rest_[lf] != '\n') return false;
    record = {rest_.data() + 1, end - 1};
    rest_.remove_prefix(lf + 1);
    return true;
  }

  std::string_view rest_;
};

ParsedFile damaged(int line, std::string problem) {
  ParsedFile p;
  p.line = line;
  p.problem = std::move(problem);
  return p;
}

FileFailure fileFailure(const char* doing, const std::string& name, const platform::FileError& e,
                        const std::string& more = {}) {
  // The system's words may name a file too (NAME.prev).
  return FileFailure(std::string("kalendrix: cannot ") + doing + " " + text::shownName(name) +
                     ": " + text::shownName(e.what()) + more);
}

std::string readFile(const std::string& name) {
  try {
    return platform::readWholeFile(name, maxFileBytes);
  } catch (const platform::FileError& e) {
    throw fileFailure("read", name, e);
  }
}

// The same into room for the longest file and the byte that shows one
// longer, which the read fills as it goes: only the file's own pages are
// touched. nullopt when there is no file.
std::optional<std::string_view> readFileInto(const std::string& name,
                                             std::unique_ptr<char[]>& room) {
  room = std::make_unique_for_overwrite<char[]>(maxFileBytes + 1);
  try {
    const auto size = platform::readWholeFileInto(name, {room.get(), maxFileBytes + 1});
    if (!size) return std::nullopt;
    return std::string_view(room.get(), *size);
  } catch (const platform::FileError& e) {
    throw fileFailure("read", name, e);
  }
}

DamagedFile damagedFile(const std::string& name, const ParsedFile& parsed, const char* outcome) {
  return DamagedFile("kalendrix: " + text::shownName(name) + " line " +
                     std::to_string(parsed.line) + ": " + parsed.problem + "; " + outcome);
}

// The lines that follow the failure's report; empty when nothing is at stake.
std::string unsavedNote(const std::string& name, std::string_view saving,
                        std::string_view deleted) {
  if (!saving.empty())
    return "\nkalendrix: this reminder was not saved; type it in again:\n" + describeRecord(saving);
  if (!deleted.empty())
    return "\nkalendrix: this reminder was not deleted and is still in " + text::shownName(name) +
           ":\n" + describeRecord(deleted);
  return {};
}

// Every save keeps the version it replaces, for --undo.
void writeFile(const std::string& name, const std::string& bytes, std::string_view saving = {},
               std::string_view deleted = {}) {
  try {
    platform::replaceWholeFile(name, bytes, true);
  } catch (const platform::FileError& e) {
    throw fileFailure("write", name, e, unsavedNote(name, saving, deleted));
  }
}

}  // namespace

namespace {

// The rules of a record, in the order they are checked.
enum class RecordFault { none, length, date, month, day, type, leadDays, controlCharacter };

// The first rule the record breaks, given whether it holds a control
// character. Every record of a file is checked at every start, so no words
// are made until one does.
RecordFault faultOf(std::string_view r, bool holdsControlCharacter) {
  if (r.size() < minRecordLength || r.size() > maxRecordLength) return RecordFault::length;
  const std::array<int, 4> date = text::digitPairs(storedDate(r));
  if (date[0] < 0) return RecordFault::date;
  const int month = date[2], day = date[3];
  if (month < 1 || month > 12) return RecordFault::month;
  if (day < 1 || day > 31) return RecordFault::day;
  if (!typeCodeSet.contains(typeCode(r))) return RecordFault::type;
  const std::string_view lead = leadDaysText(r);  // three, as r is long enough
  if (!isDigit(lead[0]) || !isDigit(lead[1]) || !isDigit(lead[2])) return RecordFault::leadDays;
  if (holdsControlCharacter) return RecordFault::controlCharacter;
  return RecordFault::none;
}

std::string describeFault(RecordFault fault) {
  switch (fault) {
    case RecordFault::none: break;
    case RecordFault::length:
      return "a record must be " + std::to_string(minRecordLength) + " to " +
             std::to_string(maxRecordLength) + " characters long";
    case RecordFault::date: return "a record must begin with an eight-digit date";
    case RecordFault::month: return "the month of a record's date must be 01 to 12";
    case RecordFault::day: return "the day of a record's date must be 01 to 31";
    case RecordFault::type: return "a record's type must be one of O X D W B M Q S A or a blank";
    case RecordFault::leadDays: return "a record must end in three lead-day digits";
    case RecordFault::controlCharacter: return "a record holds a control character";
  }
  return {};
}

}  // namespace

std::string recordProblem(std::string_view r) {
  return describeFault(faultOf(r, forbiddenBytesIn(r).control));
}

std::string describeRecord(std::string_view r) {
  std::string date = std::string(storedMonth(r)) + "/" + std::string(storedDay(r)) + "/" +
                     std::string(storedYear(r));
  return "  Date (MM/DD/YYYY): " + date + "\n  Event: " + text::printableAscii(eventText(r)) +
         "\n  Type: " + text::printableAscii(std::string(1, typeCode(r))) +
         "\n  Advance Days Notice (0-999): " + std::to_string(leadDays(r));
}

namespace {

// Checks the whole file, handing each valid record to keep(slot, record) as
// it goes; the first damage ends the walk. The result holds no records.
template <typename Keep>
ParsedFile walkRecords(std::string_view bytes, Keep keep) {
  LineReader lines(bytes);
  std::string_view line;
  if (!lines.next(line))
    return damaged(1, "the file is empty; the first line must hold the record count");
  if (!allDigits(line) || line.size() > 4 || text::numericValue(line) > maxRecords)
    return damaged(1, "the first line must hold the record count, a whole number from 0 to 1000");
  const int count = text::numericValue(line);
  for (int i = 1; i <= count; ++i) {
    std::string_view record;
    RecordFault fault;
    if (lines.nextPlainRecord(record)) {
      fault = faultOf(record, false);
    } else {
      if (!lines.next(line))
        return damaged(i + 1, "the file ends before the " + std::to_string(count) +
                                  " records that its first line announces");
      constexpr const char* unquoted = "a record line must be one record between double quotes";
      if (line.size() < 2 || line.front() != '"' || line.back() != '"')
        return damaged(i + 1, unquoted);
      record = line.substr(1, line.size() - 2);
      const ForbiddenBytes forbidden = forbiddenBytesIn(record);
      if (forbidden.quote) return damaged(i + 1, unquoted);
      fault = faultOf(record, forbidden.control);
    }
    if (fault != RecordFault::none) return damaged(i + 1, describeFault(fault));
    keep(i, record);
  }
  for (int i = count + 2; lines.next(line); ++i)
    if (!line.empty())
      return damaged(
          i, "there are more records than the first line's count of " + std::to_string(count));
  ParsedFile whole;
  whole.ok = true;
  return whole;
}

}  // namespace

ParsedFile parseDataFile(std::string_view bytes) {
  std::vector<std::string> records;
  ParsedFile parsed = walkRecords(bytes, [&](int, std::string_view r) { records.emplace_back(r); });
  if (parsed.ok) parsed.records = std::move(records);
  return parsed;
}

std::string formatDataFile(const std::vector<std::string_view>& records) {
  std::string out = std::to_string(records.size()) + "\r\n";
  for (auto r : records) {
    out += '"';
    out += r;
    out += "\"\r\n";
  }
  return out;
}

std::string formatDataFile(const RecordTable& table) {
  std::vector<std::string_view> records;
  records.reserve(static_cast<std::size_t>(table.count()));
  for (const auto& e : table) records.push_back(e.record);
  return formatDataFile(records);
}

namespace {

void noteOnFile(Reminders& reminders, VersionLines lines) {
  reminders.onFile = std::move(lines);
  reminders.onFileKnown = true;
}

// How many reminders were given an identity that is not on file.
// The identities of the version on file, as the history holds it: the one
// whose records the table holds exactly, in order (the newest, unless a
// save was cut short before the data file); then of every version by its
// records, newest first, then of those the identity file kept when the
// history was last written whole: a backup put back keeps every identity
// either knows. The version on file, when one was found, its identities
// its own.
std::optional<VersionLines> matchKnownIdentities(RecordTable& table, const std::string& dataFile,
                                                 History* history) {
  History read;
  if (!history) {
    read = readHistoryFile(dataFile).history;
    history = &read;
  }
  if (!history->empty() && takeIdentitiesInOrder(table, history->front().lines))
    return history->front().lines;
  makeWhole(*history);
  for (const auto& version : *history)
    if (takeIdentitiesInOrder(table, version.lines)) return version.lines;
  // Matching never gives one the table holds already.
  for (const auto& version : *history) {
    if (!identitiesMissing(table)) return std::nullopt;
    matchIdentities(table, readLines(version.lines));
  }
  if (identitiesMissing(table)) matchIdentities(table, readIdentities(dataFile));
  return std::nullopt;
}

int loadTable(Reminders& reminders, Identities identities, const Progress& progress,
              GiveIdentities give = nullptr, History* history = nullptr) {
  const std::string bytes = readFile(reminders.path);
  // Straight into a table of the same capacity, with no list of records in
  // between; it replaces the run's table only once the whole file has
  // proved sound, so no table filled in part is ever shown.
  RecordTable loaded(reminders.table.capacity());
  loaded.reserve(loaded.capacity());
  const ParsedFile checked = walkRecords(
      bytes, [&loaded](int, std::string_view record) { loaded.add(std::string(record)); });
  if (!checked.ok) throw damagedFile(reminders.path, checked, "the file was left as it is");
  reminders.onFileKnown = false;
  int given = 0;
  if (identities != Identities::none) {
    std::optional<VersionLines> saved = matchKnownIdentities(loaded, reminders.path, history);
    // Only a version whose every record has its identity can be named as
    // the one on file; a save after a lesser load reads it again.
    if (identities == Identities::all && saved) {
      noteOnFile(reminders, std::move(*saved));
    } else if (identities == Identities::all) {
      given = static_cast<int>(std::count_if(loaded.begin(), loaded.end(),
                                             [](const Reminder& r) { return r.uid.empty(); }));
      // Either gives each its own.
      if (!give)
        completeIdentities(loaded);
      else if (given > 0 || !identitiesComplete(loaded))
        give(loaded);
      noteOnFile(reminders, linesOf(loaded.entries()));
    }
  }
  reminders.table = std::move(loaded);
  const int n = reminders.table.count();
  if (progress)
    for (int i = 1; i <= n; ++i) progress(i, n);
  return given;
}

}  // namespace

FileRecords::FileRecords(const std::string& dataFile) {
  // A missing file holds none: its open says so, with no look before it.
  const std::optional<std::string_view> bytes = readFileInto(dataFile, bytes_);
  missing = !bytes;
  if (missing) return;
  records.reserve(maxRecords);
  const ParsedFile checked =
      walkRecords(*bytes, [this](int, std::string_view record) { records.push_back(record); });
  if (!checked.ok) throw damagedFile(dataFile, checked, "the file was left as it is");
}

void loadRecords(Reminders& reminders, const Progress& progress) {
  loadTable(reminders, Identities::all, progress);
}

int loadExistingRecords(Reminders& reminders, Identities identities, GiveIdentities give,
                        History* history) {
  reminders.table.clear();
  reminders.onFileKnown = false;
  return platform::fileExists(reminders.path) ? loadTable(reminders, identities, {}, give, history)
                                              : 0;
}

namespace {

// Throws as the load under the lock would when the file is there and no
// data file: no lock file is made beside it.
void proveDataFile(const std::string& name, const char* outcome) {
  if (!platform::fileExists(name)) return;
  const ParsedFile checked = walkRecords(readFile(name), [](int, std::string_view) {});
  if (!checked.ok) throw damagedFile(name, checked, outcome);
}

std::string earlierVersion(const std::string& name) {
  std::string previous;
  try {
    previous = platform::previousVersionName(name);
  } catch (const platform::FileError& e) {
    throw fileFailure("use", name, e);
  }
  if (!platform::fileExists(previous))
    throw FileFailure("kalendrix: " + text::shownName(name) +
                      " has no earlier version to put back; " + text::shownName(previous) +
                      " is made by the first save");
  return previous;
}

std::string takeLock(const std::string& name) {
  std::string detail;
  const std::string shown = text::shownName(name);
  switch (platform::lockDataFile(name, detail)) {
    case platform::DataLock::taken:
      // Safe now: no other run can be in the middle of a save.
      platform::removeStaleTemporaryFiles(name);
      return {};
    case platform::DataLock::heldElsewhere:
      return "kalendrix: " + shown + " is in use by another kalendrix, process " +
             (detail.empty() ? "unknown" : detail);
    case platform::DataLock::unavailable: break;
  }
  return "kalendrix: cannot lock " + shown + ": " + text::shownName(detail) +
         "; without the lock two runs could overwrite each other's changes";
}

}  // namespace

// What is read under the lock is checked again: the file may change
// between the proof and the lock.
std::string claimDataFile(const std::string& name) {
  proveDataFile(name, "the file was left as it is");
  return takeLock(name);
}

// Something to put back must be there first: a history, or else an
// earlier kalendrix's .prev, which must prove to be a data file.
std::string claimDataFileToRestore(const std::string& name) {
  if (readHistoryFile(name).history.empty())
    proveDataFile(earlierVersion(name), "nothing was changed");
  return takeLock(name);
}

namespace {

// The version being replaced, for the identity file, when this run has not
// read it: a save that ends before the data file is written leaves that
// version on file.
VersionLines replacedVersion(const Reminders& reminders) {
  return reminders.onFileKnown ? reminders.onFile : linesOf(readIdentities(reminders.path).current);
}

// The version on file as it stands, for the history to meet; none when
// there is no data file. Read here only after a run that did not load it:
// its records take the identities of the table's that are the same.
const VersionLines* versionOnFile(Reminders& reminders, History& history, VersionLines& read) {
  if (reminders.onFileKnown) return &reminders.onFile;
  if (!platform::fileExists(reminders.path)) return nullptr;
  Reminders now(reminders.path, maxRecords);
  loadTable(now, Identities::onFile, {}, nullptr, &history);
  matchIdentities(now.table, linesIn(reminders.table.entries()));
  completeIdentities(now.table);
  read = linesOf(now.table.entries());
  return &read;
}

// An earlier kalendrix kept only NAME.prev: that version starts the
// history, exactly as it is. Another user's, or one that is the data file
// itself, is none.
std::optional<Version> earlierKalendrixVersion(const Reminders& reminders) {
  const platform::CompanionFile where = platform::companionToRead(reminders.path, ".prev");
  if (!where.besideRefused.empty() || !platform::fileExists(where.path)) return std::nullopt;
  Version earlier;
  earlier.exactBytes = readFile(where.path);
  const ParsedFile parsed = parseDataFile(earlier.exactBytes);
  if (!parsed.ok) throw damagedFile(where.path, parsed, "nothing was changed");
  RecordTable table(maxRecords);
  for (const auto& r : parsed.records) table.add(r);
  matchIdentities(table, readLines(reminders.onFile));
  matchIdentities(table, readIdentities(reminders.path).replaced);
  completeIdentities(table);
  earlier.origin = Origin::earlier;
  earlier.made = platform::secondsNow();
  earlier.lines = linesOf(table.entries());
  return earlier;
}

void tellPreviousNotKept(const std::string& why) {
  if (why.empty()) return;
  platform::tellOnce("kalendrix: " + text::shownName(why) +
                     ", which a save does not replace; the version each save replaces is kept "
                     "in the history instead (kalendrix --undo, --history)");
}

// Part of the data file's save, which fails as a whole, for the reason the
// data file itself would fail.
void writeCompanion(Reminders& reminders, std::string_view suffix, std::string_view what,
                    const std::string& bytes, const std::string& note, platform::Flush flush) {
  try {
    tellKeptElsewhere(platform::replaceCompanionFile(reminders.path, suffix, bytes, flush), what);
  } catch (const platform::FileError& e) {
    throw fileFailure("write", reminders.path, e, note);
  }
}

bool extendCompanion(Reminders& reminders, std::string_view suffix, std::size_t keep,
                     const std::string& bytes, const std::string& note) {
  try {
    // Where it was read, and said so then.
    return platform::extendCompanionFile(reminders.path, suffix, keep, bytes);
  } catch (const platform::FileError& e) {
    throw fileFailure("write", reminders.path, e, note);
  }
}

}  // namespace

// A file of no reminders has no identities to keep, nor an earlier version.
void ensureDataFile(Reminders& reminders) {
  if (platform::fileExists(reminders.path)) return;
  reminders.table.clear();
  writeFile(reminders.path, "0\r\n");
}

HistoryFile historyOf(Reminders& reminders, bool fileSound, HistoryFile file) {
  std::optional<Version> earlier;
  if (file.history.empty()) earlier = earlierKalendrixVersion(reminders);
  VersionLines read;
  const VersionLines* onFile = fileSound ? versionOnFile(reminders, file.history, read) : nullptr;
  // The versions before the newest count only when it is not the one on file.
  if (!onFile || file.history.empty() || !sameRecords(file.history.front().lines, *onFile))
    makeWhole(file.history);
  // Met by a change of its own, or begun: written anew by the next save.
  if (onFile)
    file.extendable =
        !meetFile(file.history, *onFile, platform::secondsNow(), earlier ? &*earlier : nullptr) &&
        file.extendable;
  else if (earlier) {
    addVersion(file.history, std::move(*earlier));
    file.extendable = false;
  }
  return file;
}

HistoryFile historyOf(Reminders& reminders, bool fileSound) {
  return historyOf(reminders, fileSound, readHistoryFile(reminders.path));
}

namespace {

// Adds the new versions after the part of the history file that stays,
// with their identities in it; where that cannot be, the history is
// written anew, its oldest version whole, and the identity file beside it.
// Each flushed once, before the data file is.
void writeHistory(Reminders& reminders, HistoryFile& file, std::vector<Version> versions,
                  const std::string& note) {
  const bool extend = file.extendable && !file.history.empty() &&
                      file.entries + versions.size() <= entriesBeforeRewrite;
  const VersionLines last = extend ? file.history.front().lines : VersionLines{};
  if (!extend) makeWhole(file.history);
  const long long now = platform::secondsNow();
  std::vector<bool> takesPlace;
  for (auto& v : versions) {
    v.made = now;
    takesPlace.push_back(addVersion(file.history, std::move(v)));
  }
  if (extend) {
    std::vector<AddedVersion> added;
    for (std::size_t i = 0; i < versions.size(); ++i)
      added.push_back({&file.history[versions.size() - 1 - i], takesPlace[i]});
    if (extendCompanion(reminders, historySuffix, file.intact, formatEntries(last, added), note))
      return;
  }
  makeWhole(file.history);  // where adding to it failed
  const VersionLines replaced = replacedVersion(reminders);
  writeCompanion(reminders, historySuffix, versionsHeld, formatHistoryFile(file.history), note,
                 platform::Flush::file);
  writeCompanion(reminders, identitySuffix, identitiesHeld,
                 formatIdentities(file.history.front().lines, replaced), note,
                 platform::Flush::none);
}

}  // namespace

// The history with the new versions first (and their identities), then
// the records: a save cut short anywhere leaves a history that still holds
// the version on file.
void saveVersions(Reminders& reminders, HistoryFile history, std::vector<Version> versions,
                  std::string_view dataBytes, std::string_view saving, std::string_view deleting) {
  const std::string note = unsavedNote(reminders.path, saving, deleting);
  VersionLines lines = versions.back().lines;
  writeHistory(reminders, history, std::move(versions), note);
  try {
    tellPreviousNotKept(platform::replaceWholeFile(reminders.path, dataBytes, true));
  } catch (const platform::FileError& e) {
    throw fileFailure("write", reminders.path, e, note);
  }
  noteOnFile(reminders, std::move(lines));
}

// Every entry has its identity first.
void saveRecords(Reminders& reminders, SaveCause cause, const Progress& progress,
                 std::string_view saving) {
  completeIdentities(reminders.table);
  std::vector<Version> versions(1);
  versions[0].cause = cause;
  versions[0].lines = linesOf(reminders.table.entries());
  saveVersions(reminders, historyOf(reminders, true), std::move(versions),
               formatDataFile(reminders.table), saving);
  const int n = reminders.table.count();
  if (progress)
    for (int i = 1; i <= n; ++i) progress(i, n);
}

}  // namespace store
