#include "sync/vdir_items.h"

#include <algorithm>
#include <map>

#include "icalendar/calendar_commands.h"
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

class Reader {
 public:
  Reader(const std::string& vdir, const std::vector<SyncedItem>& last, std::string_view today)
      : vdir_(vdir), today_(today) {
    for (const auto& s : last) last_.emplace(s.href, &s);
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
    if (!e.regular) return leaveAlone(e.name, "it is no regular file");
    if (auto it = last_.find(e.name); it != last_.end() && it->second->stamp == e.stamp)
      return read_.side.reminders.push_back({it->second->uid, it->second->record, e.name, e.stamp});
    platform::FileVersion version;
    try {
      version = platform::readFileIn(vdir_, e.name, icalendar::largestCalendar);
    } catch (const platform::FileError& error) {
      return leaveAlone(e.name, std::string("it cannot be read: ") + error.what());
    }
    judge(e.name, version);
  }

  void judge(const std::string& name, const platform::FileVersion& version) {
    const icalendar::ImportResult result =
        icalendar::importCalendar(version.bytes, today_, budget_);
    if (result.beyondLimits) {
      read_.pastLimits = true;
      return leaveAlone(name, "it is more than an import takes: " + result.problem);
    }
    if (!result.isCalendar) return leaveAlone(name, "it is not iCalendar: " + result.problem);
    if (!result.skipped.empty()) return leaveAlone(name, "skipped " + result.skipped.front());
    if (result.records.size() != 1)
      return leaveAlone(
          name, result.records.empty() ? "it holds no event" : "it holds more than one event");
    std::string uid = result.uids.front();
    if (uid.empty()) uid = name.substr(0, name.size() - itemExtension.size());
    if (!store::isKeepableUid(uid))
      return leaveAlone(name, "its UID is longer than a reminder keeps (" +
                                  std::to_string(store::maxUidLength) + " bytes)");
    read_.side.reminders.push_back({uid, result.records.front(), name, version.stamp});
  }

  void leaveAlone(const std::string& name, const std::string& why) {
    read_.side.held.insert(name);
    read_.leftAlone.push_back(text::shownName(name) + ": " + text::shownName(why));
  }

  const std::string& vdir_;
  std::string today_;
  std::map<std::string, const SyncedItem*> last_;
  icalendar::ImportBudget budget_;
  VdirRead read_;
};

}  // namespace

VdirRead readVdir(const std::string& vdir, const std::vector<SyncedItem>& last,
                  std::string_view today) {
  return Reader(vdir, last, today).run();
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
