#include "store/identities.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_set>

#include "platform/platform.h"
#include "text/number_format.h"

namespace store {

namespace {

constexpr std::string_view head = "KALENDRIX identities 1";
constexpr std::string_view currentPart = "current ", replacedPart = "replaced ";
constexpr std::string_view hexDigits = "0123456789abcdef";
constexpr std::size_t uidBytes = 16;

bool isControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 32 || u == 127;
}

// Most UIDs need no escape, and are read and written as they stand.
bool needsEscape(std::string_view uid) {
  for (const char c : uid) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || u == 127 || c == '\\') return true;
  }
  return false;
}

void appendUid(std::string& out, std::string_view uid) {
  if (needsEscape(uid))
    out += escapedUid(uid);
  else
    out += uid;
}

class Lines {
 public:
  explicit Lines(std::string_view bytes) : rest_(bytes) {}
  bool next(std::string_view& line) {
    const auto lf = rest_.find('\n');
    if (lf == std::string_view::npos) return false;  // every line ends in LF
    line = rest_.substr(0, lf);
    rest_.remove_prefix(lf + 1);
    ++number_;
    return true;
  }
  bool atEnd() const { return rest_.empty(); }
  // The number of the line read last.
  int number() const { return number_; }

 private:
  std::string_view rest_;
  int number_ = 0;
};

std::string problemAt(int line, std::string_view what) {
  return "line " + std::to_string(line) + ": " + std::string(what);
}

// One "UID<TAB>RECORD" line; false when it is none.
bool readLine(std::string_view line, IdentityLines& out) {
  const auto tab = line.find('\t');
  if (tab == std::string_view::npos || tab == 0) return false;
  IdentityLine read{line.substr(0, tab), line.substr(tab + 1)};
  if (needsEscape(read.uid)) {
    auto uid = std::make_unique<std::string>();
    if (!unescapeUid(read.uid, *uid) || uid->empty()) return false;
    read.uid = *uid;
    out.unescaped.push_back(std::move(uid));
  }
  out.lines.push_back(read);
  return true;
}

std::string readPart(Lines& lines, std::string_view name, IdentityLines& out) {
  std::string_view line;
  if (!lines.next(line) || !line.starts_with(name))
    return problemAt(lines.number() + 1, "the \"" + std::string(name) + "N\" line is missing");
  const std::string_view count = line.substr(name.size());
  if (count.empty() || count.size() > 4 || count.find_first_not_of("0123456789") != count.npos ||
      text::numericValue(count) > maxRecords)
    return problemAt(lines.number(), "the count must be 0 to 1000");
  const int n = text::numericValue(count);
  out.lines.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (!lines.next(line))
      return problemAt(lines.number() + 1, "it ends before its count of records");
    if (!readLine(line, out)) return problemAt(lines.number(), "no UID, a tab and a record");
  }
  return {};
}

// The lines that may give their identity, in record order and, for one
// record, in their own order: equal_range finds a record's in turn.
struct Giver {
  std::string_view record, uid;
  bool given = false;
};

std::vector<Giver> giversOf(const std::vector<IdentityLine>& lines) {
  std::vector<Giver> givers;
  givers.reserve(lines.size());
  for (const auto& l : lines) givers.push_back({l.record, l.uid});
  std::stable_sort(givers.begin(), givers.end(),
                   [](const Giver& a, const Giver& b) { return a.record < b.record; });
  return givers;
}

// What a version that was saved and loaded again looks like: the same
// records in the same order, none with an identity yet.
bool sameRecordsInOrder(const RecordTable& table, const std::vector<IdentityLine>& lines) {
  if (static_cast<std::size_t>(table.count()) != lines.size()) return false;
  for (int i = 0; i < table.count(); ++i)
    if (!table[i].uid.empty() || table[i].record != lines[static_cast<std::size_t>(i)].record)
      return false;
  return true;
}

void matchBySorting(RecordTable& table, const std::vector<IdentityLine>& lines) {
  std::unordered_set<std::string_view> taken;
  taken.reserve(static_cast<std::size_t>(table.count()));
  for (const auto& e : table)
    if (!e.uid.empty()) taken.insert(e.uid);
  std::vector<Giver> givers = giversOf(lines);
  const auto byRecord = [](const Giver& g, std::string_view r) { return g.record < r; };
  for (auto& entry : table) {
    if (!entry.uid.empty()) continue;
    for (auto g = std::lower_bound(givers.begin(), givers.end(), entry.record, byRecord);
         g != givers.end() && g->record == entry.record; ++g) {
      if (g->given || taken.count(g->uid)) continue;
      g->given = true;
      entry.uid = g->uid;
      taken.insert(entry.uid);
      break;
    }
  }
}

