// Everything the program asks of the system. Two implementations exist,
// chosen at link time: the real one (terminal, sound, files, printer) and an
// in-memory one for tests. Nothing outside src/platform/ talks to the system.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;

// ---- screen: an 80x25 grid of code page 437 cells -------------------------

// Foreground 0-15, plus 16 for the same colour blinking; background 0-7.
void setColours(int foreground, int background);
// Writes cp437 text from (row, column), 1-based, in the current colours.
// Cells past column 80 are dropped: nothing ever wraps or scrolls.
void writeText(int row, int column, std::string_view cp437);
// Every cell becomes a blank in the current colours.
void clearScreen();

// Runs draw, which writes a row that shows today's date (in colours of its
// own), and runs it again whenever a key wait finds that the date has moved
// on, as long as nothing else has written on that row since; the key wait
// wakes at midnight for it. Around those later runs the colours in use are
// kept. A new call replaces the last.
void drawDatedRow(int row, std::function<void()> draw);

enum class CursorShape { underline, block };
void showCursor(int row, int column, CursorShape shape);
void hideCursor();

// ---- keyboard ---------------------------------------------------------------

// A key: one character, or an extended key (a zero byte and a PC scan code
// on the PC). code is what a screen compares: the character's code, or the
// scan code.
struct Key {
  int code;
  bool extended = false;
  bool operator==(const Key&) const = default;
  // The key in the PC's two-byte form: the character, or "\0" and the scan
  // code; what key scripts and the key decoder speak.
  std::string text() const {
    if (extended) return {'\0', static_cast<char>(code)};
    return std::string(1, static_cast<char>(code));
  }
  operator std::string() const { return text(); }
  bool isPrintable() const { return !extended && code >= ' ' && code <= '~'; }
};

// The key of its two-byte form (see Key::text).
inline Key keyOfText(std::string_view text) {
  if (text.empty()) return Key{0};
  if (text[0] == '\0') return Key{text.size() > 1 ? static_cast<unsigned char>(text[1]) : 0, true};
  return Key{static_cast<unsigned char>(text[0])};
}

// Blocks until a key arrives. Draws the screen before it waits.
Key readKey();

// Every key the program knows, named once for the screens, the key decoder,
// the in-memory platform and the tests.
namespace keys {
// The first byte of an extended key; a screen sees it as code 0.
inline constexpr int extendedLead = 0;
inline constexpr Key ctrlD{4}, backspace{8}, tab{9}, enter{13}, escape{27};
inline constexpr Key shiftTab{15, true}, f1{59, true}, f2{60, true}, f3{61, true}, f4{62, true},
    f5{63, true}, f6{64, true}, f7{65, true}, f8{66, true}, f9{67, true}, f10{68, true},
    f11{133, true}, f12{134, true}, home{71, true}, up{72, true}, pageUp{73, true}, left{75, true},
    right{77, true}, end{79, true}, down{80, true}, pageDown{81, true}, insert{82, true},
    del{83, true};
// A character above 127 (a pasted UTF-8 letter, a byte 128-255): no screen
// and no field accepts it.
inline constexpr Key refusedCharacter{0xFF};
// An extended key with no scan code the program knows (modified and exotic
// keys, unknown escape sequences); every screen refuses it.
inline constexpr Key unknownExtended{0, true};
}  // namespace keys

// ---- speaker ------------------------------------------------------------------

struct Tone {
  int hertz;
  int ticks;  // clock ticks of 1/18.2 second
};
// Plays the tones of one pattern in order; returns when the last has sounded.
void playTones(std::span<const Tone> pattern);

// ---- clock --------------------------------------------------------------------

// Seconds since 1970 (UTC), read afresh: when a version was made.
long long secondsNow();
// Such a time as the local "YYYY-MM-DD HH:MM".
std::string localTimeText(long long seconds);
// Today's local date as MM-DD-YYYY, as the clock shows it at the call.
std::string todayText();
// The same date as days since 1970-01-01. The clock keeps it for as long as
// its second stays the same, so a caller may ask for it once per record.
long todayDays();

// A date and time of day on the local clock, as the system's zone has it.
struct LocalDateTime {
  int year, month, day;  // month 1-12
  int hour = 0, minute = 0, second = 0;
};
// Seconds since 1970 (UTC) of a local date and time, with the zone's offset
// and daylight saving time as they are on that day (mktime); -1 when the
// system cannot say.
long long secondsOfLocalTime(const LocalDateTime& local);
// The local date and time at seconds since 1970 (UTC); nullopt when the
// system cannot say.
std::optional<LocalDateTime> localTimeAt(long long seconds);

// ---- command line and environment ----------------------------------------------

struct OptionDefinition {
  const char* name;  // the long name, without "--"
  char shortName;    // 0 when it has none
  bool takesValue;
  int id;  // what parseArguments reports for it
  // With takesValue false: a value may follow after "=" ("--name=value").
  bool valueOptional = false;
};
struct ParsedArguments {
  std::vector<std::pair<int, std::string>> options;  // id and value, in order
  std::vector<std::string> words;                    // the arguments that are no options
  std::string error;  // plain words naming the offending argument; empty when none
};
// getopt_long over argv with these options ("--name=value" and "--name
// value" both work; "--" ends the options). Never prints.
ParsedArguments parseArguments(int argc, char** argv, std::span<const OptionDefinition> options);

