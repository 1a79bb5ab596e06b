#include "platform/memory/memory_platform.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "platform/libraries/shared_library.h"
#include "text/cp437.h"

namespace platform::mem {

State& state() {
  static State s;
  return s;
}

void reset() { state() = State{}; }

void pushKey(const std::string& key) { state().keys.push_back(key); }
void pushKeys(std::initializer_list<std::string> keys) {
  for (const auto& k : keys) pushKey(k);
}
void typeText(std::string_view chars) {
  for (char c : chars) pushKey(std::string(1, c));
}

std::vector<Tone> tones() {
  std::vector<Tone> all;
  for (const auto& p : state().patterns) all.insert(all.end(), p.begin(), p.end());
  return all;
}

std::string rowBytes(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(state().grid.at(row, c).ch);
  return s;
}
std::string rowText(int row, int from, int to) {
  return text::cp437ToUtf8(rowBytes(row, from, to));
}
const Cell& cell(int row, int column) { return state().grid.at(row, column); }

std::string dump() {
  std::string s;
  for (int r = 1; r <= screenRows; ++r) s += rowText(r) + "\n";
  return s;
}

}  // namespace platform::mem

namespace platform {

using mem::state;

void setColours(int foreground, int background) {
  state().grid.foreground = foreground;
  state().grid.background = background;
}
void writeText(int row, int column, std::string_view cp437) {
  auto& s = state();
  s.grid.write(row, column, cp437);
  if (s.onWrite) s.onWrite(row, column, cp437);
}
void clearScreen() { state().grid.clear(); }
void drawDatedRow(int row, std::function<void()> draw) {
  state().datedRow.start(state().grid, row, std::move(draw), state().today);
}
void showCursor(int row, int column, CursorShape shape) {
  state().grid.cursor = CursorState{true, row, column, shape};
}
void hideCursor() { state().grid.cursor.visible = false; }

Key readKey() {
  auto& s = state();
  if (s.onKeyWait) s.onKeyWait();
  s.datedRow.refresh(s.grid, s.today);
  if (s.keys.empty()) throw mem::KeysExhausted{};
  const Key key = keyOfText(s.keys.front());
  s.keys.pop_front();
  return key;
}

void playTones(std::span<const Tone> pattern) {
  state().patterns.emplace_back(pattern.begin(), pattern.end());
}

std::string todayText() { return state().today; }

namespace {

LocalDateTime todaysDate() {
  const std::string& t = state().today;
  return {std::stoi(t.substr(6, 4)), std::stoi(t.substr(0, 2)), std::stoi(t.substr(3, 2))};
}

}  // namespace

// Today's date at the state's time of day, in UTC: the tests' clock has no
// zone.
long long secondsNow() {
  const LocalDateTime date = todaysDate();
  std::tm day{};
  day.tm_mon = date.month - 1;
  day.tm_mday = date.day;
  day.tm_year = date.year - 1900;
  return static_cast<long long>(timegm(&day)) + state().timeOfDay;
}

long todayDays() {
  auto& s = state();
  return s.todayMemo.daysAt(secondsNow(), [&s] {
    ++s.todayReads;
    return todaysDate();
  });
}

std::string localTimeText(long long seconds) {
  const std::time_t at = static_cast<std::time_t>(seconds);
  std::tm utc{};
  gmtime_r(&at, &utc);
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min);
  return text;
}

bool fileExists(const std::string& name) { return state().files.count(name) != 0; }
std::string readWholeFile(const std::string& name, std::size_t maxBytes) {
  auto& s = state();
  if (s.failRead) throw FileError("Input/output error");
  auto it = s.files.find(name);
  if (it == s.files.end()) throw FileError("No such file or directory");
  if (it->second.size() > maxBytes)
    throw FileError("it is larger than " + std::to_string(maxBytes) + " bytes");
  return it->second;
}
std::optional<std::size_t> readWholeFileInto(const std::string& name, std::span<char> buffer) {
  if (!state().failRead && !state().files.contains(name)) return std::nullopt;
  const std::string bytes = readWholeFile(name, buffer.size() - 1);
  return bytes.copy(buffer.data(), buffer.size());
}
namespace {

void countChange(const std::string& path) {
  auto& s = state();
  if (++s.fileChanges == s.stopAtChange) throw mem::Stopped{};
  if (s.beforeChange) s.beforeChange(path);
}

// The bytes stand in for the time of the last change: any other content is
// another version.
FileStamp stampOf(const std::string& bytes) {
  unsigned long long h = 0;
  for (unsigned char c : bytes) h = h * 131 + c;
  return {static_cast<long long>(bytes.size()), static_cast<long long>(h >> 1), 0};
}

std::string pathIn(const std::string& directory, const std::string& name) {
  return directory + "/" + name;
}

// The file's version, when a regular file is there.
std::optional<FileStamp> versionAt(const std::string& path) {
  auto& s = state();
  auto it = s.files.find(path);
  if (it == s.files.end() || s.specialFiles.count(path)) return std::nullopt;
  return stampOf(it->second);
}

}  // namespace

