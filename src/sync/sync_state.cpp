/*
 * Turns the state of a sync into lines of text and back. The heading and the two names come first,
 * at fixed places; each later line is a word and its fields, parted by single blanks, which works
 * because encoded leaves no blank or line break inside a field. Reading is all or nothing: one
 * line that cannot be understood gives no state at all. Writing uses the current heading, while
 * reading takes the first one too.
 */
#include "sync/sync_state.h"

#include <cstdio>

#include "store/state_directory.h"

namespace syncing {

namespace {

constexpr std::string_view heading = "KALENDRIX sync state 2";
// Under this heading only "item" lines are accepted; "past" and "left" lines make the text
// unreadable.
constexpr std::string_view firstHeading = "KALENDRIX sync state 1";

// Keeps visible ASCII except the percent sign and writes every other byte as % and two capital hex
// digits: "a b%" becomes "a%20b%25".
std::string encoded(std::string_view field) {
  std::string out;
  // Unsigned, so that a byte above 127 prints as two digits; a negative value would be widened and
  // overflow the four characters of hex.
  for (unsigned char c : field) {
    if (c > ' ' && c < 127 && c != '%') {
      out += static_cast<char>(c);
      continue;
    }
    char hex[4];
    std::snprintf(hex, sizeof hex, "%%%02X", c);
    out += hex;
  }
  return out.empty() ? "%" : out;  // a lone % is the empty field
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> decoded(std::string_view field) {
  // Has to come before the loop, which would refuse a lone % as an escape without digits.
  if (field == "%") return std::string();
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    // Both digits must be there: in "a%4" the % is at 1 and the size is 3, so 1 + 2 >= 3 refuses
    // it.
    if (i + 2 >= field.size()) return std::nullopt;
    const int high = hexDigit(field[i + 1]), low = hexDigit(field[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// The fields are views into the line and last only as long as its text. Two blanks in a row give
// an empty field between them; a blank at the end adds none.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> out;
  while (!line.empty()) {
    const auto blank = line.find(' ');
    out.push_back(line.substr(0, blank));
    if (blank == std::string_view::npos) break;
    line.remove_prefix(blank + 1);
  }
  return out;
}

std::optional<long long> number(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // Nineteen digits are at most 9999999999999999999, which still fits 64 unsigned bits, so the sum
  // cannot wrap before the range is checked below.
  if (text.empty() || text.size() > 19) return std::nullopt;
  unsigned long long n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  if (n > 9'223'372'036'854'775'807ULL) return std::nullopt;
  const auto value = static_cast<long long>(n);
  return negative ? -value : value;
}

// Reads three fields from at on without checking that they exist; both callers check the number of
// fields first.
std::optional<platform::FileStamp> stampOf(const std::vector<std::string_view>& f, std::size_t at) {
  auto size = number(f[at]), modified = number(f[at + 1]), inode = number(f[at + 2]);
  if (!size || !modified || !inode) return std::nullopt;
  return platform::FileStamp{*size, *modified, *inode};
}

std::string stampText(const platform::FileStamp& s) {
  return std::to_string(s.size) + " " + std::to_string(s.modified) + " " + std::to_string(s.inode);
}

// "item" and "past" lines: UID FILE SIZE MODIFIED INODE RECORD.
std::optional<SyncedItem> itemOf(const std::vector<std::string_view>& f) {
  if (f.size() != 7) return std::nullopt;
  auto uid = decoded(f[1]), href = decoded(f[2]), record = decoded(f[6]);
  auto stamp = stampOf(f, 3);
  if (!uid || !href || !record || !stamp || uid->empty()) return std::nullopt;
  // passed is not part of the line, so it is false after reading, whatever it was when written.
  return SyncedItem{*uid, *href, *stamp, *record};
}

std::string itemLine(std::string_view word, const SyncedItem& i) {
  return std::string(word) + " " + encoded(i.uid) + " " + encoded(i.href) + " " +
         stampText(i.stamp) + " " + encoded(i.record) + "\n";
}

// Indexed by the value of LeftAlone::Kind when writing and cast back when reading, so the order
// must be that of the enumerators, and a new kind needs its name here.
constexpr std::string_view kindNames[] = {"text", "limits", "twin"};

std::optional<LeftAlone::Kind> kindOf(std::string_view name) {
  for (std::size_t k = 0; k < std::size(kindNames); ++k)
    if (name == kindNames[k]) return static_cast<LeftAlone::Kind>(k);
  return std::nullopt;
}

// "left" lines: FILE SIZE MODIFIED INODE KIND WHY UID...
std::optional<LeftAlone> leftAloneOf(const std::vector<std::string_view>& f) {
  // Seven fields is a file with no UID listed, as for a twin; each further field is one UID.
  if (f.size() < 7) return std::nullopt;
  auto href = decoded(f[1]), why = decoded(f[6]);
  auto stamp = stampOf(f, 2);
  auto kind = kindOf(f[5]);
  if (!href || !why || !stamp || !kind) return std::nullopt;
  LeftAlone out{*href, *stamp, *kind, *why, {}};
  for (std::size_t i = 7; i < f.size(); ++i) {
    auto uid = decoded(f[i]);
    if (!uid || uid->empty()) return std::nullopt;
    out.uids.push_back(std::move(*uid));
  }
  return out;
}

std::string leftAloneLine(const LeftAlone& l) {
  std::string out = "left " + encoded(l.href) + " " + stampText(l.stamp) + " " +
                    std::string(kindNames[static_cast<int>(l.kind)]) + " " + encoded(l.why);
  for (const auto& uid : l.uids) out += " " + encoded(uid);
  return out + "\n";
}

// One line of the state into it; false when it is none of its lines.
bool take(SyncState& state, std::string_view line, bool firstVersion) {
  const auto f = fieldsOf(line);
  if (f.empty()) return false;
  if (f[0] == "item" || (!firstVersion && f[0] == "past")) {
    auto item = itemOf(f);
    if (!item) return false;
    (f[0] == "item" ? state.items : state.past).push_back(std::move(*item));
    return true;
  }
  if (firstVersion || f[0] != "left") return false;
  auto left = leftAloneOf(f);
  if (left) state.leftAlone.push_back(std::move(*left));
  return left.has_value();
}

// "NAME VALUE" with the value encoded.
std::optional<std::string> valueOf(std::string_view line, std::string_view name) {
  // The blank right after the name is required, so "files x" is not taken for "file". An empty
  // value is written as "file %".
  if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ' ')
    return std::nullopt;
  return decoded(line.substr(name.size() + 1));
}

}  // namespace

std::string formatSyncState(const SyncState& state) {
  std::string out = std::string(heading) + "\nfile " + encoded(state.dataFile) + "\nvdir " +
                    encoded(state.vdir) + "\n";
  for (const auto& i : state.items) out += itemLine("item", i);
  for (const auto& p : state.past) out += itemLine("past", p);
  for (const auto& l : state.leftAlone) out += leftAloneLine(l);
  return out;
}

std::optional<SyncState> parseSyncState(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut short
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  // The least a state can be is the heading and the two names, with no items.
  if (lines.size() < 3 || (lines[0] != heading && lines[0] != firstHeading)) return std::nullopt;
  SyncState state;
  auto file = valueOf(lines[1], "file"), vdir = valueOf(lines[2], "vdir");
  if (!file || !vdir) return std::nullopt;
  state.dataFile = *file;
  state.vdir = *vdir;
  // The names read are not compared with anything here; that is left to the caller.
  for (std::size_t i = 3; i < lines.size(); ++i)
    if (!take(state, lines[i], lines[0] == firstHeading)) return std::nullopt;
  return state;
}

std::string syncStatePath(const std::string& dataFile, const std::string& vdir) {
  // The zero byte keeps the pairs apart: without it "ab" with "c" and "a" with "bc" would give the
  // same key.
  return store::stateFileFor("synced", dataFile + '\0' + vdir);
}

}  // namespace syncing
