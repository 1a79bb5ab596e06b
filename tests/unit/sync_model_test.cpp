// The whole promise of --sync against a small model of its rules: two
// machines (two data files) and one vdir that a phone edits directly, on
// the in-memory platform. Each round each side adds, edits (keeping the
// identity, as the form does) and deletes at random, the machines sync in
// random order, now and then one is stopped in the middle of a sync (and
// run again, as after a SIGKILL) or loses its state, and the clock moves
// 1 to 7 days, so that one-time reminders pass. After every sync each side
// must hold exactly what the model says, no UID may stand in two files,
// and no property the phone gave an item may be lost.
//
// The model says it in plain terms, per UID, against what the machine and
// the vdir held at that machine's last sync: what one side changed goes
// to the other; what both changed alike is one; what both changed each
// otherwise is kept twice, the vdir's under the UID; a change wins over a
// deletion; without a last sync nothing is deleted; a one-time day that
// passed before a machine saw it is not taken in; new on both sides alike
// is one, under the vdir's UID.
//
// KALENDRIX_SYNC_MODEL_SEEDS (how many seeds, from 1, or "first-last") and
// KALENDRIX_SYNC_MODEL_ROUNDS (per seed) run more than the fixed ones; a
// failure names its seed, to replay with the same two variables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "dates/calendar.h"
#include "dates/recurrence.h"
#include "dates/rules.h"
#include "icalendar/ics_export.h"
#include "icalendar/ics_import.h"
#include "store/change.h"
#include "sync/sync_state.h"
#include "sync/vdir_items.h"
#include "test_support.h"

namespace {

using Side = std::map<std::string, std::string>;  // UID -> record
using Pairs = std::multiset<std::pair<std::string, std::string>>;

const std::string vdir = "cal";
const std::string machines[] = {"a.dat", "b.dat"};
const std::string hourly = "hourly@phone";  // an item left alone from the start

// Brought forward to today; passed X reminders gone.
Side forward(const Side& side) {
  std::vector<std::string> records;
  for (const auto& [uid, record] : side) records.push_back(record);
  const auto now = dates::broughtForwardEach(records);
  Side out;
  std::size_t i = 0;
  for (const auto& [uid, record] : side)
    if (!now[i++].empty()) out[uid] = now[i - 1];
  return out;
}

bool isPast(const std::string& record) {
  const char type = store::typeCode(record);
  return !dates::isPeriodic(type) && type != 'X' && dates::daysUntil(record) < 0;
}

std::optional<std::string> in(const Side& side, const std::string& uid) {
  auto it = side.find(uid);
  return it == side.end() ? std::nullopt : std::optional(it->second);
}

// docs/sync.md's rules for one machine's sync, per UID.
struct Model {
  Side machine[2], last[2], vdir;
  int minted = 0;

  void sync(int m) {
    Side here = forward(machine[m]), before = forward(last[m]), there = forward(vdir);
    pairNew(here, before, there);
    std::set<std::string> uids;
    for (const Side* s : {&here, &before, &there})
      for (const auto& [uid, _] : *s) uids.insert(uid);
    for (const auto& uid : uids) decide(uid, here, before, there, last[m].count(uid) > 0);
    machine[m] = here;
    vdir = there;
    last[m].clear();
    for (const auto& [uid, record] : here)
      if (in(there, uid) == record) last[m][uid] = record;
  }

  // The same reminder new on both sides is one, under the vdir's UID.
  static void pairNew(Side& here, const Side& before, const Side& there) {
    std::set<std::string> taken;
    for (const auto& [uid, record] : Side(here)) {
      if (before.count(uid) || there.count(uid)) continue;
      for (const auto& [theirs, r] : there)
        if (r == record && !before.count(theirs) && !here.count(theirs) && !taken.count(theirs)) {
          here.erase(uid);
          here[theirs] = record;
          taken.insert(theirs);
          break;
        }
    }
  }