// The variable's value; empty when it is unset.
std::string environmentValue(const char* name);

// ---- files ----------------------------------------------------------------------

struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;  // what(): the system's reason
};
bool fileExists(const std::string& name);
// The bytes of the regular file name; anything else (a FIFO, a device), or
// a file of more than maxBytes, is refused in plain words without waiting
// or reading it all. Throws FileError.
std::string readWholeFile(const std::string& name, std::size_t maxBytes);
// The same into buffer, which holds at most buffer.size() - 1 bytes of a
// file: nothing is filled in before the read and nothing copied after it,
// for the data file that every output for scripts reads. How many bytes
// the file gave; nullopt when no file is there. Throws FileError.
std::optional<std::size_t> readWholeFileInto(const std::string& name, std::span<char> buffer);
// Replaces the file whole and atomically: afterwards it holds either the old
// bytes or the new ones, never a mix. The new version keeps the old one's
// owner (where permitted), group, mode and ACL; with keepPrevious the old
// one stays as previousVersionName(name), unless another user's file (or a
// directory) stands there: the result then says so, and is empty
// otherwise. Throws FileError.
std::string replaceWholeFile(const std::string& name, std::string_view bytes,
                             bool keepPrevious = false);
// Where the version that the last replace of name replaced is kept.
// Throws FileError.
std::string previousVersionName(const std::string& name);
// Removes the temporary files an interrupted replace of the file, or of a
// companion file of it, left behind.
void removeStaleTemporaryFiles(const std::string& name);

// A file the program keeps for a data file besides the data file itself
// (its reminders' identities): normally NAME plus a suffix beside the file
// the data file's path names. Where that name is taken by something the
// program must not replace or trust (another user's file, a link, no
// regular file), the file is kept in the user's private state directory
// instead, and besideRefused says why.
inline constexpr std::string_view companionSuffixes[] = {".uids", ".history"};
struct CompanionFile {
  std::string path;           // where it is read; empty when it can be kept nowhere
  std::string besideRefused;  // why not beside the data file, in plain words
};
// Where the companion is read from: beside the data file, or the private
// copy when that is refused or missing. Throws FileError when the data
// file's own path cannot be used.
CompanionFile companionToRead(const std::string& dataFile, std::string_view suffix);
// How much of a companion's replace reaches the disk before it returns:
// all of it (the file and its new name); the file, whose name the data
// file's save flushes with its own, in the same directory (beside it; the
// private copy is flushed whole); or nothing, for a companion whose bytes
// another one that is flushed holds too.
enum class Flush { all, file, none };
// Replaces the companion whole and atomically as replaceWholeFile does,
// giving it the data file's owner, group, mode, ACL and extended
// attributes (those of a new file while the data file is missing); where
// it went. Throws FileError.
CompanionFile replaceCompanionFile(const std::string& dataFile, std::string_view suffix,
                                   std::string_view bytes, Flush flush = Flush::all);
// Keeps the first keep bytes of the companion where companionToRead finds
// it, writes bytes after them and flushes the file to disk. False, with
// nothing written, when it is not there, is shorter than keep, or is no
// longer the user's (or the data file's owner's) regular file: the caller
// then replaces it whole. Throws FileError.
bool extendCompanionFile(const std::string& dataFile, std::string_view suffix, std::size_t keep,
                         std::string_view bytes);

// Bytes from the system's random source, for identities no one else has.
std::string randomBytes(std::size_t count);
// A file the user names (the calendar to import), or standard input for
// "-", whole. More than limit bytes is refused. Throws FileError.
std::string readUserInput(const std::string& path, std::size_t limit);
// Writes a file the user names for output (the exported calendar): one that
// exists and is no regular file (a FIFO, a terminal, a device, /dev/stdout)
// takes the bytes as they come and is never replaced; anything else is
// replaced whole as by replaceWholeFile. Throws FileError.
void writeUserOutput(const std::string& path, std::string_view bytes);
// Why a data file cannot live at this path (it names a directory, its
// directory does not exist); empty when it can. Creates nothing.
std::string dataFilePathProblem(const std::string& name);
// The absolute path of an existing file, every link resolved. Throws
// FileError.
std::string absolutePath(const std::string& name);
// The absolute path of a file that need not exist: its directory's, every
// link resolved, and its own name as given. Throws FileError when the
// directory cannot be reached.
std::string absoluteName(const std::string& name);
// Makes the directory (and its missing parents) with mode 0700 unless it is
// there. Throws FileError when it cannot, or when it is no place for private
// files: not a real directory, another user's, open to others for writing,
// or inside a directory that others may change.
void makePrivateDirectory(const std::string& path);

// ---- a directory of calendar items (the vdir of --sync) ----------------------------