std::string uidOfBytes(std::string_view bytes) {
  std::string uid;
  uid.reserve(2 * bytes.size() + 10);
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    uid += hexDigits[u >> 4];
    uid += hexDigits[u & 15];
  }
  return uid + "@kalendrix";
}

}  // namespace

std::string escapedUid(std::string_view uid) {
  std::string out;
  out.reserve(uid.size());
  for (const char c : uid) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\')
      out += "\\\\";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (isControl(c))
      out.append("\\x").append(1, hexDigits[u >> 4]).append(1, hexDigits[u & 15]);
    else
      out += c;
  }
  return out;
}

bool unescapeUid(std::string_view line, std::string& uid) {
  uid.clear();
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (isControl(line[i])) return false;
    if (line[i] != '\\') {
      uid += line[i];
      continue;
    }
    if (++i == line.size()) return false;
    switch (line[i]) {
      case '\\': uid += '\\'; break;
      case 't': uid += '\t'; break;
      case 'n': uid += '\n'; break;
      case 'r': uid += '\r'; break;
      case 'x': {
        if (i + 2 >= line.size()) return false;
        const auto high = hexDigits.find(line[i + 1]), low = hexDigits.find(line[i + 2]);
        if (high == std::string_view::npos || low == std::string_view::npos) return false;
        uid += static_cast<char>(high * 16 + low);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

// Every save makes the lines of its version: sized first, then copied in.
VersionLines linesOf(std::span<const Reminder> entries, int leaving) {
  VersionLines out;
  std::size_t size = 0;
  bool plain = true;
  for (const auto& e : entries) {
    size += e.uid.size() + e.record.size() + 2;
    plain = plain && !needsEscape(e.uid);
  }
  if (!plain) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (static_cast<int>(i) == leaving) continue;
      appendUid(out.text, entries[i].uid);
      out.text.append("\t").append(entries[i].record) += '\n';
      ++out.count;
    }
    return out;
  }
  out.text.resize(size);
  char* at = out.text.data();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<int>(i) == leaving) continue;
    const Reminder& e = entries[i];
    at = std::copy(e.uid.begin(), e.uid.end(), at);
    *at++ = '\t';
    at = std::copy(e.record.begin(), e.record.end(), at);
    *at++ = '\n';
    ++out.count;
  }
  out.text.resize(static_cast<std::size_t>(at - out.text.data()));
  return out;
}

VersionLines linesOf(const IdentityLines& read) {
  VersionLines out;
  for (const auto& l : read.lines) {
    appendUid(out.text, l.uid);
    out.text.append("\t").append(l.record) += '\n';
  }
  out.count = static_cast<int>(read.lines.size());
  return out;
}

IdentityLines linesIn(std::span<const Reminder> entries) {
  IdentityLines out;
  out.lines.reserve(entries.size());
  for (const auto& e : entries) out.lines.push_back({e.uid, e.record});
  return out;
}

IdentityLines readLines(const VersionLines& lines) {
  IdentityLines out;
  Lines reader(lines.text);
  std::string_view line;
  for (int i = 0; i < lines.count && reader.next(line); ++i) readLine(line, out);
  return out;
}

std::string formatIdentities(const VersionLines& current, const VersionLines& replaced) {
  std::string out;
  out.reserve(head.size() + current.text.size() + replaced.text.size() + 32);
  out.append(head).append("\n");
  out.append(currentPart).append(std::to_string(current.count)).append("\n").append(current.text);
  out.append(replacedPart).append(std::to_string(replaced.count)).append("\n");
  return out.append(replaced.text);
}

std::string parseIdentities(std::string bytes, IdentityFile& file) {
  file = {};
  file.bytes = std::make_unique<std::string>(std::move(bytes));
  Lines lines(*file.bytes);
  std::string_view line;
  if (!lines.next(line) || line != head)
    return problemAt(1, "it does not begin \"" + std::string(head) + "\"");
  if (auto problem = readPart(lines, currentPart, file.current); !problem.empty()) return problem;
  if (auto problem = readPart(lines, replacedPart, file.replaced); !problem.empty()) return problem;
  if (!lines.atEnd()) return problemAt(lines.number() + 1, "there is more after the last record");
  return {};
}

std::size_t largestIdentityFile() {
  // Each escaped UID byte takes at most four.
  const std::size_t line = 4 * maxUidLength + 1 + 52 + 1;
  return 64 + 2 * (16 + static_cast<std::size_t>(maxRecords) * line);
}

void matchIdentities(RecordTable& table, const IdentityLines& lines) {
  if (!sameRecordsInOrder(table, lines.lines)) return matchBySorting(table, lines.lines);
  for (int i = 0; i < table.count(); ++i)
    table[i].uid = lines.lines[static_cast<std::size_t>(i)].uid;
}