  // knew: the machine's last sync held the UID, passed since or not.
  void decide(const std::string& uid, Side& here, const Side& before, Side& there, bool knew) {
    const auto h = in(here, uid), l = in(before, uid), t = in(there, uid);
    const bool changedHere = h != l, changedThere = t != l;
    const auto put = [&](Side& side, const std::optional<std::string>& record) {
      if (record)
        side[uid] = *record;
      else
        side.erase(uid);
    };
    if (!changedHere && !changedThere) return;
    if (!changedThere) return put(there, h);
    if (!changedHere) {
      if (!knew && !h && t && isPast(*t)) return;  // history this machine never had
      return put(here, t);
    }
    if (h == t) return;
    if (!h) return put(here, t);  // the change wins over the deletion
    if (!t) return put(there, h);
    put(here, t);  // both changed: both kept, the vdir's under the UID
    const std::string copy = "model-" + std::to_string(++minted);
    here[copy] = there[copy] = *h;
  }
};

std::string stampOf(int days) { return dates::storedDateOf(dates::todayDateValue() + days); }

class SyncModel : public ProgramTest {
 protected:
  struct Failure {
    std::string what;
  };

  void SetUp() override {
    ProgramTest::SetUp();
    mem::state().environment = {{"HOME", "/home/user"}};
  }

  // One seed's run; empty when every check held.
  std::string runSeed(unsigned seed, int rounds) {
    mem::reset();
    SetUp();
    rng_.seed(seed);
    model_ = Model{};
    foreign_.clear();
    log_.clear();
    parsed_.clear();
    counter_ = 0;
    mem::state().today = "03-02-2026";
    mem::state().directories.insert(vdir);
    hourlyText_ = phoneText(hourly, "20260302StandupW000", 0);
    hourlyText_.replace(hourlyText_.find("FREQ=WEEKLY"), 11, "FREQ=HOURLY");
    item("hourly.ics") = hourlyText_;
    try {
      for (round_ = 1; round_ <= rounds; ++round_) round();
      settle();
    } catch (const Failure& f) {
      std::string out = "seed " + std::to_string(seed) + ", round " + std::to_string(round_) +
                        ": " + f.what + "\nwhat happened, last first:\n";
      for (std::size_t i = log_.size(); i-- > 0 && log_.size() - i <= 40;)
        out += "  " + log_[i] + "\n";
      return out;
    }
    return {};
  }

 private:
  int below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }
  bool chance(int percent) { return below(100) < percent; }

  static std::string& item(const std::string& name) {
    return mem::state().files[vdir + "/" + name];
  }

  // A record of its own: a new event text, a date from today on, a type.
  std::string newRecord(const std::string& event = {}) {
    static constexpr std::string_view types = "OOOXXDWBMQSA";
    const char type = types[below(static_cast<int>(types.size()))];
    std::string date = stampOf(below(40) - (chance(10) ? 20 : 0));
    if (date.substr(6) > "28") date.replace(6, 2, "28");
    char lead[4];
    std::snprintf(lead, sizeof lead, "%03d", below(10));
    return date + (event.empty() ? "e" + std::to_string(++counter_) : event) + type + lead;
  }
  // The same reminder otherwise: a new text, or the same on another day,
  // of another type or lead days.
  std::string edited(const std::string& record) {
    if (chance(50)) return newRecord();
    return newRecord(std::string(store::eventText(record)));
  }

  // What the phone writes: an item of its own, with properties a reminder
  // cannot hold, which every write of the sync must keep.
  static std::string phoneText(const std::string& uid, const std::string& record, int n) {
    const store::Reminder r{record, uid};
    std::string text = icalendar::exportCalendar(std::span(&r, 1), dates::todayAsStoredDate());
    text.insert(text.find("BEGIN:VALARM"), foreignLines(n));
    return text;
  }
  static std::string foreignLines(int n) {
    return "DESCRIPTION:Bring the notes " + std::to_string(n) + "\r\nLOCATION:Room " +
           std::to_string(n) + "\r\nX-PHONE-COLOUR:" + std::to_string(n % 7) + "\r\n";
  }

  void note(const std::string& line) { log_.push_back(line); }
  [[noreturn]] void fail(const std::string& what) { throw Failure{what}; }

  // ---- the sides' changes -------------------------------------------------------------

