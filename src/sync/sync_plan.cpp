#include "sync/sync_plan.h"

#include <map>

namespace syncing {

namespace {

// What the last sync left for a UID.
enum class Last {
  none,    // nothing: the first sync, a lost state, or a UID new since
  known,   // both sides held this record
  passed,  // an X reminder whose day has passed since, which start-up removes here
};
// What this side holds for it now.
enum class Here {
  none,   // no reminder
  same,   // the record the last sync left
  other,  // another record, or one the last sync never saw
};
// What the vdir holds for it now.
enum class There {
  none,    // no file
  same,    // the record the last sync left
  other,   // another record, or one the last sync never saw
  passed,  // an X item whose day has passed: its reminder is gone here at start-up
  past,    // a one-time item whose day is past, new to this side: history it never had
  held,    // a file left alone (no reminder, unreadable, another file has the UID)
};

enum class Act {
  nothing,       // no step, and nothing for the state
  keep,          // no step; what the last sync knew stays as it was
  inStep,        // both hold the same: noted in the state
  addHere,       // the vdir's reminder into the data file
  replaceHere,   // the vdir's version over this side's
  removeHere,    // gone there, so gone here
  addThere,      // this side's reminder into the vdir
  replaceThere,  // this side's version over the vdir's
  removeThere,   // gone here, so gone there
  tidyThere,     // the passed item's file goes; no one's change
  tidyBoth,      // passed there: the reminder goes here too; no one's change
  both,          // each side holds its own version: one when alike, a conflict when not
  history,       // not taken in; noted, so that it is told of once
};

constexpr int hereStates = 3, thereStates = 6;
using Row = Act[thereStates];

// The decision, by what the last sync left, what this side holds and what
// the vdir holds (columns: none, same, other, passed, past, held). A change
// wins over a removal, so that nothing is lost; a change on both sides
// keeps both versions; a file left alone is never written.
constexpr Row lastNone[hereStates] = {
    // Here none:
    {
        Act::nothing,    // there none: cannot be, the UID comes from one side
        Act::nothing,    // there same: cannot be without a last sync
        Act::addHere,    // there other: new there, so new here
        Act::tidyThere,  // there passed: an X item that has passed goes, unless a reminder keeps it
        Act::history,    // there past: a one-time day already past is not taken in
        Act::keep,       // there held: left alone, and nothing known to keep
    },
    // Here same: cannot be without a last sync.
    {Act::nothing, Act::nothing, Act::nothing, Act::nothing, Act::nothing, Act::nothing},
    // Here other (new here, or the state lost):
    {
        Act::addThere,      // there none: new here, so new there
        Act::nothing,       // there same: cannot be without a last sync
        Act::both,          // there other: one reminder when alike, both when not
        Act::replaceThere,  // there passed: the reminder here is alive, over the passed item
        Act::nothing,       // there past: cannot be, a UID held here is no history
        Act::keep,          // there held: the reminder stays here, and no file takes its UID
    },
};
constexpr Row lastKnown[hereStates] = {
    // Here none (deleted here):
    {
        Act::nothing,      // there none: deleted on both sides
        Act::removeThere,  // there same: deleted here, so there
        Act::addHere,      // there other: changed there, and the change wins
        Act::tidyThere,    // there passed: changed there into a day passed; its file goes
        Act::nothing,      // there past: cannot be, a UID the last sync knew is no history
        Act::keep,         // there held: left alone until it is a reminder again
    },
    // Here same:
    {
        Act::removeHere,   // there none: deleted there, so here
        Act::inStep,       // there same: nothing changed
        Act::replaceHere,  // there other: changed there, so here
        Act::tidyBoth,     // there passed: changed there into a day passed; gone on both sides
        Act::nothing,      // there past: cannot be, a UID the last sync knew is no history
        Act::keep,         // there held: the reminder stays as it is, the file as it is
    },
    // Here other (changed here):
    {
        Act::addThere,      // there none: deleted there, and the change wins
        Act::replaceThere,  // there same: changed here, so there
        Act::both,          // there other: changed on both sides
        Act::replaceThere,  // there passed: the change here is alive, over the passed item
        Act::nothing,       // there past: cannot be, a UID the last sync knew is no history
        Act::keep,          // there held: the change waits until the file is a reminder again
    },
};
constexpr Row lastPassed[hereStates] = {
    // Here none (start-up removed it):
    {
        Act::nothing,    // there none: gone from both sides
        Act::tidyThere,  // there same: the record passed there too; its file goes
        Act::addHere,    // there other: changed there into a day to come, and the change wins
        Act::tidyThere,  // there passed: its file goes as the reminder went
        Act::nothing,    // there past: cannot be, a UID the last sync knew is no history
        Act::keep,       // there held: left alone
    },
    // Here same (the passed record, which start-up had not removed):
    {
        Act::removeHere,   // there none: deleted there, so here
        Act::tidyBoth,     // there same: passed on both sides; it goes from both
        Act::replaceHere,  // there other: changed there into a day to come
        Act::tidyBoth,     // there passed: passed on both sides; it goes from both
        Act::nothing,      // there past: cannot be, a UID the last sync knew is no history
        Act::keep,         // there held: left alone
    },
    // Here other (changed here to a day to come):
    {
        Act::addThere,      // there none: deleted there, and the change wins
        Act::replaceThere,  // there same: the passed record there, and the change here wins
        Act::both,          // there other: changed on both sides
        Act::replaceThere,  // there passed: the change here is alive, over the passed item
        Act::nothing,       // there past: cannot be, a UID the last sync knew is no history
        Act::keep,          // there held: the change waits
    },
};

Act decision(Last last, Here here, There there) {
  const Row* table = last == Last::none ? lastNone : last == Last::known ? lastKnown : lastPassed;
  return table[static_cast<int>(here)][static_cast<int>(there)];
}

template <class T>
const T* find(const std::map<std::string, const T*>& m, const std::string& uid) {
  auto it = m.find(uid);
  return it == m.end() ? nullptr : it->second;
}

class Planner {
 public:
  Planner(const std::vector<SideReminder>& local, const std::vector<SyncedItem>& last,
          const VdirSide& vdir, int capacity, const std::function<std::string()>& newUid)
      : vdirSide_(vdir),
        count_(static_cast<int>(local.size())),
        capacity_(capacity),
        newUid_(newUid) {
    for (const auto& l : local) local_.emplace(l.uid, &l);
    for (const auto& s : last) last_.emplace(s.uid, &s);
    indexVdir();
  }

