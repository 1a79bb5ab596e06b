// Shared fixture: a fresh in-memory platform and fresh shared state, with
// the colour scheme and calendar tables filled as start-up does.
// Each test file keeps its own types in an unnamed namespace: two files
// with a case struct of the same name would otherwise share one definition.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dates/calendar.h"
#include "platform/memory/memory_platform.h"
#include "screens/screen_kit.h"
#include "shell/shared_state.h"
#include "store/record_table.h"

namespace mem = platform::mem;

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

  static std::string& file() { return mem::state().files["reminder.dat"]; }
};

inline bool sameColours(const platform::Cell& c, screens::ColourPair p) {
  return c.foreground == p.foreground && c.background == p.background;
}
