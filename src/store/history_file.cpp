/*
 * Turns a history file's bytes into versions and versions back into bytes. parseHistoryFile picks
 * a parser by the first line: the older layout is taken whole or not at all, the changes' layout
 * entry by entry, each rebuilt from the version before it and kept once its digest matches. In the
 * latter, the lines of versions older than the newest stay views into the file's bytes, which
 * those versions keep alive together, until makeWhole copies them; formatHistoryFile needs that
 * done first. Writing runs from the oldest version to the newest, since an entry is a difference
 * from its predecessor.
 */
#include "store/history_file.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "store/data_file.h"
#include "store/identities.h"

namespace store {

namespace {

constexpr std::string_view wholeHead = "KALENDRIX history 1";
constexpr std::string_view changesHead = "KALENDRIX history 2";

// A version's lines ("UID<TAB>RECORD", no line end), looking into the
// bytes they were read from or into the version's own text.
using Lines = std::vector<std::string_view>;

// The views look into v.text, so the version must outlive them unchanged. A count of -1, which
// parseChanges leaves on pending versions, must not get here: it would be reserved as a huge size.
Lines linesIn(const VersionLines& v) {
  Lines out;
  out.reserve(static_cast<std::size_t>(v.count));
  std::string_view rest = v.text;
  for (int i = 0; i < v.count && !rest.empty(); ++i) {
    const auto lf = rest.find('\n');
    out.push_back(rest.substr(0, lf));
    rest.remove_prefix(lf == std::string_view::npos ? rest.size() : lf + 1);
  }
  return out;
}

// Lines that follow each other in the bytes read are copied as one run,
// their line ends with them: a version is mostly the one before it.
VersionLines versionLinesOf(const Lines& lines) {
  VersionLines v;
  std::size_t size = 0;
  for (auto l : lines) size += l.size() + 1;
  v.text.reserve(size);
  for (std::size_t i = 0; i < lines.size();) {
    std::size_t j = i + 1;
    // Two lines join a run when exactly one byte, the LF, lies between them. A line placed by a
    // change has its place and a tab before it in the bytes, so a new run starts there.
    while (j < lines.size() && lines[j].data() == lines[j - 1].data() + lines[j - 1].size() + 1)
      ++j;
    const char* start = lines[i].data();
    const char* end = lines[j - 1].data() + lines[j - 1].size();
    v.text.append(start, static_cast<std::size_t>(end - start)) += '\n';
    i = j;
  }
  v.count = static_cast<int>(lines.size());
  return v;
}

std::uint64_t littleEndianWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  // The digest goes into the file, so machines of either byte order must make the same word of the
  // same bytes.
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

}  // namespace

// Every save reads every entry's, so eight bytes go at a time.
std::string entryDigest(std::string_view bytes) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  constexpr std::uint64_t prime = 0x100000001b3ULL;
  std::size_t at = 0;
  // 20 bytes take two rounds here, up to at = 16, and four of the loop below.
  for (; at + 8 <= bytes.size(); at += 8) h = (h ^ littleEndianWord(bytes.data() + at)) * prime;
  for (; at < bytes.size(); ++at) h = (h ^ static_cast<unsigned char>(bytes[at])) * prime;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

namespace {

// ---- reading ------------------------------------------------------------

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  // Bytes after the last LF make this fail with at_ and number_ as they were, while atEnd stays
  // false: a cut line is a problem, not the end. The line at fault is then the one after number(),
  // which is why callers add 1 on a failed read.
  bool next(std::string_view& line) {
    const auto lf = bytes_.find('\n', at_);
    if (lf == std::string_view::npos) return false;  // every line ends in LF
    line = bytes_.substr(at_, lf - at_);
    at_ = lf + 1;
    ++number_;
    return true;
  }
  bool atEnd() const { return at_ == bytes_.size(); }
  std::size_t at() const { return at_; }
  int number() const { return number_; }  // of the line read last
  // Reaches just past the LF of the last line read, so an entry's digest must be taken before its
  // "end" line is read.
  std::string_view from(std::size_t start) const { return bytes_.substr(start, at_ - start); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  int number_ = 0;
};

// Empty words are kept, so a doubled or trailing blank changes the number of words and readHead
// refuses the line: "a  b" gives "a", "" and "b".
std::vector<std::string_view> wordsOf(std::string_view line) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at <= line.size();) {
    const auto blank = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, blank - at));
    at = blank + 1;
  }
  return words;
}

