// The reminders' identities (UIDs), which the data file's format has no
// room for: kept in a companion file, NAME.uids, written before the data
// file at every save. Beside the records of the version it was written
// with it holds those of the version that one replaced, so a save that
// ends between the two files still finds every identity again.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/record_table.h"

namespace store {

inline constexpr std::string_view identitySuffix = ".uids";
// A longer UID from a calendar is not kept; the reminder gets a new one.
inline constexpr std::size_t maxUidLength = 512;

// A version's reminders as the file has them: "UID<TAB>RECORD\n" each, the
// UID escaped.
struct VersionLines {
  std::string text;
  int count = 0;
};
// Of the entries, but the one at leaving.
VersionLines linesOf(std::span<const Reminder> entries, int leaving = -1);

// One reminder of a version, read: it looks into the text read, or into
// the unescaped UIDs beside.
struct IdentityLine {
  std::string_view uid, record;
};
struct IdentityLines {
  std::vector<IdentityLine> lines;
  std::vector<std::unique_ptr<std::string>> unescaped;  // the UIDs that held an escape
};
// Reads lines.count lines; they look into lines.text.
IdentityLines readLines(const VersionLines& lines);
// The other way.
VersionLines linesOf(const IdentityLines& read);
// The entries as lines read; they look into the entries.
IdentityLines linesIn(std::span<const Reminder> entries);

struct IdentityFile {
  std::unique_ptr<std::string> bytes;  // what the lines look into
  IdentityLines current;               // the version it was written with, in its order
  IdentityLines replaced;              // the version that one replaced
};

// The file's text: a head line, then each part's count line and lines.
std::string formatIdentities(const VersionLines& current, const VersionLines& replaced);
// Empty when bytes is such a file (then file holds it); otherwise the line
// and what is wrong.
std::string parseIdentities(std::string bytes, IdentityFile& file);
// The largest file 1,000 records with the longest UIDs make.
std::size_t largestIdentityFile();

// Gives each entry of table that has no identity the one of the same
// record text in lines, count for count and in table order, never one the
// table holds already.
void matchIdentities(RecordTable& table, const IdentityLines& lines);
// The same from both versions of the file: first the one whose records the
// table holds exactly (a save cut short before the data file leaves the
// version it was to replace there), then the other.
void matchIdentities(RecordTable& table, const IdentityFile& file);
// When no entry has one yet and the version's records are the table's, in
// order, each gets the one beside its record (then true), as a saved
// version is loaded again.
bool takeIdentitiesInOrder(RecordTable& table, const VersionLines& version);
// Whether every entry has one, and none another's; whether some have none.
bool identitiesComplete(const RecordTable& table);
bool identitiesMissing(const RecordTable& table);
// Gives every entry that has none, or one an earlier entry has, a new one.
void completeIdentities(RecordTable& table);
// A new identity: 32 random hexadecimal digits and "@kalendrix".
std::string freshUid();
// Whether a UID from a calendar can be kept as it is.
bool isKeepableUid(std::string_view uid);

// A UID in one line: the backslash, and every control character, as an
// escape ("\\", "\t", "\n", "\r", "\xHH").
std::string escapedUid(std::string_view uid);
// The other way; false for a text no escapedUid can give.
bool unescapeUid(std::string_view line, std::string& uid);

}  // namespace store