std::string replaceWholeFile(const std::string& name, std::string_view bytes, bool keepPrevious) {
  auto& s = state();
  countChange(name);
  if (++s.replaceCount == s.failReplaceNumber) throw FileError("No space left on device");
  s.fsyncs += 2;  // the file, and the directory after the rename
  const std::string previous = previousVersionName(name);
  const bool refused = s.refusedCompanions.count(previous) != 0;
  auto it = s.files.find(name);
  if (keepPrevious && it != s.files.end() && !refused) s.files[previous] = std::move(it->second);
  s.files[name] = std::string(bytes);
  return keepPrevious && refused ? previous + " is another user's file" : "";
}
std::string previousVersionName(const std::string& name) { return name + ".prev"; }

std::vector<DirectoryEntry> listDirectory(const std::string& directory) {
  auto& s = state();
  if (s.failRead) throw FileError("Input/output error");
  const std::string prefix = directory + "/";
  std::vector<DirectoryEntry> out;
  for (const auto& [path, bytes] : s.files) {
    if (!path.starts_with(prefix) || path.find('/', prefix.size()) != std::string::npos) continue;
    out.push_back({path.substr(prefix.size()), !s.specialFiles.count(path), stampOf(bytes)});
  }
  if (out.empty() && !s.directories.count(directory)) throw FileError("No such file or directory");
  return out;
}

FileVersion readFileIn(const std::string& directory, const std::string& name,
                       std::size_t maxBytes) {
  const std::string path = pathIn(directory, name);
  if (state().specialFiles.count(path)) throw FileError("it is not a regular file");
  state().itemsRead.push_back(path);
  std::string bytes = readWholeFile(path, maxBytes);
  const FileStamp stamp = stampOf(bytes);
  return {std::move(bytes), stamp};
}

std::optional<FileStamp> createFileIn(const std::string& directory, const std::string& name,
                                      std::string_view bytes) {
  countChange(pathIn(directory, name));
  auto& s = state();
  const std::string path = pathIn(directory, name);
  if (++s.replaceCount == s.failReplaceNumber) throw FileError("No space left on device");
  if (s.files.count(path)) return std::nullopt;
  s.files[path] = std::string(bytes);
  return stampOf(s.files[path]);
}

std::optional<FileStamp> replaceFileIn(const std::string& directory, const std::string& name,
                                       std::string_view bytes, const FileStamp& expected) {
  countChange(pathIn(directory, name));
  auto& s = state();
  const std::string path = pathIn(directory, name);
  if (++s.replaceCount == s.failReplaceNumber) throw FileError("No space left on device");
  if (versionAt(path) != expected) return std::nullopt;
  s.files[path] = std::string(bytes);
  return stampOf(s.files[path]);
}

bool removeFileIn(const std::string& directory, const std::string& name,
                  const FileStamp& expected) {
  countChange(pathIn(directory, name));
  const std::string path = pathIn(directory, name);
  if (versionAt(path) != expected) return false;
  state().files.erase(path);
  return true;
}

void removeStaleTemporaryFilesIn(const std::string&) { ++state().staleRemovals; }

std::string readUserInput(const std::string& path, std::size_t limit) {
  if (path != "-") return readWholeFile(path, limit);
  if (state().standardInput.size() > limit) throw FileError("it is too large");
  return state().standardInput;
}

void writeUserOutput(const std::string& path, std::string_view bytes) {
  replaceWholeFile(path, bytes);
}

// The real loader: the importer's tests run against the real libical.
void* libraryFunction(const char* soname, const char* name) {
  return loadLibraryFunction(soname, name);
}

CompanionFile companionToRead(const std::string& dataFile, std::string_view suffix) {
  const auto& s = state();
  const std::string beside = dataFile + std::string(suffix);
  if (!s.refusedCompanions.count(beside)) {
    const std::string kept = s.privateCompanionPrefix + beside;
    return {!s.files.count(beside) && s.files.count(kept) ? kept : beside, {}};
  }
  return {s.privateCompanionPrefix + beside, beside + " is another user's file"};
}

CompanionFile replaceCompanionFile(const std::string& dataFile, std::string_view suffix,
                                   std::string_view bytes, Flush flush) {
  auto& s = state();
  countChange(dataFile + std::string(suffix));
  if (++s.companionReplaceCount == s.failCompanionNumber)
    throw FileError("No space left on device");
  s.fsyncs += flush == Flush::all ? 2 : flush == Flush::file ? 1 : 0;
  const std::string beside = dataFile + std::string(suffix);
  CompanionFile to = companionToRead(dataFile, suffix);
  if (to.besideRefused.empty()) {
    s.files.erase(s.privateCompanionPrefix + beside);
    to.path = beside;
  }
  s.files[to.path] = std::string(bytes);
  return to;
}