// The limit on digits keeps numberOf from overflowing: 18 digits fit a long long, and 9 are
// allowed where the value goes into an int. Leading zeros pass.
bool isNumber(std::string_view s, std::size_t most) {
  return !s.empty() && s.size() <= most && s.find_first_not_of("0123456789") == s.npos;
}

long long numberOf(std::string_view s) {
  long long n = 0;
  for (char c : s) n = n * 10 + (c - '0');
  return n;
}

bool isCount(std::string_view s) { return isNumber(s, 4) && numberOf(s) <= maxRecords; }

// "KIND NUMBER MADE CAUSE RESTORES COUNT" and as many words more as the
// kind has.
bool readHead(const std::vector<std::string_view>& w, std::string_view kind, std::size_t words,
              Version& v, int& count) {
  // The number of words comes first, as it guards the indexes here and those readEntry uses after
  // a true result. The kind is compared before takeFileWord, so a line of another kind leaves v
  // untouched.
  if (w.size() != words || w[0] != kind || !isNumber(w[1], 9) || !isNumber(w[2], 18) ||
      !takeFileWord(w[3], v) || !isNumber(w[4], 9) || !isCount(w[5]))
    return false;
  v.number = static_cast<int>(numberOf(w[1]));
  v.made = numberOf(w[2]);
  v.restores = static_cast<int>(numberOf(w[4]));
  count = static_cast<int>(numberOf(w[5]));
  return true;
}

bool hasControl(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 || u == 127;
  });
}

// "UID<TAB>RECORD" with a UID that can be read and a sound record. The
// changes' layout is read at every save and each entry's digest is checked,
// so there a record is only measured: what --undo puts back is checked
// whole then.
bool isIdentityLine(std::string_view line, bool checkRecord = true) {
  const auto tab = line.find('\t');
  if (tab == 0 || tab == std::string_view::npos) return false;
  const std::string_view uid = line.substr(0, tab), record = line.substr(tab + 1);
  // Only a UID with a backslash or a control byte is unescaped, as a trial: unescapeUid refuses
  // raw controls and broken escapes.
  if (uid.find('\\') != std::string_view::npos || hasControl(uid)) {
    std::string read;
    if (!unescapeUid(uid, read) || read.empty()) return false;
  }
  if (!checkRecord) return record.size() >= minRecordLength && record.size() <= maxRecordLength;
  return recordProblem(record).empty();
}

struct Problem {
  int line;
  std::string what;
};

std::string said(const Problem& p) { return "line " + std::to_string(p.line) + ": " + p.what; }

// A version read: what it is, and its lines.
struct Read {
  Version version;
  Lines lines;
};

// Every version whole, as earlier programs wrote it; a damage anywhere
// sets the whole file aside.
HistoryFile parseWhole(Reader& reader) {
  // The versions stand in the file in the history's own order, and their text is copied out of the
  // bytes. extendable stays false, so the next save writes the file anew in the changes' layout.
  HistoryFile file;
  std::string_view line;
  while (!reader.atEnd()) {
    Version v;
    int count = 0;
    const bool read = reader.next(line);
    if (!read || !readHead(wordsOf(line), "version", 6, v, count)) {
      file.problem =
          said({reader.number() + (read ? 0 : 1), "no \"version\" line where one must be"});
      file.history.clear();
      return file;
    }
    for (int i = 0; i < count; ++i) {
      const bool got = reader.next(line);
      if (!got || !isIdentityLine(line)) {
        file.problem = said({reader.number() + (got ? 0 : 1), "no UID, a tab and a record"});
        file.history.clear();
        return file;
      }
      v.lines.text.append(line) += '\n';
    }
    v.lines.count = count;
    file.history.push_back(std::move(v));
  }
  trimHistory(file.history);
  return file;
}

