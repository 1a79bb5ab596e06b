#include "sync/vdir_items.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "icalendar/calendar_commands.h"
#include "icalendar/content_line.h"
#include "icalendar/ics_import.h"
#include "platform/digest.h"
#include "store/identities.h"
#include "text/printable.h"

namespace syncing {

namespace {

constexpr std::string_view itemExtension = ".ics";
// The characters vdirsyncer takes into a file name as they are, and "@",
// which every file system takes too.
constexpr std::string_view safeNameCharacters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-+@";
constexpr std::size_t longestSafeUid = 200;
// The day an import is told it is: before any date it takes, so that it
// keeps every one-time event. Whether one has passed, and whether this
// side takes it in then, is the sync's to say, by what each side knew.
constexpr std::string_view beforeEveryDate = "19000101";

using StampKey = std::tuple<long long, long long, long long>;
StampKey keyOf(const platform::FileStamp& s) { return {s.size, s.modified, s.inode}; }

// What one version of a file is: a reminder, or left alone and why.
struct Verdict {
  bool reminder = false;
  std::string uid, record;
  LeftAlone::Kind kind = LeftAlone::Kind::text;
  std::string why;
  std::vector<std::string> uids;
  std::vector<std::string> notes;                 // of a reminder
  std::optional<platform::FileStamp> stamp = {};  // of the version read
};

Verdict leftFor(std::string why, std::vector<std::string> uids,
                LeftAlone::Kind kind = LeftAlone::Kind::text) {
  return {false, {}, {}, kind, std::move(why), std::move(uids), {}, {}};
}

std::string nameStem(const std::string& name) {
  return name.substr(0, name.size() - itemExtension.size());
}

class Reader {
 public:
  Reader(const std::string& vdir, const SyncState& last) : vdir_(vdir) {
    for (const auto& s : last.items) known_.emplace(s.href, &s);
    for (const auto& s : last.past) known_.emplace(s.href, &s);
    for (const auto& l : last.leftAlone)
      if (l.kind != LeftAlone::Kind::twin) left_.emplace(l.href, &l);
  }

  VdirRead run() {
    auto entries = platform::listDirectory(vdir_);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& e : entries)
      if (e.name.size() > itemExtension.size() && e.name.ends_with(itemExtension)) item(e);
    return std::move(read_);
  }

 private:
  void item(const platform::DirectoryEntry& e) {
    if (!e.regular) return take(e, leftFor("it is no regular file", {}));
    if (auto it = known_.find(e.name); it != known_.end() && it->second->stamp == e.stamp)
      return read_.side.reminders.push_back({it->second->uid, it->second->record, e.name, e.stamp});
    if (auto it = left_.find(e.name); it != left_.end() && it->second->stamp == e.stamp) {
      const LeftAlone& l = *it->second;
      return take(e, leftFor(l.why, l.uids, l.kind));
    }
    const auto key = keyOf(e.stamp);
    auto seen = seen_.find(key);
    if (seen == seen_.end()) seen = seen_.emplace(key, judged(e.name)).first;
    platform::DirectoryEntry read = e;
    if (seen->second.stamp) read.stamp = *seen->second.stamp;  // what was read, should it differ
    take(read, seen->second);
  }

  Verdict judged(const std::string& name) {
    platform::FileVersion version;
    try {
      version = platform::readFileIn(vdir_, name, icalendar::largestCalendar);
    } catch (const platform::FileError& error) {
      return leftFor(std::string("it cannot be read: ") + error.what(), {});
    }
    Verdict v = judged(name, version.bytes);
    v.stamp = version.stamp;
    return v;
  }

