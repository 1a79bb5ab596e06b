#include "sync/sync_state.h"

#include <cstdio>

#include "store/state_directory.h"

namespace syncing {

namespace {

constexpr std::string_view heading = "KALENDRIX sync state 1";

std::string encoded(std::string_view field) {
  std::string out;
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
  if (field == "%") return std::string();
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      out += field[i];
      continue;
    }
    if (i + 2 >= field.size()) return std::nullopt;
    const int high = hexDigit(field[i + 1]), low = hexDigit(field[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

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

std::optional<SyncedItem> itemOf(std::string_view line) {
  const auto f = fieldsOf(line);
  if (f.size() != 7 || f[0] != "item") return std::nullopt;
  auto uid = decoded(f[1]), href = decoded(f[2]), record = decoded(f[6]);
  auto size = number(f[3]), modified = number(f[4]), inode = number(f[5]);
  if (!uid || !href || !record || !size || !modified || !inode || uid->empty()) return std::nullopt;
  return SyncedItem{*uid, *href, {*size, *modified, *inode}, *record};
}

// "NAME VALUE" with the value encoded.
std::optional<std::string> valueOf(std::string_view line, std::string_view name) {
  if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ' ')
    return std::nullopt;
  return decoded(line.substr(name.size() + 1));
}

}  // namespace

std::string formatSyncState(const SyncState& state) {
  std::string out = std::string(heading) + "\nfile " + encoded(state.dataFile) + "\nvdir " +
                    encoded(state.vdir) + "\n";
  for (const auto& i : state.items)
    out += "item " + encoded(i.uid) + " " + encoded(i.href) + " " + std::to_string(i.stamp.size) +
           " " + std::to_string(i.stamp.modified) + " " + std::to_string(i.stamp.inode) + " " +
           encoded(i.record) + "\n";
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
  if (lines.size() < 3 || lines[0] != heading) return std::nullopt;
  SyncState state;
  auto file = valueOf(lines[1], "file"), vdir = valueOf(lines[2], "vdir");
  if (!file || !vdir) return std::nullopt;
  state.dataFile = *file;
  state.vdir = *vdir;
  for (std::size_t i = 3; i < lines.size(); ++i) {
    auto item = itemOf(lines[i]);
    if (!item) return std::nullopt;
    state.items.push_back(std::move(*item));
  }
  return state;
}

std::string syncStatePath(const std::string& dataFile, const std::string& vdir) {
  return store::stateFileFor("synced", dataFile + '\0' + vdir);
}

}  // namespace syncing
