#include "store/versions.h"

#include <functional>

#include "platform/platform.h"
#include "store/change.h"
#include "store/companions.h"
#include "store/data_file.h"
#include "store/errors.h"
#include "text/printable.h"

namespace store {

namespace {

std::string changeOf(const History& history, std::size_t index) {
  const Version& v = history[index];
  return "the change of " + platform::localTimeText(v.made) + " (" + madeBy(v) + ": " +
         changeWords(history, index) + ")";
}

std::string nothingEarlier(const Reminders& reminders, const History& history) {
  const std::string name = text::shownName(reminders.path);
  return "kalendrix: " + name + " has no earlier version to put back; " +
         (history.empty() ? "its history (" + text::shownName(reminders.path) +
                                std::string(historySuffix) + ") is made by the first save"
                          : "its history keeps the last " + std::to_string(historyLength) +
                                " versions, and none of them comes before");
}

// The version at target comes back whole, with its identities, each record
// checked as a load checks it; the undo or redo that brings it back stands
// for the change that made it.
Made restore(Changing& c, std::size_t target, const std::string& dataFile) {
  const Version& version = c.history[target];
  RecordTable restored(c.table.capacity());
  for (const auto& l : readLines(version.lines).lines) {
    if (const std::string problem = recordProblem(l.record); !problem.empty())
      throw FileFailure("kalendrix: the version of " + text::shownName(dataFile) +
                        " to put back holds a damaged record (" + problem +
                        "); nothing was changed");
    restored.add(Reminder{std::string(l.record), std::string(l.uid)});
  }
  c.table = std::move(restored);
  c.restores = positionOf(c.history, target);
  c.exactBytes = version.exactBytes;
  return Made::change;
}

Step stepTo(Reminders& reminders, const CalendarRules& rules, SaveCause cause,
            const std::function<std::size_t(const Changing&)>& targetOf,
            const std::function<std::string(const Changing&, std::size_t)>& stepped) {
  Step step;
  const ChangeOptions options{.cause = cause, .restore = true};
  changeReminders(reminders, rules, options, [&](Changing& c) {
    const std::size_t target = targetOf(c);
    step.change = stepped(c, target);
    if (target > 0 && c.history[target - 1].origin == Origin::save) {
      step.cause = c.history[target - 1].cause;
      step.stepped = c.history[target - 1].lines;
      step.broughtBack = c.history[target].lines;
    }
    return restore(c, target, reminders.path);
  });
  step.count = reminders.table.count();
  return step;
}

}  // namespace

// When the data file is damaged or gone, the newest version kept comes back.
Step undoChange(Reminders& reminders, const CalendarRules& rules) {
  return stepTo(
      reminders, rules, SaveCause::undo,
      [&](const Changing& c) {
        const std::size_t target =
            c.fileSound ? undoTarget(c.history) : (c.history.empty() ? noVersion : 0);
        if (target == noVersion) throw FileFailure(nothingEarlier(reminders, c.history));
        return target;
      },
      [](const Changing& c, std::size_t target) -> std::string {
        if (c.history[target].origin == Origin::earlier) return "its last save (kept as .prev)";
        return target > 0 ? changeOf(c.history, target - 1) : "it was damaged or gone";
      });
}

Step redoChange(Reminders& reminders, const CalendarRules& rules) {
  return stepTo(
      reminders, rules, SaveCause::redo,
      [&](const Changing& c) {
        // Forward only from a sound file: a load names what is wrong.
        if (!c.fileSound) loadRecords(reminders);
        const std::size_t target = redoTarget(c.history);
        if (target == noVersion)
          throw FileFailure("kalendrix: " + text::shownName(reminders.path) +
                            " has no undone change to bring back: --redo follows --undo, "
                            "before any other change");
        return target;
      },
      [](const Changing& c, std::size_t target) { return changeOf(c.history, target - 1); });
}

// The file as it stands, to meet the history; a damaged or missing one is
// not met.
std::string historyText(Reminders& reminders) {
  bool sound = platform::fileExists(reminders.path);
  try {
    loadExistingRecords(reminders);
  } catch (const DamagedFile&) {
    sound = false;
  }
  HistoryFile history = historyOf(reminders, sound);
  makeWhole(history.history);
  return historyListing(history.history);
}

}  // namespace store
