// The in-memory platform for tests: scripted keys, an inspectable grid, the
// tones played, a settable date, files in a map, a captured print job, and
// switches that make files or the printer fail.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/grid.h"
#include "platform/platform.h"
#include "platform/translation/today.h"

namespace platform::mem {

// Thrown by endProgram, so a test can see how the program ended.
struct ProgramEnded {
  int status;
  std::string message;
};
// Thrown by readKey when the script has run out of keys.
struct KeysExhausted {};
// Thrown in place of the file change that State::stopAtChange names, as if
// the run had been killed just before it.
struct Stopped {};

struct State {
  Grid grid;
  DatedRow datedRow;  // drawn again when a key wait finds today changed
  std::deque<std::string> keys;
  std::vector<std::vector<Tone>> patterns;  // one entry per playTones call
  std::string today = "03-01-1997";
  int timeOfDay = 12 * 3600;  // seconds after midnight UTC, for secondsNow
  // The clock's memo of today, renewed when secondsNow() moves on (today or
  // timeOfDay changed), and how often it read the date.
  TodayMemo todayMemo;
  int todayReads = 0;
  std::map<std::string, std::string> files;
  int replaceCount = 0;
  // Directories that are there though they hold no file (listDirectory).
  std::set<std::string> directories;
  // Paths that name something other than a regular file (a link, a FIFO).
  std::set<std::string> specialFiles;
  // Every change of a file (a replace, a create, a removal) counts; the one
  // numbered stopAtChange (1-based) throws Stopped instead.
  int fileChanges = 0;
  int stopAtChange = 0;
  std::function<void(const std::string& path)> beforeChange;  // runs before each change
  bool failRead = false;
  std::vector<std::string> itemsRead;  // the paths readFileIn read, in order
  // Fails the replace that would be number N (1-based); 0 never fails.
  int failReplaceNumber = 0;
  std::string printed;            // bytes of all jobs, in order
  std::vector<std::string> jobs;  // finished jobs
  std::string currentJob;
  bool jobOpen = false;
  int cancelledJobs = 0;
  bool failPrinterOpen = false;
  long failPrinterAfterBytes = -1;  // fail the send that passes this many bytes
  std::function<void()> onKeyWait;  // runs before each key is taken
  // Another run's process id while it holds the data file's lock; empty: free.
  std::string lockHolder;
  // Why the lock cannot be taken at all; empty: it can.
  std::string lockFailure;
  bool lockHeld = false;  // by this run
  int locksTaken = 0;     // how often this run took the lock
  int staleRemovals = 0;  // calls of removeStaleTemporaryFiles
  // Companion files (NAME plus suffix) are kept in files; those named here
  // are another user's, and the companion goes to privateCompanionPrefix
  // plus its name instead (NAME.prev named here is left alone).
  std::set<std::string> refusedCompanions;
  std::string privateCompanionPrefix = "/home/user/.local/state/kalendrix/";
  int companionReplaceCount = 0;  // companions replaced or extended
  int companionExtendCount = 0;   // companions extended
  int failCompanionNumber = 0;    // fails the companion write number N (1-based)
  int fsyncs = 0;                 // what a real disk would flush: files and directories
  long long randomCalls = 0;      // randomBytes counts up from 1, a count per 16 bytes
  std::vector<std::string> told;  // tellOnce's lines, each once
  bool terminal = true;           // standard input and output are a terminal
  std::string standardOutput;
  std::string standardError;
  std::string standardInput;  // what readUserInput gives for "-"
  std::map<std::string, std::string> environment;
  // Why a data file cannot live at a path (dataFilePathProblem); none when absent.
  std::map<std::string, std::string> pathProblems;
  std::function<void(std::string_view)> onPrinterSend;  // runs before each send
  // Runs after each writeText, to see what a screen draws between key waits.
  std::function<void(int row, int column, std::string_view cp437)> onWrite;
  // Relative paths are taken from here by absolutePath.
  std::string workingDirectory = "/home/user";
  std::set<std::string> privateDirectories;  // made by makePrivateDirectory
  // Why makePrivateDirectory refuses a path; none when absent.
  std::map<std::string, std::string> directoryProblems;
  // The notification service: what it reports, and why it cannot be used
  // (when set, asking it and showing throw NotificationError with it).
  std::vector<std::string> notificationCapabilities{"body", "body-markup"};
  std::string notificationServiceProblem;
  std::string showProblem;  // only showing fails, with this reason
  int capabilityQueries = 0;
  std::vector<Notification> notifications;  // shown, in order
};

State& state();
void reset();  // fresh state; the shared program state is not touched here

void pushKey(const std::string& key);
void pushKeys(std::initializer_list<std::string> keys);
void typeText(std::string_view chars);  // one key per character

// All tones played since reset, patterns flattened.
std::vector<Tone> tones();

// Text of a screen row, columns from..to (1-based), as UTF-8.
std::string rowText(int row, int from = 1, int to = screenColumns);
// Raw cp437 bytes of the same cells.
std::string rowBytes(int row, int from = 1, int to = screenColumns);
const Cell& cell(int row, int column);
// The whole screen as 25 UTF-8 lines, for failure messages.
std::string dump();

}  // namespace platform::mem

namespace platform {
inline bool operator==(const Tone& a, const Tone& b) {
  return a.hertz == b.hertz && a.ticks == b.ticks;
}

// Key scripts: named keys and typed text joined into one string of keys.
inline std::string operator+(const Key& a, const std::string& b) { return a.text() + b; }
inline std::string operator+(const std::string& a, const Key& b) { return a + b.text(); }
inline std::string operator+(const Key& a, const Key& b) { return a.text() + b.text(); }
inline bool operator==(const std::string& key, const Key& named) { return key == named.text(); }
}  // namespace platform