  Verdict judged(const std::string& name, const std::string& bytes) {
    const icalendar::ImportResult result =
        icalendar::importCalendar(bytes, beforeEveryDate, budget_);
    if (result.beyondLimits)
      return leftFor("it is more than an import takes: " + result.problem, uidsOfText(bytes),
                     LeftAlone::Kind::limits);
    if (!result.isCalendar)
      return leftFor("it is not iCalendar: " + result.problem, uidsOfText(bytes));
    if (!result.skipped.empty())
      return leftFor("skipped " + result.skipped.front(), uidsOfText(bytes));
    if (result.records.size() != 1)
      return leftFor(result.records.empty() ? "it holds no event" : "it holds more than one event",
                     uidsOfText(bytes));
    const std::string uid = result.uids.front().empty() ? nameStem(name) : result.uids.front();
    if (!store::isKeepableUid(uid))
      return leftFor("its UID is longer than a reminder keeps (" +
                         std::to_string(store::maxUidLength) + " bytes)",
                     {uid});
    if (!isWritableUid(uid))
      return leftFor("its UID holds a control character, which no file can hold as it is", {uid});
    return {true, uid, result.records.front(), LeftAlone::Kind::text, {}, {}, result.notes, {}};
  }

  void take(const platform::DirectoryEntry& e, const Verdict& v) {
    if (v.reminder) {
      if (!v.notes.empty()) read_.notes[e.name] = v.notes;
      return read_.side.reminders.push_back({v.uid, v.record, e.name, e.stamp});
    }
    read_.side.held.insert(e.name);
    read_.side.heldUids.insert(v.uids.begin(), v.uids.end());
    read_.leftAlone.push_back({e.name, e.stamp, v.kind, text::shownName(v.why), v.uids});
  }

  const std::string& vdir_;
  std::map<std::string, const SyncedItem*> known_;
  std::map<std::string, const LeftAlone*> left_;
  std::map<StampKey, Verdict> seen_;
  icalendar::ImportBudget budget_;
  VdirRead read_;
};

// A TEXT value as libical reads it: the blanks and TABs at either end
// dropped, then its escapes undone, an unknown one as a blank and a lone
// backslash at the end as nothing.
std::string libicalText(std::string_view value) {
  const auto first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  value = value.substr(first, value.find_last_not_of(" \t") - first + 1);
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    if (++i == value.size()) break;
    switch (value[i]) {
      case 'n':
      case 'N': out += '\n'; break;
      case 't':
      case 'T': out += '\t'; break;
      case 'r':
      case 'R': out += '\r'; break;
      case 'b':
      case 'B': out += '\b'; break;
      case 'f':
      case 'F': out += '\f'; break;
      case ';':
      case ',':
      case '"':
      case '\\': out += value[i]; break;
      default: out += ' ';
    }
  }
  return out;
}

}  // namespace

VdirRead readVdir(const std::string& vdir, const SyncState& last) {
  return Reader(vdir, last).run();
}

std::vector<std::string> uidsOfText(std::string_view text) {
  std::vector<std::string> out;
  for (icalendar::ContentLineReader lines(text); lines.next();)
    if (lines.named("UID"))
      if (std::string uid = libicalText(lines.line().value); !uid.empty()) out.push_back(uid);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

bool isWritableUid(std::string_view uid) {
  if (uid.empty() || uid.front() == ' ' || uid.front() == '\t' || uid.back() == ' ' ||
      uid.back() == '\t')
    return false;  // libical drops blanks at either end of a value
  for (const unsigned char c : uid)
    if ((c < ' ' && c != '\t' && c != '\n') || c == 127) return false;
  return true;
}

std::string itemFileName(std::string_view uid) {
  const bool safe = !uid.empty() && uid.size() <= longestSafeUid && uid.front() != '.' &&
                    uid.find_first_not_of(safeNameCharacters) == std::string_view::npos;
  return safe ? std::string(uid) + std::string(itemExtension) : otherItemFileName(uid);
}

std::string otherItemFileName(std::string_view uid) {
  return "kalendrix-" + platform::digestOf(uid) + std::string(itemExtension);
}

}  // namespace syncing