// The lines dropped from the version before and those placed, each by its
// place, ascending: what is left of the one, in its order, fills the other
// places.
bool applyChange(Reader& reader, const Lines& before, int count, std::size_t dropped,
                 std::size_t placed, Lines& after, Problem& problem) {
  const auto fail = [&](bool read, std::string what) {
    problem = {reader.number() + (read ? 0 : 1), std::move(what)};
    return false;
  };
  // Too many dropped is ruled out first, as the unsigned subtraction would wrap. From 4 lines, 1
  // dropped and 1 placed must give a count of 4.
  if (dropped > before.size() ||
      before.size() - dropped + placed != static_cast<std::size_t>(count))
    return fail(true, "its counts do not add up");
  std::vector<std::size_t> gone;
  gone.reserve(dropped);
  std::string_view line;
  long long last = -1;
  for (std::size_t i = 0; i < dropped; ++i) {
    const bool got = reader.next(line);
    // last starts at -1 so that place 0 can come first; after it each place must be greater than
    // the one before, which rules out dropping a line twice.
    if (!got || !isNumber(line, 4) || numberOf(line) <= last ||
        numberOf(line) >= static_cast<long long>(before.size()))
      return fail(got, "no place of a line dropped");
    last = numberOf(line);
    gone.push_back(static_cast<std::size_t>(last));
  }
  after.clear();
  after.reserve(static_cast<std::size_t>(count));
  // kept is the next place in the version before, nextGone the next dropped place not yet passed.
  // With A B C D before, place 1 dropped and E placed at 3, keepUntil(3) copies A, passes over B
  // and copies C and D; with E the result is A C D E.
  std::size_t kept = 0, nextGone = 0;
  last = -1;
  // The lines left, a run between two dropped ones at a time.
  const auto keepUntil = [&](std::size_t place) {
    while (after.size() < place) {
      for (; nextGone < gone.size() && gone[nextGone] == kept; ++nextGone) ++kept;
      const std::size_t runEnd = nextGone < gone.size() ? gone[nextGone] : before.size();
      const std::size_t run = std::min(place - after.size(), runEnd - kept);
      after.insert(after.end(), before.begin() + static_cast<std::ptrdiff_t>(kept),
                   before.begin() + static_cast<std::ptrdiff_t>(kept + run));
      kept += run;
    }
  };
  for (std::size_t i = 0; i < placed; ++i) {
    const bool got = reader.next(line);
    const auto tab = got ? line.find('\t') : std::string_view::npos;
    if (!got || tab == std::string_view::npos || !isNumber(line.substr(0, tab), 4) ||
        numberOf(line.substr(0, tab)) <= last || numberOf(line.substr(0, tab)) >= count ||
        !isIdentityLine(line.substr(tab + 1), false))
      return fail(got, "no place, a UID, a tab and a record");
    last = numberOf(line.substr(0, tab));
    keepUntil(static_cast<std::size_t>(last));
    after.push_back(line.substr(tab + 1));
  }
  keepUntil(static_cast<std::size_t>(count));
  return true;
}

// One entry, up to and with its "end" line; false with the problem when it
// is not sound.
bool readEntry(Reader& reader, std::vector<Read>& read, Problem& problem) {
  const std::size_t start = reader.at();
  std::string_view line;
  const auto fail = [&](bool got, std::string what) {
    problem = {reader.number() + (got ? 0 : 1), std::move(what)};
    return false;
  };
  if (!reader.next(line)) return fail(false, "it ends within an entry");
  const auto w = wordsOf(line);
  Read entry;
  int count = 0;
  bool takesPlace = false;
  // The first entry has nothing before it, so it must be whole and cannot take a place: hence the
  // tests of read.
  if (readHead(w, "version", 7, entry.version, count) && (w[6] == "0" || w[6] == "1") &&
      (w[6] == "0" || !read.empty())) {
    takesPlace = w[6] == "1";
    for (int i = 0; i < count; ++i) {
      const bool got = reader.next(line);
      if (!got || !isIdentityLine(line, false)) return fail(got, "no UID, a tab and a record");
      entry.lines.push_back(line);
    }
  } else if (readHead(w, "change", 9, entry.version, count) && (w[6] == "0" || w[6] == "1") &&
             isCount(w[7]) && isCount(w[8]) && !read.empty()) {
    takesPlace = w[6] == "1";
    // The places refer to the version just before, even when this entry is to take its place, so
    // that version is removed only after the lines are built.
    if (!applyChange(reader, read.back().lines, count, numberOf(w[7]), numberOf(w[8]), entry.lines,
                     problem))
      return false;
  } else {
    return fail(true, "no \"version\" or \"change\" line where one must be");
  }
  const std::string digest = entryDigest(reader.from(start));
  const bool got = reader.next(line);
  if (!got || line != "end " + digest) return fail(got, "its bytes are not those written");
  // read changes only once the digest matches, so an entry that fails leaves the earlier versions
  // as they were.
  if (takesPlace) read.pop_back();
  read.push_back(std::move(entry));
  return true;
}