  void changeMachine(int m) {
    const Side now = forward(model_.machine[m]);
    std::vector<std::string> uids;
    for (const auto& [uid, _] : now) uids.push_back(uid);
    const int what = uids.empty() ? 0 : below(3);
    const std::string uid = uids.empty() ? "" : uids[below(static_cast<int>(uids.size()))];
    const std::string record = what == 0 ? newRecord() : what == 1 ? edited(now.at(uid)) : "";
    store::Reminders r(machines[m]);
    store::changeReminders(r, dates::calendarRules, {.cause = store::SaveCause::formEdit},
                           [&](store::Changing& c) {
                             store::RecordTable& t = c.table;
                             if (what == 0) t.add(store::Reminder{record, ""});
                             for (int i = 0; what > 0 && i < t.count(); ++i)
                               if (t[i].uid == uid) {
                                 if (what == 1) t[i].record = record;
                                 if (what == 2) t.removeAt(i);
                                 return store::Made::change;
                               }
                             if (what > 0) fail("machine " + machines[m] + " has no " + uid);
                             return store::Made::change;
                           });
    if (what == 0) {
      for (const auto& e : r.table)
        if (e.record == record && !model_.machine[m].count(e.uid))
          model_.machine[m][e.uid] = record;
      note(machines[m] + " adds " + record);
    } else if (what == 1) {
      model_.machine[m][uid] = record;
      note(machines[m] + " edits " + uid + " into " + record);
    } else {
      model_.machine[m].erase(uid);
      note(machines[m] + " deletes " + uid);
    }
  }

  void changePhone() {
    const Side now = forward(model_.vdir);
    std::vector<std::string> uids;
    for (const auto& [uid, _] : now) uids.push_back(uid);
    const int what = uids.empty() ? 0 : below(3);
    if (what == 0) {
      const std::string uid = "p" + std::to_string(++counter_) + "@phone";
      const std::string record = newRecord();
      item(uid + ".ics") = phoneText(uid, record, counter_);
      model_.vdir[uid] = record;
      foreign_[uid] = counter_;
      return note("the phone adds " + uid + " " + record);
    }
    const std::string uid = uids[below(static_cast<int>(uids.size()))];
    const std::string name = fileOf(uid);
    if (what == 2) {
      mem::state().files.erase(vdir + "/" + name);
      model_.vdir.erase(uid);
      foreign_.erase(uid);
      return note("the phone deletes " + uid);
    }
    const std::string record = edited(now.at(uid));
    const int n = foreign_.count(uid) ? foreign_[uid] : ++counter_;
    item(name) = phoneText(uid, record, n);  // a whole new version, its own lines kept
    foreign_[uid] = n;
    model_.vdir[uid] = record;
    note("the phone edits " + uid + " into " + record);
  }

  // The same reminder new on a machine and on the phone.
  void addTwice() {
    const int m = below(2);
    const std::string record = newRecord();
    store::Reminders r(machines[m]);
    store::changeReminders(r, dates::calendarRules, {.cause = store::SaveCause::formAdd},
                           [&](store::Changing& c) {
                             c.table.add(store::Reminder{record, ""});
                             return store::Made::change;
                           });
    for (const auto& e : r.table)
      if (e.record == record) model_.machine[m][e.uid] = record;
    const std::string uid = "p" + std::to_string(++counter_) + "@phone";
    item(uid + ".ics") = phoneText(uid, record, counter_);
    model_.vdir[uid] = record;
    foreign_[uid] = counter_;
    note(machines[m] + " and the phone both add " + record);
  }

  // ---- syncs ---------------------------------------------------------------------------

