// The data file's last versions, each with what made it, when, and its
// reminders' identities: a companion file, NAME.history
// (store/history_file.h), written first at every save, for --undo, --redo
// and --history. A new day's start-up update cannot push a change out of
// it: updates in a row keep only the last of them.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "store/identities.h"

namespace store {

// What made a version of the data file: every save names it.
enum class SaveCause {
  created,        // the file made, holding no reminders
  startupUpdate,  // the start-up update, written back
  formAdd,        // the reminder form, adding
  formEdit,       // the reminder form, editing
  formDelete,     // the delete command
  importIcs,      // --import-ics
  sync,           // --sync
  add,            // --add
  edit,           // --edit
  remove,         // --delete
  undo,           // --undo
  redo,           // --redo
};

inline constexpr std::string_view historySuffix = ".history";
// The versions kept that are no undo or redo; the undos and redos among
// them are kept too, at most as many again.
inline constexpr std::size_t historyLength = 10;

enum class Origin {
  save,     // a save of this program, for its cause
  found,    // the file as the history first met it, or as changed outside it
  earlier,  // the .prev an earlier kalendrix kept
};

struct Version {
  int number = 0;      // counts up from 1, never used twice in one history
  long long made = 0;  // seconds since 1970, UTC
  Origin origin = Origin::save;
  SaveCause cause = SaveCause::created;
  int restores = 0;        // --undo, --redo: the number of the version brought back
  VersionLines lines;      // its reminders, with their identities
  std::string exactBytes;  // an earlier kalendrix's .prev as it was; not kept in the file
  // A version read but not yet made whole (store/history_file.h,
  // makeWhole): its lines as views of the bytes read, and lines.count -1.
  std::shared_ptr<const std::string> source;
  std::vector<std::string_view> pendingLines;
};

// Newest first.
using History = std::vector<Version>;

// The word the history file gives what made the version, and the other
// way (false for a word it never gives).
std::string_view fileWordOf(const Version& version);
bool takeFileWord(std::string_view word, Version& version);
// Keeps the newest historyLength versions that are no undo or redo, and
// the undos and redos among them (at most as many again).
void trimHistory(History& history);

// Whether the two hold the same records in the same order.
bool sameRecords(const VersionLines& a, const VersionLines& b);

// Brings the history in line with the version on file: a newest version
// that never reached the file (a save cut short) is dropped, and a file
// changed outside the program becomes a version found on file. A new
// history starts with the earlier kalendrix's version, when there is one.
// Whether it changed the history.
bool meetFile(History& history, const VersionLines& onFile, long long now,
              const Version* earlier = nullptr);
// The newest version: numbered, and taking the place of an automatic one
// before it that nothing brings back (then true); the oldest beyond
// historyLength go.
bool addVersion(History& history, Version version);

inline constexpr std::size_t noVersion = static_cast<std::size_t>(-1);
// The version --undo brings back: the one before the newest change the
// user made, passing over start-up updates and through earlier undos and
// redos to the change they stand for; noVersion when it is not kept.
std::size_t undoTarget(const History& history);
// The version --redo brings back: the one the newest undo not yet redone
// replaced; noVersion when a change came after it, or there is none.
std::size_t redoTarget(const History& history);
// The number an undo or redo that brings back the version at index
// records: the change it stands for.
int positionOf(const History& history, std::size_t index);

// What made the version, in words: "form, delete", "--import-ics", ...
std::string madeBy(const Version& version);
// What changed from the version before it, in words ("deleted: 2027-01-07
// Dentist; added: ..."), or its count for the oldest.
std::string changeWords(const History& history, std::size_t index);
// One line per version, newest first: when, what made it, what changed,
// tab-separated.
std::string historyListing(const History& history);

}  // namespace store
