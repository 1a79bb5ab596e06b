// reminder.dat: the count line and one quoted record per line, CR LF ends.
// The file is always written whole, by an atomic replace.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/history.h"
#include "store/history_file.h"
#include "store/record_table.h"
#include "store/reminders.h"

namespace store {

inline constexpr std::size_t minRecordLength = 13, maxRecordLength = 52;

constexpr std::size_t digitsOf(std::size_t n) { return n < 10 ? 1 : 1 + digitsOf(n / 10); }
// The longest file the format allows: the count line, a full table of the
// longest record lines, quoted and CR LF ended, and a DOS end-of-file byte.
// Reading stops one byte past it.
inline constexpr std::size_t maxFileBytes =
    digitsOf(maxRecords) + 2 + maxRecords * (1 + maxRecordLength + 1 + 2) + 1;

// Called after record i of n is stored, written or skipped.
using Progress = std::function<void(int i, int n)>;

// Every operation names the failure it meets with a typed error
// (store/errors.h): FileFailure when a file cannot be used, read or
// written, DamagedFile for a file not in the format. None ends the program.

// How much of the reminders' identities (store/identities.h) a load gives
// the table.
enum class Identities {
  none,    // none: for the outputs that only read and need none
  onFile,  // those on file; a record without one keeps an empty uid
  all,     // those on file, and a new one for every record without one
};

// A data file's records as read, for the outputs that only read: the
// file's bytes, kept, and a view of each record in them, so that no record
// is copied. Checked as loadRecords checks them, with the same reports; a
// missing file holds none. Neither copied nor moved, so the views stay.
class FileRecords {
 public:
  explicit FileRecords(const std::string& dataFile);
  FileRecords(const FileRecords&) = delete;
  FileRecords& operator=(const FileRecords&) = delete;

  // In file order, for the reader to update in memory (see
  // dates::runStartupUpdate).
  std::vector<std::string_view> records;
  bool missing = false;  // the open found no file

 private:
  std::unique_ptr<char[]> bytes_;
};

// Creates the data file holding no reminders when it is missing (the table
// is then empty).
void ensureDataFile(Reminders& reminders);
// The table becomes the file's records, each with its identity (every uid
// is then set); a damaged file leaves it as it was.
void loadRecords(Reminders& reminders, const Progress& progress = {});
// How the reminders without an identity on file get one at a load
// (Identities::all): dates::giveIdentities, or else new random ones.
using GiveIdentities = void (*)(RecordTable& table);
// Loads the file when there is one; a missing file is an empty table.
// Creates nothing. How many reminders were given an identity that is not
// on file (Identities::all).
// The history, when the caller has read it already, gives the identities
// its newest versions hold without a second read.
int loadExistingRecords(Reminders& reminders, Identities identities = Identities::all,
                        GiveIdentities give = nullptr, History* history = nullptr);
// Writes the table as it stands as one version, with its identities (a
// reminder without one, or with one an earlier reminder has, gets a new
// one first): no lock, no load, no update, for the tests and benchmarks
// that set a file up. The program changes the reminders through
// changeReminders (store/change.h). A failed write names the reminder it
// was to save (saving).
void saveRecords(Reminders& reminders, SaveCause cause, const Progress& progress = {},
                 std::string_view saving = {});

// The history as the next save extends it, read (or as read already) and
// met with the data file as it stands (when it is sound; a damaged or
// missing one is not met).
HistoryFile historyOf(Reminders& reminders, bool fileSound);
HistoryFile historyOf(Reminders& reminders, bool fileSound, HistoryFile read);
// The one way versions reach the data file: the new ones (oldest first)
// into the history with their identities, then the data file's bytes,
// replaced atomically; three flushes to disk in all. A failed write names
// the reminder being saved (saving) or deleted (deleting).
void saveVersions(Reminders& reminders, HistoryFile history, std::vector<Version> versions,
                  std::string_view dataBytes, std::string_view saving = {},
                  std::string_view deleting = {});

// Takes the data file's lock for this run and, holding it, removes what an
// interrupted save left. Empty when taken; otherwise the message saying
// why not (the holder's process, or what is wrong with the lock file).
// Only once the file has proved to be a data file, or is not there yet: a
// damaged one is DamagedFile first, with no lock file made beside it.
std::string claimDataFile(const std::string& dataFile);
// The same for --undo and --redo, once there is a history to step through,
// or else an earlier kalendrix's .prev that proves to be a data file:
// FileFailure when there is neither, DamagedFile for a damaged .prev,
// nothing changed.
std::string claimDataFileToRestore(const std::string& dataFile);

struct ParsedFile {
  bool ok = false;
  int line = 0;         // where the damage is, when !ok
  std::string problem;  // plain words, when !ok
  std::vector<std::string> records;
};
// The whole file's bytes to records, or the first damage found.
ParsedFile parseDataFile(std::string_view bytes);
// The exact bytes of a file holding these records.
std::string formatDataFile(const std::vector<std::string_view>& records);
std::string formatDataFile(const RecordTable& table);
// Why a text is not a valid record, or empty when it is one.
std::string recordProblem(std::string_view record);
// A record as the form's fields show it, one indented line each.
std::string describeRecord(std::string_view record);

}  // namespace store