void matchIdentities(RecordTable& table, const IdentityFile& file) {
  const bool replacedOnFile = !sameRecordsInOrder(table, file.current.lines) &&
                              sameRecordsInOrder(table, file.replaced.lines);
  matchIdentities(table, replacedOnFile ? file.replaced : file.current);
  matchIdentities(table, replacedOnFile ? file.current : file.replaced);
}

// As a load meets the version it saved: the lines read straight from the
// text, no escape among them.
bool takeIdentitiesInOrder(RecordTable& table, const VersionLines& version) {
  if (version.count != table.count()) return false;
  std::vector<std::string_view> uids;
  uids.reserve(static_cast<std::size_t>(table.count()));
  std::string_view rest = version.text;
  for (const auto& entry : table) {
    const auto lf = rest.find('\n');
    const std::string_view line = rest.substr(0, lf);
    const auto tab = line.find('\t');
    if (lf == std::string_view::npos || tab == 0 || tab == std::string_view::npos ||
        !entry.uid.empty() || line.substr(tab + 1) != entry.record ||
        needsEscape(line.substr(0, tab)))
      return false;
    uids.push_back(line.substr(0, tab));
    rest.remove_prefix(lf + 1);
  }
  for (int i = 0; i < table.count(); ++i) table[i].uid = uids[static_cast<std::size_t>(i)];
  return true;
}

namespace {

// Enough to tell most UIDs apart, whose beginnings and ends differ: those
// that meet are compared whole.
std::size_t quickHash(std::string_view uid) {
  std::uint64_t head = 0, tail = 0;
  std::memcpy(&head, uid.data(), std::min<std::size_t>(8, uid.size()));
  if (uid.size() > 8) std::memcpy(&tail, uid.data() + uid.size() - 8, 8);
  return static_cast<std::size_t>((head ^ (tail * 0x9e3779b97f4a7c15ULL)) + uid.size());
}

// The entries' identities by hash, and the entries without one or with
// one an earlier entry has.
struct HeldUids {
  std::vector<std::pair<std::size_t, std::string_view>> byHash;
  std::vector<int> wanting;  // by index

  explicit HeldUids(const RecordTable& table) {
    std::vector<std::pair<std::size_t, int>> hashed;
    hashed.reserve(static_cast<std::size_t>(table.count()));
    for (int i = 0; i < table.count(); ++i)
      if (!table[i].uid.empty()) hashed.emplace_back(quickHash(table[i].uid), i);
    std::sort(hashed.begin(), hashed.end());
    std::vector<bool> twice(static_cast<std::size_t>(table.count()));
    for (std::size_t k = 1; k < hashed.size(); ++k)
      for (std::size_t j = k; j-- > 0 && hashed[j].first == hashed[k].first;)
        if (!twice[static_cast<std::size_t>(hashed[j].second)] &&
            table[hashed[j].second].uid == table[hashed[k].second].uid)
          twice[static_cast<std::size_t>(hashed[k].second)] = true;
    for (const auto& [hash, i] : hashed)
      if (!twice[static_cast<std::size_t>(i)]) byHash.emplace_back(hash, table[i].uid);
    for (int i = 0; i < table.count(); ++i)
      if (table[i].uid.empty() || twice[static_cast<std::size_t>(i)]) wanting.push_back(i);
  }

  bool holds(std::string_view uid) const {
    const std::size_t hash = quickHash(uid);
    auto it =
        std::lower_bound(byHash.begin(), byHash.end(), std::make_pair(hash, std::string_view{}),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    for (; it != byHash.end() && it->first == hash; ++it)
      if (it->second == uid) return true;
    return false;
  }
};

}  // namespace

bool identitiesMissing(const RecordTable& table) {
  return std::any_of(table.begin(), table.end(), [](const Reminder& r) { return r.uid.empty(); });
}

// Every load and save asks, so a table whose identities are all there and
// all its own costs a sort of their hashes.
bool identitiesComplete(const RecordTable& table) {
  if (identitiesMissing(table)) return false;
  return HeldUids(table).wanting.empty();
}

// One request of the random source for all of them: a table never saved
// since identities were kept needs a thousand at once.
void completeIdentities(RecordTable& table) {
  HeldUids held(table);
  if (held.wanting.empty()) return;
  const std::string random = platform::randomBytes(uidBytes * held.wanting.size());
  std::vector<std::string> given;
  for (std::size_t i = 0; i < held.wanting.size(); ++i) {
    std::string uid = uidOfBytes(std::string_view(random).substr(i * uidBytes, uidBytes));
    while (held.holds(uid) || std::find(given.begin(), given.end(), uid) != given.end())
      uid = freshUid();
    given.push_back(uid);
    table[held.wanting[i]].uid = std::move(uid);
  }
}

std::string freshUid() { return uidOfBytes(platform::randomBytes(uidBytes)); }

bool isKeepableUid(std::string_view uid) { return !uid.empty() && uid.size() <= maxUidLength; }

}  // namespace store
