/*
 * Gathers what a sync has to tell and writes it out at the end. Calls made while the sync runs
 * append finished lines to lines_ and, where a file was left alone, raise transient_ and toldNow_.
 * finish then adds what the read and the plan show, keeps quiet about files the last state already
 * lists, and picks the outcome from the flags set on the way.
 */
#include "sync/sync_report.h"

#include <map>

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "platform/platform.h"
#include "store/record_table.h"
#include "text/printable.h"

namespace syncing {

namespace {

// The reason counts too: a file with an unchanged stamp that is now left alone for another reason
// is told of again.
bool sameFile(const LeftAlone& a, const LeftAlone& b) {
  return a.href == b.href && a.stamp == b.stamp && a.why == b.why;
}

bool toldBefore(const LeftAlone& l, const SyncState& last) {
  for (const auto& before : last.leftAlone)
    if (sameFile(before, l)) return true;
  return false;
}

// The record is not compared: the same version of a file stays quiet whatever its record says.
bool toldBefore(const SyncedItem& p, const SyncState& last) {
  for (const auto& before : last.past)
    if (before.href == p.href && before.stamp == p.stamp) return true;
  return false;
}

std::string counts(const SideCounts& c) {
  return std::to_string(c.added) + " added, " + std::to_string(c.changed) + " changed, " +
         std::to_string(c.removed) + " deleted";
}

}  // namespace

SyncReport::SyncReport(const std::string& vdir, const std::string& dataFile)
    : vdir_(text::shownName(vdir)), dataFile_(text::shownName(dataFile)) {}

// No counter or flag is touched, so this changes neither the skipped total nor the outcome.
void SyncReport::unwritable(const std::string& record) {
  lines_ += "kalendrix: not synced " + dates::describedReminder(record) + " of " + dataFile_ +
            ": its UID holds a control character, which no file can hold as it is\n";
}

void SyncReport::namesTaken(const std::string& name, const std::string& record) {
  lines_ += "kalendrix: left alone " + vdir_ + "/" + text::shownName(name) +
            ": the file names for " + dates::describedReminder(record) + " are taken\n";
  // Counted apart from the files of the read and the plan. leftAlone does not return it, so it is
  // told again whenever it recurs.
  ++transient_;
  toldNow_ = true;
}

void SyncReport::changedMeanwhile(const std::string& href) {
  lines_ += "kalendrix: left alone " + vdir_ + "/" + text::shownName(href) +
            ": it changed while the sync ran\n";
  ++transient_;
  toldNow_ = true;
}

void SyncReport::madeDataFile() {
  lines_ += "kalendrix: made " + dataFile_ + ", which was not there, for the reminders of " +
            vdir_ + " (KALENDRIX_FILE or --file names another data file)\n";
}

std::vector<LeftAlone> SyncReport::leftAlone(const VdirRead& read, const SyncPlan& plan) const {
  std::vector<LeftAlone> out = read.leftAlone;
  std::map<std::string, platform::FileStamp> stamps;
  // A duplicate in the plan is only a file name, so its stamp is looked up among the reminders
  // read, where the planner found that name.
  for (const auto& r : read.side.reminders) stamps[r.href] = r.stamp;
  for (const auto& d : plan.duplicates)
    out.push_back({d, stamps[d], LeftAlone::Kind::twin, "another file has its UID", {}});
  return out;
}

std::string SyncReport::tellLeftAlone(const VdirRead& read, const SyncPlan& plan,
                                      const SyncState& last) {
  std::map<std::string, std::string> lines;  // in the files' order
  for (const auto& l : leftAlone(read, plan)) {
    if (toldBefore(l, last)) continue;
    lines[l.href] = l.why;
    toldNow_ = true;
    // Set only by an item told of now; a file past the limits that was told of before has already
    // been passed over above.
    pastLimitsNow_ = pastLimitsNow_ || l.kind == LeftAlone::Kind::limits;
  }
  for (const auto& p : plan.past) {
    if (toldBefore(p, last)) continue;
    lines[p.href] = dates::describedReminder(p.record) + " happened once and has passed";
    toldNow_ = true;
  }
  std::string out;
  for (const auto& [href, why] : lines)
    out += "kalendrix: left alone " + vdir_ + "/" + text::shownName(href) + ": " + why + "\n";
  return out;
}

std::string SyncReport::tellConflicts(const SyncPlan& plan) const {
  std::string out;
  for (const auto& c : plan.conflicts) {
    out += "kalendrix: " + dates::describedReminder(c.there) + " in " + vdir_ + " and " +
           dates::describedReminder(c.here) + " in " + dataFile_ +
           " were both changed since the last sync: ";
    out += c.copyUid.empty()
               ? "the one in " + vdir_ + " is kept, as " + dataFile_ +
                     " has no room for both; the other is in its history "
                     "(kalendrix --history)\n"
               : "both are kept, the one of " + dataFile_ + " as a reminder of its own\n";
  }
  return out;
}

std::string SyncReport::summary(const SyncPlan& plan, std::size_t skipped) const {
  return "kalendrix: synced " + dataFile_ + " with " + vdir_ + ": " + dataFile_ + " " +
         counts(plan.intoFile) + "; " + vdir_ + " " + counts(plan.intoVdir) + "; " +
         std::to_string(skipped) + " skipped\n";
}

// What a reminder taken in now does not keep of its item.
std::string SyncReport::tellNotes(const VdirRead& read, const SyncPlan& plan) const {
  std::map<std::string, std::string> hrefOf;
  for (const auto& r : read.side.reminders) hrefOf[r.uid] = r.href;
  std::string out;
  for (const auto& step : plan.local) {
    // An added reminder whose UID no file read has is the copy a conflict made of this side's
    // version; it has no item and so no notes.
    if (step.change != Change::add || !hrefOf.count(step.uid)) continue;
    auto notes = read.notes.find(hrefOf[step.uid]);
    if (notes == read.notes.end()) continue;
    for (const auto& n : notes->second) out += "kalendrix: " + text::shownName(n) + "\n";
  }
  return out;
}

SyncOutcome SyncReport::finish(const VdirRead& read, const SyncPlan& plan, const SyncState& last) {
  // tellLeftAlone sets toldNow_ and pastLimitsNow_, so it has to run before the outcome is chosen
  // below.
  platform::writeStandardError(tellLeftAlone(read, plan, last) + tellNotes(read, plan) + lines_ +
                               tellConflicts(plan));
  // Items told of before count as well: two files left alone by the read, one duplicate, three
  // past items and one transient give 7 skipped, even when standard error names only the transient
  // one.
  const std::size_t skipped =
      read.leftAlone.size() + plan.duplicates.size() + plan.past.size() + transient_;
  try {
    platform::writeStandardOutput(summary(plan, skipped));
  } catch (const platform::FileError&) {
  }  // both sides are in step: the summary is only news
  // Limits outrank the plain case, as toldNow_ is set whenever this flag is.
  if (pastLimitsNow_) return SyncOutcome::itemPastLimits;
  return toldNow_ ? SyncOutcome::itemsLeftAlone : SyncOutcome::inStep;
}

}  // namespace syncing