// What tells one version of a file from another without reading it, as
// vdirsyncer's own storage tells them: its length, when it was last
// modified (nanoseconds) and its inode.
struct FileStamp {
  long long size = -1;
  long long modified = 0;
  long long inode = 0;
  bool operator==(const FileStamp&) const = default;
};
struct DirectoryEntry {
  std::string name;
  bool regular = false;  // a regular file; a link is not followed
  FileStamp stamp;
};
// The entries of the directory (its path's links followed as far as they
// may be trusted), "." and ".." left out. Throws FileError.
std::vector<DirectoryEntry> listDirectory(const std::string& directory);

struct FileVersion {
  std::string bytes;
  FileStamp stamp;  // of the version read
};
// The regular file name in directory, whole: a link, a FIFO or a device is
// refused without waiting, as is a file of more than maxBytes. Throws
// FileError.
FileVersion readFileIn(const std::string& directory, const std::string& name, std::size_t maxBytes);
// Writes the file name in directory through a temporary file beside it,
// flushed to disk, which is given the name only while no file has it: the
// stamp of what was written, or nullopt when the name is taken (nothing is
// written then). Throws FileError.
std::optional<FileStamp> createFileIn(const std::string& directory, const std::string& name,
                                      std::string_view bytes);
// Replaces the file name in directory the same way, only while it is still
// the version expected: the new version's stamp, or nullopt when it is gone
// or has changed (it is left as it is). Throws FileError.
std::optional<FileStamp> replaceFileIn(const std::string& directory, const std::string& name,
                                       std::string_view bytes, const FileStamp& expected);
// Removes the file name in directory only while it is still the version
// expected: false when it is gone or has changed. Throws FileError.
bool removeFileIn(const std::string& directory, const std::string& name, const FileStamp& expected);
// Removes the temporary files that interrupted writes of this user left in
// the directory.
void removeStaleTemporaryFilesIn(const std::string& directory);

// ---- shared libraries, loaded when first needed ----------------------------------

struct LibraryError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// The address of the function name in the shared library soname, loaded at
// its first use and kept for the run. Throws LibraryError when either is
// missing.
void* libraryFunction(const char* soname, const char* name);

// ---- sharing the reminders between runs ---------------------------------------

enum class DataLock { taken, heldElsewhere, unavailable };
// Takes the exclusive lock of the data file for this process: an advisory
// lock on "NAME.lock" beside the file, which holds the process id and which
// the system drops when the process ends, however it ends. heldElsewhere:
// detail is the holder's process id, digits only (empty when unknown).
// unavailable: the lock file cannot serve (another user's, a link, no
// regular file), and detail says why in plain words. Where no lock file
// exists and the directory takes no new one, no file can be replaced
// there either, and the lock counts as taken.
DataLock lockDataFile(const std::string& name, std::string& detail);
// Gives the lock up before the process ends.
void unlockDataFile();

// ---- standard streams -----------------------------------------------------------

// Opens /dev/null on any of descriptors 0 to 2 that is closed, so that no
// file opened later takes its place and receives what is meant for the
// stream. Called first of all; ends the program with status 3 when it
// cannot.
void openMissingStandardStreams();
// True when standard input and standard output are both terminals.
bool hasTerminal();
// Writes the bytes to standard output unchanged. Throws FileError.
void writeStandardOutput(std::string_view bytes);
// Writes the bytes to standard error unchanged; a failure is ignored.
void writeStandardError(std::string_view bytes);
// A line for the user that is not a failure: written to standard error
// when the program ends (after the terminal is put back), each different
// line once however often it is told.
void tellOnce(std::string_view line);
// Runs work with standard error sent nowhere, for a library that prints
// warnings of its own there (libical's parser does).
void withQuietStandardError(const std::function<void()>& work);

// ---- printer ------------------------------------------------------------------

struct PrinterError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// One job: open, send any number of texts, then finish (or cancel after a
// failure). Every step throws PrinterError on failure.
void openPrintJob();
void sendToPrinter(std::string_view bytes);
void finishPrintJob();
void cancelPrintJob() noexcept;

// ---- desktop notifications ------------------------------------------------------

// what(): why the notification service could not be used, in plain words.
struct NotificationError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
enum class Urgency { low, normal, critical };
struct Notification {
  std::string appName;
  std::string icon;     // a themed icon name; empty for none
  std::string summary;  // UTF-8, plain text
  std::string body;     // UTF-8, exactly as the service is to receive it
  Urgency urgency = Urgency::normal;
};
// The capabilities the session's notification service reports
// ("body-markup", ...); empty when no tool to ask is installed. Throws
// NotificationError when the service cannot be reached or does not answer
// within a few seconds.
std::vector<std::string> notificationCapabilities();
// Shows one notification through the session's notification service.
// Throws NotificationError as notificationCapabilities does, and when the
// service refuses it.
void showNotification(const Notification& notification);

// ---- ending -------------------------------------------------------------------

// The statuses the platform ends with by itself: this plus the signal's
// number after a signal, and the one for a terminal it cannot drive.
inline constexpr int signalStatusBase = 128;
inline constexpr int unknownTerminalStatus = 1;

// Restores the terminal, prints message (if any) on standard error with a
// line end after it, and ends the program with the status.
[[noreturn]] void endProgram(int status, std::string_view message = {});

}  // namespace platform