bool extendCompanionFile(const std::string& dataFile, std::string_view suffix, std::size_t keep,
                         std::string_view bytes) {
  auto& s = state();
  const std::string path = companionToRead(dataFile, suffix).path;
  const auto it = s.files.find(path);
  if (it == s.files.end() || it->second.size() < keep || s.specialFiles.count(path)) return false;
  countChange(path);
  if (++s.companionReplaceCount == s.failCompanionNumber)
    throw FileError("No space left on device");
  ++s.companionExtendCount;
  ++s.fsyncs;
  it->second.resize(keep);
  it->second += bytes;
  return true;
}

// Each 16 bytes a big-endian count, so the first identity is ...0001.
std::string randomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t end = 16; end <= count || end - 16 < count; end += 16) {
    unsigned long long n = static_cast<unsigned long long>(++state().randomCalls);
    for (std::size_t i = std::min(end, count); i-- > end - 16 && n; n >>= 8)
      bytes[i] = static_cast<char>(n & 0xff);
  }
  return bytes;
}

void tellOnce(std::string_view line) {
  auto& told = state().told;
  for (const auto& t : told)
    if (t == line) return;
  told.emplace_back(line);
}

// The map never has leftovers; the count shows when start-up tidies.
void removeStaleTemporaryFiles(const std::string&) { ++state().staleRemovals; }

std::string dataFilePathProblem(const std::string& name) {
  auto it = state().pathProblems.find(name);
  return it == state().pathProblems.end() ? "" : it->second;
}

std::string absolutePath(const std::string& name) {
  if (!fileExists(name) && !state().directories.count(name))
    throw FileError("No such file or directory");
  return name.starts_with('/') ? name : state().workingDirectory + "/" + name;
}

std::string absoluteName(const std::string& name) {
  return name.starts_with('/') ? name : state().workingDirectory + "/" + name;
}

void makePrivateDirectory(const std::string& path) {
  auto& s = state();
  if (auto it = s.directoryProblems.find(path); it != s.directoryProblems.end())
    throw FileError(it->second);
  s.privateDirectories.insert(path);
}

std::vector<std::string> notificationCapabilities() {
  auto& s = state();
  ++s.capabilityQueries;
  if (!s.notificationServiceProblem.empty()) throw NotificationError(s.notificationServiceProblem);
  return s.notificationCapabilities;
}

void showNotification(const Notification& notification) {
  auto& s = state();
  if (!s.notificationServiceProblem.empty()) throw NotificationError(s.notificationServiceProblem);
  if (!s.showProblem.empty()) throw NotificationError(s.showProblem);
  s.notifications.push_back(notification);
}

std::string environmentValue(const char* name) {
  auto it = state().environment.find(name);
  return it == state().environment.end() ? "" : it->second;
}

DataLock lockDataFile(const std::string&, std::string& detail) {
  auto& s = state();
  if (!s.lockHolder.empty()) {
    detail = s.lockHolder;
    return DataLock::heldElsewhere;
  }
  if (!s.lockFailure.empty()) {
    detail = s.lockFailure;
    return DataLock::unavailable;
  }
  s.lockHeld = true;
  ++s.locksTaken;
  return DataLock::taken;
}
void unlockDataFile() { state().lockHeld = false; }

void openMissingStandardStreams() {}
bool hasTerminal() { return state().terminal; }
void writeStandardOutput(std::string_view bytes) { state().standardOutput += bytes; }
void writeStandardError(std::string_view bytes) { state().standardError += bytes; }
void withQuietStandardError(const std::function<void()>& work) { work(); }

void openPrintJob() {
  auto& s = state();
  if (s.failPrinterOpen) throw PrinterError("printer not ready");
  s.jobOpen = true;
  s.currentJob.clear();
}
void sendToPrinter(std::string_view bytes) {
  auto& s = state();
  if (!s.jobOpen) throw PrinterError("no job");
  if (s.onPrinterSend) s.onPrinterSend(bytes);
  long sent = static_cast<long>(s.printed.size());
  if (s.failPrinterAfterBytes >= 0 &&
      sent + static_cast<long>(bytes.size()) > s.failPrinterAfterBytes)
    throw PrinterError("printer not ready");
  s.printed += bytes;
  s.currentJob += bytes;
}
void finishPrintJob() {
  auto& s = state();
  s.jobs.push_back(s.currentJob);
  s.jobOpen = false;
}
void cancelPrintJob() noexcept {
  auto& s = state();
  if (s.jobOpen) ++s.cancelledJobs;
  s.jobOpen = false;
}

void endProgram(int status, std::string_view message) {
  throw mem::ProgramEnded{status, std::string(message)};
}

}  // namespace platform