HistoryFile parseChanges(Reader& reader, const std::shared_ptr<const std::string>& source) {
  HistoryFile file;
  file.extendable = true;
  file.intact = reader.at();
  std::vector<Read> read;
  Problem problem;
  while (!reader.atEnd()) {
    if (!readEntry(reader, read, problem)) {
      file.problem = said(problem);
      // Nothing after an unsound entry is read, since the next one may be a difference from it.
      break;
    }
    file.intact = reader.at();
    // Entries that took another's place count too, so this can exceed the number of versions.
    ++file.entries;
  }
  for (auto it = read.rbegin(); it != read.rend(); ++it) file.history.push_back(it->version);
  trimHistory(file.history);
  // history[i] belongs to read[size - 1 - i], which holds only while trimHistory cuts at the
  // oldest end: with 5 read and 3 kept, i = 2 takes read[2].
  for (std::size_t i = 0; i < file.history.size(); ++i) {
    Version& v = file.history[i];
    if (i == 0) {
      v.lines = versionLinesOf(read.back().lines);
      continue;
    }
    // -1 marks lines not made yet. source must stay with pendingLines, which look into its bytes.
    v.lines.count = -1;
    v.source = source;
    v.pendingLines = std::move(read[read.size() - 1 - i].lines);
  }
  return file;
}

// ---- writing ------------------------------------------------------------

void appendHead(std::string& out, std::string_view kind, const Version& v, std::size_t count) {
  out.append(kind).append(" ").append(std::to_string(v.number)).append(" ");
  out.append(std::to_string(v.made)).append(" ").append(fileWordOf(v)).append(" ");
  out.append(std::to_string(v.restores)).append(" ").append(std::to_string(count));
}

// What changed between two versions' lines: the places dropped from the
// one and those placed in the other. Lines the two have in common and in
// the same order stay; within what lies between the common start and end,
// the longest run of shared lines in order (by the longest increasing
// sequence of their places before).
struct Difference {
  std::vector<std::size_t> dropped, placed;
};

// Returns indexes, not values. tails[n] is the smallest value that ends an increasing sequence of
// n + 1 values, tailAt[n] its index, and previous links an index to the one before it in its
// sequence, with values.size() as the end of the chain. For 3, 0, 1, 2 the result is 1, 2, 3.
std::vector<std::size_t> longestIncreasing(const std::vector<std::size_t>& values) {
  std::vector<std::size_t> tails, tailAt, previous(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    const auto at = static_cast<std::size_t>(
        std::lower_bound(tails.begin(), tails.end(), values[i]) - tails.begin());
    previous[i] = at > 0 ? tailAt[at - 1] : values.size();
    if (at == tails.size()) {
      tails.push_back(values[i]);
      tailAt.push_back(i);
    } else {
      tails[at] = values[i];
      tailAt[at] = i;
    }
  }
  std::vector<std::size_t> out;
  for (std::size_t i = tailAt.empty() ? values.size() : tailAt.back(); i < values.size();
       i = previous[i])
    out.push_back(i);
  std::reverse(out.begin(), out.end());
  return out;
}

