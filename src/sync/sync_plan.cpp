#include "sync/sync_plan.h"

#include <map>

namespace syncing {

namespace {

// What became of a reminder on one side since the last sync.
enum class Was { absent, added, same, changed, removed };

Was was(const SideReminder* now, const SyncedItem* last) {
  const bool there = now && !now->record.empty();
  if (!last) return there ? Was::added : Was::absent;
  if (!there) return Was::removed;
  return now->record == last->record ? Was::same : Was::changed;
}

template <class T>
const T* find(const std::map<std::string, const T*>& m, const std::string& uid) {
  auto it = m.find(uid);
  return it == m.end() ? nullptr : it->second;
}

class Planner {
 public:
  Planner(const std::vector<SideReminder>& local, const std::vector<SyncedItem>& last,
          const VdirSide& vdir)
      : vdirSide_(vdir) {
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
    return std::move(plan_);
  }

 private:
  // One file per UID: the one the last sync knew, else the first by name;
  // any other is left alone.
  void indexVdir() {
    std::map<std::string, std::vector<const SideReminder*>> byUid;
    for (const auto& v : vdirSide_.reminders) byUid[v.uid].push_back(&v);
    for (auto& [uid, files] : byUid) {
      const SyncedItem* s = find(last_, uid);
      const SideReminder* chosen = files.front();
      for (const auto* f : files)
        if (s ? f->href == s->href : f->href < chosen->href) chosen = f;
      vdir_.emplace(uid, chosen);
      for (const auto* f : files)
        if (f != chosen) plan_.duplicates.push_back(f->href);
    }
  }

  bool isNewHere(const std::string& uid) const {
    return !last_.count(uid) && !vdir_.count(uid) && !vdirSide_.heldUids.count(uid);
  }

  // Reminders new on both sides with the same record, count for count.
  void pairNewByRecord() {
    std::map<std::string, std::vector<const SideReminder*>> newThere;
    for (const auto& [uid, v] : vdir_)
      if (!last_.count(uid) && !local_.count(uid) && !v->record.empty())
        newThere[v->record].push_back(v);
    for (const auto& [uid, l] : local_) {
      if (!isNewHere(uid)) continue;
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

  bool held(const std::string& uid, const SideReminder* v, const SyncedItem* s) const {
    return !v && (vdirSide_.heldUids.count(uid) || (s && vdirSide_.held.count(s->href)));
  }

  void decide(const std::string& uid) {
    const SideReminder* l = find(local_, uid);
    const SyncedItem* s = find(last_, uid);
    const SideReminder* v = find(vdir_, uid);
    if (held(uid, v, s)) {
      if (s) plan_.state.push_back(*s);
      return;
    }
    const bool passedFile = v && v->record.empty();
    if (s)
      decideKnown(*s, l, v);
    else
      decideNew(l, v);
    if (passedFile && !(l && (!s || l->record != s->record))) tidy(*v);
  }

  void decideNew(const SideReminder* l, const SideReminder* v) {
    const Was here = was(l, nullptr), there = was(v, nullptr);
    if (here == Was::added && there == Was::added) return bothHave(*l, *v);
    if (there == Was::added) return addLocal(*v);
    if (here != Was::added) return;
    if (v) return replaceVdir(*l, *v);  // over a passed item of the same UID
    addVdir(*l, {});
  }

  void decideKnown(const SyncedItem& s, const SideReminder* l, const SideReminder* v) {
    const Was here = was(l, &s), there = was(v, &s);
    if (here == Was::removed) {
      if (there == Was::same) return removeVdir(*v, s.passed);
      if (there == Was::changed) return addLocal(*v);
      return;
    }
    if (here == Was::same) {
      if (there == Was::same) return inStep(*v, l->record);
      if (there == Was::changed) return replaceLocal(*v);
      return removeLocal(s.uid, v != nullptr);
    }
    // Changed here.
    if (there == Was::same) return replaceVdir(*l, *v);
    if (there == Was::changed) return bothHave(*l, *v);
    if (v) return replaceVdir(*l, *v);  // over the passed version
    addVdir(*l, s.href);
  }

  // Added or changed on both sides: one reminder when they agree, else the
  // vdir's version.
  void bothHave(const SideReminder& l, const SideReminder& v) {
    if (l.record == v.record) return inStep(v, l.record);
    plan_.changedOnBoth.push_back(v.uid);
    replaceLocal(v);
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
  // A passed reminder's file goes where no change keeps it.
  void tidy(const SideReminder& v) { removeVdir(v, true); }

  const VdirSide& vdirSide_;
  std::map<std::string, const SideReminder*> local_, vdir_;
  std::map<std::string, const SyncedItem*> last_;
  std::set<std::string> paired_;
  SyncPlan plan_;
};

int countedRemovals(const std::vector<LocalStep>& steps) {
  int n = 0;
  for (const auto& s : steps) n += s.change == Change::remove && !s.tidying;
  return n;
}
int countedRemovals(const std::vector<VdirStep>& steps) {
  int n = 0;
  for (const auto& s : steps) n += s.change == Change::remove && !s.tidying;
  return n;
}

std::string tooMany(int removed, int of, const std::string& where) {
  if (2 * removed <= of) return {};
  return "it would remove " + std::to_string(removed) + " of the " + std::to_string(of) +
         " reminders " + where;
}

}  // namespace

SyncPlan planSync(const std::vector<SideReminder>& local, const std::vector<SyncedItem>& last,
                  const VdirSide& vdir) {
  return Planner(local, last, vdir).run();
}

std::string tooManyRemovals(const SyncPlan& plan, int localCount, int vdirCount) {
  if (auto why = tooMany(countedRemovals(plan.local), localCount, "of the data file"); !why.empty())
    return why;
  return tooMany(countedRemovals(plan.vdir), vdirCount, "in the directory");
}

}  // namespace syncing
