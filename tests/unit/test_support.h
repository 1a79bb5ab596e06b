// Shared fixture: a fresh in-memory platform and fresh shared state, with
// the colour scheme and calendar tables filled as start-up does.
// Each test file keeps its own types in an unnamed namespace: two files
// with a case struct of the same name would otherwise share one definition.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/options.h"
#include "dates/calendar.h"
#include "platform/exit_status.h"
#include "platform/memory/memory_platform.h"
#include "screens/screen_kit.h"
#include "shell/shared_state.h"
#include "store/data_file.h"
#include "store/record_table.h"

namespace mem = platform::mem;
namespace keys = platform::keys;

using Keys = std::vector<std::string>;
using Records = std::vector<std::string>;

// The exact bytes of a data file holding these records.
inline std::string fileOf(const Records& records) {
  return store::formatDataFile({records.begin(), records.end()});
}

inline std::string repeated(const std::string& glyph, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += glyph;
  return s;
}

// A command line of words only, as the options parser leaves it.
inline cli::Options commandLineOf(std::string words) {
  cli::Options options;
  options.words = std::move(words);
  return options;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mem::reset();
    shell::resetSharedState();
    screens::initColourScheme();
    dates::fillCalendarTables();
  }

  static void setRecords(std::initializer_list<std::string> records) {
    store::recordCount = 0;
    for (const auto& r : records) store::records[++store::recordCount] = r;
  }

  // Runs f until the program ends or the scripted keys run out.
  template <class F>
  static int runUntilEnd(F&& f) {
    try {
      f();
    } catch (const mem::ProgramEnded& e) {
      return e.status;
    } catch (const mem::KeysExhausted&) {
      return -1;
    }
    return -2;
  }

  // The message f ended the program with; empty when it did not end it.
  template <class F>
  static std::string endingMessage(F&& f) {
    try {
      f();
    } catch (const mem::ProgramEnded& e) {
      return e.message;
    } catch (const mem::KeysExhausted&) {
    }
    return {};
  }

  static std::string& file() { return mem::state().files["reminder.dat"]; }

  // A table that is also on file, as between commands.
  static void startWith(const Records& records) {
    store::recordCount = 0;
    for (const auto& r : records) store::records[++store::recordCount] = r;
    file() = fileOf(records);
  }
  static void push(const Keys& keys) {
    for (const auto& k : keys) mem::pushKey(k);
  }
};

inline bool sameColours(const platform::Cell& c, screens::ColourPair p) {
  return c.foreground == p.foreground && c.background == p.background;
}