  void sync(int m) {
    if (chance(4)) {
      mem::state().files.erase(
          syncing::syncStatePath("/home/user/" + machines[m], "/home/user/" + vdir));
      model_.last[m].clear();
      note(machines[m] + " loses its state");
    }
    cli::Options o;
    o.command = cli::Command::sync;
    o.dataFile = machines[m];
    o.vdir = vdir;
    o.force = true;  // the guard is a brake of its own, tested apart
    if (chance(12)) {
      const int stop = 1 + below(6);
      mem::state().stopAtChange = mem::state().fileChanges + stop;
      bool stopped = false;
      try {
        runSync(o);
      } catch (const mem::Stopped&) {
        stopped = true;
      }
      mem::state().stopAtChange = 0;
      mem::state().lockHeld = false;  // the killed run's lock went with it
      note(machines[m] + (stopped ? " is stopped at change " + std::to_string(stop)
                                  : " syncs, not stopped at change " + std::to_string(stop)));
    }
    const int status = runSync(o);
    if (status != 0 && status != 1)
      fail("the sync of " + machines[m] + " ended with " + std::to_string(status) + ": " +
           mem::state().standardError);
    before_ = model_.last[m];
    vdirBefore_ = model_.vdir;
    hereBefore_ = model_.machine[m];
    model_.sync(m);
    std::string said = mem::state().standardOutput + mem::state().standardError;
    if (!said.empty() && said.back() == '\n') said.pop_back();
    note(machines[m] + " syncs: " + said);
    check(m);
  }

  static int runSync(const cli::Options& o) {
    mem::state().standardOutput.clear();
    mem::state().standardError.clear();
    try {
      shell::runProgram(o);
    } catch (const mem::ProgramEnded& e) {
      return e.status;
    }
    return 0;
  }

  void round() {
    for (int changes = below(3); changes > 0; --changes) changeMachine(0);
    for (int changes = below(3); changes > 0; --changes) changeMachine(1);
    for (int changes = below(3); changes > 0; --changes) changePhone();
    if (chance(5)) addTwice();
    for (int syncs = 1 + below(3); syncs > 0; --syncs) sync(below(2));
    const int days = 1 + below(7);
    mem::state().today = dates::displayDate(stampOf(days)).replace(2, 1, "-").replace(5, 1, "-");
    note("the clock moves " + std::to_string(days) + " days to " + mem::state().today);
  }

  // Nothing changes any more: two syncs each, and all three sides agree,
  // but for history a machine never saw.
  void settle() {
    for (int i = 0; i < 2; ++i)
      for (int m = 0; m < 2; ++m) sync(m);
    const Pairs there = vdirPairs();
    for (int m = 0; m < 2; ++m)
      for (const auto& pair : machinePairs(m))
        if (!there.count(pair)) fail(machines[m] + " holds " + pair.first + " the vdir lacks");
  }

  // ---- what each side holds -----------------------------------------------------------

  static std::string fileOf(const std::string& uid) {
    for (const auto& [path, text] : mem::state().files)
      if (path.starts_with(vdir + "/") && text.find("UID:" + uid + "\r\n") != std::string::npos)
        return path.substr(vdir.size() + 1);
    return uid + ".ics";
  }

  Pairs machinePairs(int m) {
    store::Reminders r(machines[m]);
    store::loadExistingRecords(r, store::Identities::onFile);
    dates::runStartupUpdate(r.table);
    Pairs out;
    for (const auto& e : r.table) out.insert({e.record, e.uid});
    return out;
  }

  const icalendar::ImportResult& parsed(const std::string& text) {
    auto it = parsed_.find(text);
    if (it == parsed_.end())
      it = parsed_.emplace(text, icalendar::importCalendar(text, "19000101")).first;
    return it->second;
  }

  Pairs vdirPairs() {
    Side side;
    std::map<std::string, int> files;  // UID -> files holding it
    for (const auto& [path, text] : mem::state().files) {
      if (!path.starts_with(vdir + "/") || !path.ends_with(".ics")) continue;
      for (const auto& uid : syncing::uidsOfText(text)) ++files[uid];
      if (path == vdir + "/hourly.ics") continue;
      const auto& result = parsed(text);
      if (result.records.size() != 1) fail(path + " is no reminder");
      side[result.uids[0]] = result.records[0];
    }
    for (const auto& [uid, n] : files)
      if (n > 1) fail("the UID " + uid + " is in " + std::to_string(n) + " files");
    Pairs out;
    for (const auto& [uid, record] : forward(side)) out.insert({record, uid});
    return out;
  }

