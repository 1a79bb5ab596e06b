#include "shell/startup.h"

#include "store/data_file.h"
#include "test_support.h"

// Start-up writes the table back when the update changed it, before any
// screen is drawn, and leaves the file alone otherwise: no replace at all.
// tests/e2e/test_startup_update.py checks the real file's modification time.
class StartupTest : public ProgramTest {
 protected:
  int replacesBeforeFirstDraw = -1;

  int start() {
    mem::state().onWrite = [this](int, int, std::string_view) {
      if (replacesBeforeFirstDraw < 0) replacesBeforeFirstDraw = mem::state().replaceCount;
    };
    return runUntilEnd([] { shell::runProgram(""); });
  }
};

struct StartupFileCase {
  const char* name;
  std::vector<std::string_view> before;
  std::vector<std::string_view> after;
};

TEST_F(StartupTest, FileIsRewrittenBeforeTheMenuOnlyWhenTheUpdateChangedSomething) {
  const StartupFileCase cases[] = {
      {"empty", {}, {}},
      {"all current", {"19960101OldO000", "19970301TodayX000", "19970401MonthlyM010"},
       {"19960101OldO000", "19970301TodayX000", "19970401MonthlyM010"}},
      {"monthly stepped", {"19961115Pay rentM014", "19970320LaterO000"},
       {"19970315Pay rentM014", "19970320LaterO000"}},
      {"passed X removed", {"19970228GoneX000", "19970320StaysO000"}, {"19970320StaysO000"}},
      {"out of order", {"19970320SecondO000", "19970310FirstO000"},
       {"19970310FirstO000", "19970320SecondO000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mem::reset();
    replacesBeforeFirstDraw = -1;
    mem::state().today = "03-01-1997";
    file() = store::formatDataFile(c.before);
    const bool changes = c.before != c.after;
    EXPECT_EQ(start(), -1) << "the menu waits for a key";
    EXPECT_EQ(file(), store::formatDataFile(c.after));
    EXPECT_EQ(mem::state().replaceCount, changes ? 1 : 0);
    EXPECT_EQ(replacesBeforeFirstDraw, changes ? 1 : 0);
  }
}

TEST_F(StartupTest, FailedWriteBackEndsTheProgramAsAFileFailure) {
  mem::state().today = "03-01-1997";
  file() = store::formatDataFile({"19961115Pay rentM014"});
  mem::state().failReplaceNumber = 1;
  EXPECT_EQ(start(), store::fileFailureStatus);
  EXPECT_EQ(replacesBeforeFirstDraw, -1) << "nothing drawn";
}