// With A B C D before and B C D A now, the matched places before are 1, 2, 3, 0. The sequence 1,
// 2, 3 stays, so place 0 is dropped and place 3 placed: a moved line costs one of each.
Difference differenceOf(const Lines& a, const Lines& b) {
  std::size_t start = 0, endA = a.size(), endB = b.size();
  while (start < endA && start < endB && a[start] == b[start]) ++start;
  while (endA > start && endB > start && a[endA - 1] == b[endB - 1]) --endA, --endB;
  std::unordered_map<std::string_view, std::vector<std::size_t>> placesBefore;
  // Filled from the back, so back() is the lowest place not used yet and equal lines are matched
  // in their order.
  for (std::size_t i = endA; i-- > start;) placesBefore[a[i]].push_back(i);
  std::vector<std::size_t> matchedNew, matchedOld;
  for (std::size_t j = start; j < endB; ++j) {
    const auto it = placesBefore.find(b[j]);
    if (it == placesBefore.end() || it->second.empty()) continue;
    matchedNew.push_back(j);
    matchedOld.push_back(it->second.back());
    it->second.pop_back();
  }
  std::vector<bool> keptOld(a.size()), keptNew(b.size());
  for (std::size_t k : longestIncreasing(matchedOld)) {
    keptOld[matchedOld[k]] = true;
    keptNew[matchedNew[k]] = true;
  }
  Difference d;
  for (std::size_t i = start; i < endA; ++i)
    if (!keptOld[i]) d.dropped.push_back(i);
  for (std::size_t j = start; j < endB; ++j)
    if (!keptNew[j]) d.placed.push_back(j);
  return d;
}

// One entry: the version whole, or what changed from the version before,
// whichever is shorter; then its digest.
void appendEntry(std::string& out, const Lines* before, const Version& v, const Lines& lines,
                 bool takesPlace) {
  const std::size_t start = out.size();
  Difference d;
  if (before) d = differenceOf(*before, lines);
  // The measure is lines, not bytes: of 4 lines, 1 dropped and 1 placed make a change, 2 and 2 the
  // version whole. A version without lines is written whole too, as 0 >= 0.
  if (!before || d.dropped.size() + d.placed.size() >= lines.size()) {
    appendHead(out, "version", v, lines.size());
    out.append(takesPlace ? " 1" : " 0") += '\n';
    for (auto l : lines) out.append(l) += '\n';
  } else {
    appendHead(out, "change", v, lines.size());
    out.append(takesPlace ? " 1 " : " 0 ").append(std::to_string(d.dropped.size()));
    out.append(" ").append(std::to_string(d.placed.size())) += '\n';
    for (auto i : d.dropped) out.append(std::to_string(i)) += '\n';
    for (auto j : d.placed) out.append(std::to_string(j)).append("\t").append(lines[j]) += '\n';
  }
  // out may hold earlier entries, so the digest starts at this one's head and ends with the LF of
  // its last line, the same bytes readEntry takes.
  const std::string digest = entryDigest(std::string_view(out).substr(start));
  out.append("end ").append(digest) += '\n';
}

}  // namespace

HistoryFile parseHistoryFile(std::string bytes) {
  // The bytes get a fixed home before a view of them is taken; pending lines look into it for as
  // long as a version holds source.
  const auto source = std::make_shared<const std::string>(std::move(bytes));
  Reader reader(*source);
  std::string_view line;
  if (reader.next(line)) {
    if (line == changesHead) return parseChanges(reader, source);
    if (line == wholeHead) return parseWhole(reader);
  }
  // An empty file or a first line without LF ends here too.
  HistoryFile file;
  file.problem = "line 1: it does not begin \"" + std::string(changesHead) + "\"";
  return file;
}

void makeWhole(History& history) {
  for (auto& v : history) {
    if (!v.source) continue;
    // Copied before source is let go, since the last version to release it frees the bytes
    // pendingLines look into.
    v.lines = versionLinesOf(v.pendingLines);
    v.pendingLines.clear();
    v.source.reset();
  }
}

std::string formatHistoryFile(const History& history) {
  std::string out(changesHead);
  out += '\n';
  Lines before;
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    Lines lines = linesIn(it->lines);
    appendEntry(out, it == history.rbegin() ? nullptr : &before, *it, lines, false);
    before = std::move(lines);
  }
  return out;
}

std::string formatEntries(const VersionLines& last, const std::vector<AddedVersion>& added) {
  std::string out;
  // last must be the newest version on file, as the reader looks up the places in that one. If it
  // has no lines, the first entry comes out whole, which is what the first entry of a file must
  // be.
  Lines before = linesIn(last);
  for (const auto& a : added) {
    Lines lines = linesIn(a.version->lines);
    appendEntry(out, &before, *a.version, lines, a.takesPlace);
    before = std::move(lines);
  }
  return out;
}

std::size_t largestHistoryFile() {
  // An identity file holds two versions, so half its largest size is allowed for one entry.
  return 64 + (entriesBeforeRewrite + 2) * (largestIdentityFile() / 2 + 64);
}

}  // namespace store