  // The model's UIDs as the program's: a reminder a conflict kept has one
  // the program gave it, learned from its record the first time it shows.
  void learnCopies(const Pairs& real) {
    for (const auto& [uid, record] : Side(model_.vdir)) {
      if (!uid.starts_with("model-")) continue;
      for (const auto& [r, u] : real)
        if (r == record && !model_.vdir.count(u)) {
          rename(uid, u);
          break;
        }
    }
  }
  void rename(const std::string& from, const std::string& to) {
    for (Side* side :
         {&model_.machine[0], &model_.machine[1], &model_.last[0], &model_.last[1], &model_.vdir})
      if (auto it = side->find(from); it != side->end()) {
        (*side)[to] = it->second;
        side->erase(from);
      }
  }

  static Pairs pairsOf(const Side& side) {
    Pairs out;
    for (const auto& [uid, record] : forward(side)) out.insert({record, uid});
    return out;
  }

  static std::string shown(const Pairs& pairs) {
    std::string out;
    for (const auto& [record, uid] : pairs) out += "\n    " + record + " " + uid;
    return out;
  }

  void check(int m) {
    const Pairs here = machinePairs(m), there = vdirPairs();
    learnCopies(there);
    const Pairs wantHere = pairsOf(model_.machine[m]), wantThere = pairsOf(model_.vdir);
    if (here != wantHere)
      fail(machines[m] + " holds" + shown(here) + "\n  and the model says" + shown(wantHere) +
           "\n  its last sync left" + shown(pairsOf(before_)) + "\n  the vdir" +
           shown(pairsOf(vdirBefore_)) + "\n  and it" + shown(pairsOf(hereBefore_)));
    if (there != wantThere)
      fail("the vdir holds" + shown(there) + "\n  and the model says" + shown(wantThere));
    std::set<std::string> uids;
    for (const auto& [_, uid] : here)
      if (!uids.insert(uid).second) fail(machines[m] + " holds " + uid + " twice");
    // An item that went from the vdir took the phone's lines with it.
    std::erase_if(foreign_, [&](const auto& f) { return !model_.vdir.count(f.first); });
    for (const auto& [uid, n] : foreign_) {
      const std::string text = item(fileOf(uid));
      if (text.find(foreignLines(n)) == std::string::npos)
        fail("the phone's own lines of " + uid + " are gone:\n" + text);
    }
    if (item("hourly.ics") != hourlyText_) fail("the item left alone was written");
  }

  std::mt19937_64 rng_;
  Model model_;
  std::map<std::string, int> foreign_;  // the phone's UIDs -> their own lines
  std::map<std::string, icalendar::ImportResult> parsed_;
  std::vector<std::string> log_;
  std::string hourlyText_;
  Side before_, vdirBefore_, hereBefore_;
  int counter_ = 0, round_ = 0;
};

int fromEnvironment(const char* name, int fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::atoi(value) : fallback;
}

TEST_F(SyncModel, EverySideHoldsWhatTheRulesSay) {
  unsigned first = 1, last = 12;
  if (const char* seeds = std::getenv("KALENDRIX_SYNC_MODEL_SEEDS"); seeds && *seeds) {
    const std::string s = seeds;
    const auto dash = s.find('-');
    first = dash == std::string::npos ? 1 : static_cast<unsigned>(std::stoul(s.substr(0, dash)));
    last = static_cast<unsigned>(std::stoul(dash == std::string::npos ? s : s.substr(dash + 1)));
  }
  const int rounds = fromEnvironment("KALENDRIX_SYNC_MODEL_ROUNDS", 250);
  for (unsigned seed = first; seed <= last; ++seed) {
    const std::string failure = runSeed(seed, rounds);
    if (!failure.empty()) {
      ADD_FAILURE() << failure << "replay: KALENDRIX_SYNC_MODEL_SEEDS=" << seed << "-" << seed
                    << " KALENDRIX_SYNC_MODEL_ROUNDS=" << rounds
                    << " unit_tests --gtest_filter=SyncModel.*";
      return;
    }
  }
}

}  // namespace