  SyncPlan run() {
    pairNewByRecord();
    std::set<std::string> uids;
    for (const auto& [uid, _] : local_) uids.insert(uid);
    for (const auto& [uid, _] : last_) uids.insert(uid);
    for (const auto& [uid, _] : vdir_) uids.insert(uid);
    for (const auto& uid : uids)
      if (!paired_.count(uid)) decide(uid);
    keepBoth();
    return std::move(plan_);
  }

 private:
  // One file per UID: the one the last sync knew, else the first by name;
  // any other is left alone, and all of them where a file left alone has
  // the UID too.
  void indexVdir() {
    std::map<std::string, std::vector<const SideReminder*>> byUid;
    for (const auto& v : vdirSide_.reminders) byUid[v.uid].push_back(&v);
    for (auto& [uid, files] : byUid) {
      const SyncedItem* s = find(last_, uid);
      const SideReminder* chosen = vdirSide_.heldUids.count(uid) ? nullptr : files.front();
      for (const auto* f : files)
        if (chosen && (s ? f->href == s->href : f->href < chosen->href)) chosen = f;
      if (chosen) vdir_.emplace(uid, chosen);
      for (const auto* f : files)
        if (f != chosen) plan_.duplicates.push_back(f->href);
    }
  }

  bool newHere(const std::string& uid) const {
    return !last_.count(uid) && !vdir_.count(uid) && !vdirSide_.heldUids.count(uid);
  }

  // Reminders new on both sides with the same record, count for count.
  void pairNewByRecord() {
    std::map<std::string, std::vector<const SideReminder*>> newThere;
    for (const auto& [uid, v] : vdir_)
      if (!last_.count(uid) && !local_.count(uid) && !v->record.empty())
        newThere[v->record].push_back(v);
    for (const auto& [uid, l] : local_) {
      if (!newHere(uid)) continue;
      auto it = newThere.find(l->record);
      if (it == newThere.end() || it->second.empty()) continue;
      const SideReminder* v = it->second.back();
      it->second.pop_back();
      plan_.local.push_back({Change::replace, v->uid, v->record, uid});
      inStep(*v, v->record);
      paired_.insert(uid);
      paired_.insert(v->uid);
    }
  }

  Last lastOf(const SyncedItem* s) const {
    return !s ? Last::none : s->passed ? Last::passed : Last::known;
  }
  Here hereOf(const SideReminder* l, const SyncedItem* s) const {
    if (!l) return Here::none;
    return s && l->record == s->record ? Here::same : Here::other;
  }
  There thereOf(const std::string& uid, const SideReminder* l, const SideReminder* v,
                const SyncedItem* s) const {
    if (vdirSide_.heldUids.count(uid)) return There::held;
    if (!v) return s && vdirSide_.held.count(s->href) ? There::held : There::none;
    if (v->record.empty()) return There::passed;
    if (v->past && !s && !l) return There::past;
    return s && v->record == s->record ? There::same : There::other;
  }

