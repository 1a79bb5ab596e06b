// The fixture of the --sync tests on the in-memory platform: a data file,
// a vdir "cal" the phone writes into, and what each side holds.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "dates/recurrence.h"
#include "icalendar/ics_import.h"
#include "test_support.h"

namespace sync_fixture {

using shell::Exit;
inline int status(Exit e) { return shell::exitStatus(e); }

inline const std::string vdir = "cal";
using Pairs = std::set<std::pair<std::string, std::string>>;  // record, UID

struct Ended {
  int status = -1;
  std::string message;
};

inline std::string phoneItem(const std::string& uid, const std::string& day,
                             const std::string& summary, const std::string& more = "") {
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\nUID:" + uid +
         "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:" + day + "\r\nSUMMARY:" + summary +
         "\r\n" + more + "END:VEVENT\r\nEND:VCALENDAR\r\n";
}

class SyncCommand : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    mem::state().today = "03-02-2026";
    mem::state().environment = {{"HOME", "/home/user"}};
    mem::state().directories.insert(vdir);
  }

  static Ended run(const cli::Options& o) {
    mem::state().standardOutput.clear();
    mem::state().standardError.clear();
    try {
      shell::runProgram(o);
    } catch (const mem::ProgramEnded& e) {
      return {e.status, e.message};
    }
    return {};
  }
  static Ended sync(bool force = false) {
    cli::Options o;
    o.command = cli::Command::sync;
    o.vdir = vdir;
    o.force = force;
    return run(o);
  }
  static Ended undo() {
    cli::Options o;
    o.command = cli::Command::undo;
    return run(o);
  }

  // The reminders on file, with their identities.
  static store::Reminders onFile() {
    store::Reminders r;
    store::loadExistingRecords(r, store::Identities::onFile);
    return r;
  }
  static Pairs here() {
    Pairs out;
    for (const auto& r : onFile().table) out.insert({r.record, r.uid});
    return out;
  }
  // The records on file as a run of today reads them: brought forward and
  // in date order (a sync writes the data file only when it changes it).
  static Records today() {
    store::Reminders r = onFile();
    dates::runStartupUpdate(r.table);
    return r.table.recordTexts();
  }
  // Every item of the vdir that is a reminder, as an import reads it.
  static Pairs there() {
    Pairs out;
    for (const auto& [path, text] : mem::state().files) {
      if (!path.starts_with(vdir + "/")) continue;
      const auto result = icalendar::importCalendar(text, "19000101");  // passed ones too
      for (std::size_t i = 0; i < result.records.size(); ++i)
        out.insert({result.records[i], result.uids[i]});
    }
    return out;
  }
  static std::map<std::string, std::string> vdirFiles() {
    std::map<std::string, std::string> out;
    for (const auto& [path, text] : mem::state().files)
      if (path.starts_with(vdir + "/")) out[path.substr(vdir.size() + 1)] = text;
    return out;
  }
  static std::string uidOf(const std::string& event) {
    for (const auto& r : onFile().table)
      if (store::eventText(r.record).starts_with(event)) return r.uid;
    ADD_FAILURE() << "no reminder " << event;
    return {};
  }
  static std::string& item(const std::string& name) {
    return mem::state().files[vdir + "/" + name];
  }
  // A change made here, as the form makes it: the identities kept.
  static void changeHere(const std::function<void(store::RecordTable&)>& change) {
    store::Reminders r = onFile();
    change(r.table);
    store::saveRecords(r, store::SaveCause::formEdit);
  }

  // Three reminders, synced once.
  void syncedThree() {
    file() = fileOf({"20260310DentistO003", "20260331Pay rentM005", "20260401Book clubO000"});
    ASSERT_EQ(sync().status, 0);
  }
};

}  // namespace sync_fixture
