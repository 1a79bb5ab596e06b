// NAME.history on disk, as the changes between versions, so that a save
// adds to it in proportion to its change:
//
//   KALENDRIX history 2
//   version NUMBER MADE CAUSE RESTORES COUNT TAKES    the version whole:
//   UID<TAB>RECORD                                    COUNT lines
//   end DIGEST
//   change NUMBER MADE CAUSE RESTORES COUNT TAKES DROPPED PLACED
//   PLACE                                  DROPPED lines of the one before
//   PLACE<TAB>UID<TAB>RECORD               PLACED lines of this one
//   end DIGEST
//
// The first entry holds its version whole; each one after it what changed
// from the version before it (or its version whole, when that is shorter):
// the places of the lines dropped, and the lines placed with their places,
// the lines left filling the other places in their order. TAKES 1: the
// version takes the place of the one before it (a start-up update after
// another). DIGEST, of the entry's bytes before it, finds a damaged or
// truncated tail, which is set aside while the versions before it stay. The file is written anew,
// its oldest kept version first, once it holds entriesBeforeRewrite entries. The layout of earlier
// programs, every version whole, is still read.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "store/history.h"

namespace store {

inline constexpr std::size_t entriesBeforeRewrite = 3 * historyLength;

struct HistoryFile {
  History history;  // newest first, trimmed, as the rest of the store takes it
  // Whether the next save may add its entries after the first `intact`
  // bytes, which hold `entries` entries in the changes' layout; otherwise
  // it writes the file anew.
  bool extendable = false;
  std::size_t intact = 0, entries = 0;
  std::string problem;  // where a part was set aside, and why; empty when none
};

// Only the newest version is made whole: a save needs no other as long as
// the newest is the one on file. makeWhole makes the others.
HistoryFile parseHistoryFile(std::string bytes);
// Fills every version's lines.
void makeWhole(History& history);

// The whole file of the history, newest first.
std::string formatHistoryFile(const History& history);

// A version a save adds, and whether it takes the place of the one before.
struct AddedVersion {
  const Version* version;
  bool takesPlace;
};
// The entries that add these versions (oldest first) to a file whose
// newest version is last.
std::string formatEntries(const VersionLines& last, const std::vector<AddedVersion>& added);

// The digest that ends an entry: FNV-1a of 64 bits over its bytes, taken
// eight at a time as little-endian words, then the rest one at a time;
// 16 hexadecimal digits.
std::string entryDigest(std::string_view bytes);

// The largest file a sound history can be: read no further.
std::size_t largestHistoryFile();

}  // namespace store