  void decide(const std::string& uid) {
    const SideReminder* l = find(local_, uid);
    const SyncedItem* s = find(last_, uid);
    const SideReminder* v = find(vdir_, uid);
    switch (decision(lastOf(s), hereOf(l, s), thereOf(uid, l, v, s))) {
      case Act::nothing: return;
      case Act::keep:
        if (s) plan_.state.push_back(*s);
        return;
      case Act::inStep: return inStep(*v, l->record);
      case Act::addHere: return addLocal(*v);
      case Act::replaceHere: return replaceLocal(*v);
      case Act::removeHere: return removeLocal(uid, false);
      case Act::addThere: return addVdir(*l, s ? s->href : std::string());
      case Act::replaceThere: return replaceVdir(*l, *v);
      case Act::removeThere: return removeVdir(*v, s && s->passed);
      case Act::tidyThere: return removeVdir(*v, true);
      case Act::tidyBoth: removeLocal(uid, true); return removeVdir(*v, true);
      case Act::both: return bothHave(*l, *v);
      case Act::history: plan_.past.push_back({v->uid, v->href, v->stamp, v->record}); return;
    }
  }

  // One reminder when they agree; otherwise the vdir's version takes the
  // UID here, and this side's is given its own once every other step is
  // counted, while the table has room for it.
  void bothHave(const SideReminder& l, const SideReminder& v) {
    if (l.record == v.record) return inStep(v, l.record);
    plan_.conflicts.push_back({v.uid, v.record, l.record, {}});
    replaceLocal(v);
  }

  void keepBoth() {
    int room = capacity_ - (count_ + plan_.intoFile.added - plan_.intoFile.removed);
    for (auto& c : plan_.conflicts) {
      if (room-- <= 0) continue;
      c.copyUid = newUid_();
      plan_.local.push_back({Change::add, c.copyUid, c.here, {}});
      ++plan_.intoFile.added;
      plan_.vdir.push_back({Change::add, c.copyUid, c.here, {}, {}});
      ++plan_.intoVdir.added;
    }
  }

  void inStep(const SideReminder& v, const std::string& record) {
    plan_.state.push_back({v.uid, v.href, v.stamp, record});
  }

  void addLocal(const SideReminder& v) {
    plan_.local.push_back({Change::add, v.uid, v.record, {}});
    ++plan_.intoFile.added;
    inStep(v, v.record);
  }
  void replaceLocal(const SideReminder& v) {
    plan_.local.push_back({Change::replace, v.uid, v.record, {}});
    ++plan_.intoFile.changed;
    inStep(v, v.record);
  }
  void removeLocal(const std::string& uid, bool passed) {
    plan_.local.push_back({Change::remove, uid, {}, {}, passed});
    ++plan_.intoFile.removed;
  }

  void addVdir(const SideReminder& l, const std::string& formerHref) {
    plan_.vdir.push_back({Change::add, l.uid, l.record, formerHref, {}});
    ++plan_.intoVdir.added;
  }
  void replaceVdir(const SideReminder& l, const SideReminder& v) {
    plan_.vdir.push_back({Change::replace, l.uid, l.record, v.href, v.stamp});
    ++plan_.intoVdir.changed;
  }
  void removeVdir(const SideReminder& v, bool passed) {
    plan_.vdir.push_back({Change::remove, v.uid, {}, v.href, v.stamp, passed});
    ++plan_.intoVdir.removed;
  }

  const VdirSide& vdirSide_;
  int count_, capacity_;
  const std::function<std::string()>& newUid_;
  std::map<std::string, const SideReminder*> local_, vdir_;
  std::map<std::string, const SyncedItem*> last_;
  std::set<std::string> paired_;
  SyncPlan plan_;
};

template <class Step>
int countedRemovals(const std::vector<Step>& steps) {
  int n = 0;
  for (const auto& s : steps) n += s.change == Change::remove && !s.tidying;
  return n;
}

}  // namespace

SyncPlan planSync(const std::vector<SideReminder>& local, const std::vector<SyncedItem>& last,
                  const VdirSide& vdir, int capacity, const std::function<std::string()>& newUid) {
  return Planner(local, last, vdir, capacity, newUid).run();
}

std::optional<TooMany> tooManyRemovals(const SyncPlan& plan, int localCount, int vdirCount) {
  if (const int n = countedRemovals(plan.local); 2 * n > localCount)
    return TooMany{true, n, localCount};
  if (const int n = countedRemovals(plan.vdir); 2 * n > vdirCount)
    return TooMany{false, n, vdirCount};
  return std::nullopt;
}

}  // namespace syncing
