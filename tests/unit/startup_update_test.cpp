#include <algorithm>
#include <chrono>
#include <map>
#include <optional>
#include <random>

#include "dates/recurrence.h"
#include "test_support.h"

namespace {

namespace chr = std::chrono;

namespace {

// ---- an independent oracle: one period at a time ------------------------------

struct Date {
  int y, m, d;
};

int lastDay(int y, int m) {
  static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && y % 4 == 0 ? 29 : lengths[m - 1];
}

Date parse(const std::string& r) {
  return {std::stoi(r.substr(0, 4)), std::stoi(r.substr(4, 2)), std::stoi(r.substr(6, 2))};
}

std::string text(Date t) {
  char s[16];
  std::snprintf(s, sizeof s, "%04d%02d%02d", t.y, t.m, t.d);
  return s;
}

chr::sys_days days(Date t) {
  return chr::sys_days{chr::year{t.y} / chr::month{unsigned(t.m)} / chr::day{unsigned(t.d)}};
}

// The day the lists show a record of this type stored on t.
chr::sys_days shownDay(char type, Date t) {
  if (type == 'M' || type == 'Q' || type == 'S') t.d = std::min(t.d, lastDay(t.y, t.m));
  if (type == 'A' && t.m == 2 && t.d == 29 && t.y % 4 != 0) t.d = 28;
  return days(t);
}

int periodMonths(char type) {
  switch (type) {
    case 'M': return 1;
    case 'Q': return 3;
    case 'S': return 6;
    default: return 12;
  }
}

// The record after the update, or nothing when the update removes it.
std::optional<std::string> stepped(const std::string& r, Date today) {
  const char type = r[r.size() - 4];
  const std::string rest = r.substr(8);
  Date t = parse(r);
  const auto now = days(today);
  switch (type) {
    case 'X': return shownDay(type, t) < now ? std::nullopt : std::optional(r);
    case 'D': return shownDay(type, t) < now ? text(today) + rest : r;
    case 'W':
    case 'B': {
      auto d = days(t);
      while (d < now) d += chr::days{type == 'W' ? 7 : 14};
      chr::year_month_day ymd{d};
      return text({int(ymd.year()), int(unsigned(ymd.month())), int(unsigned(ymd.day()))}) + rest;
    }
    case 'M':
    case 'Q':
    case 'S':
    case 'A':
      while (shownDay(type, t) < now) {
        t.m += periodMonths(type);
        while (t.m > 12) t.m -= 12, ++t.y;
      }
      return text(t) + rest;
    default: return r;
  }
}

std::vector<std::string> expectedTable(const std::vector<std::string>& table, Date today) {
  std::vector<std::string> out;
  for (const auto& r : table)
    if (auto s = stepped(r, today)) out.push_back(*s);
  std::stable_sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return a.substr(0, 8) < b.substr(0, 8);
  });
  return out;
}

// ---- generated records: every type, 1901 to 2075 ------------------------------

std::vector<std::string> generate(std::mt19937& rng, int count) {
  const std::string types = "OXDWBMQSA ";
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  std::vector<std::string> table;
  for (int i = 0; i < count; ++i) {
    const char type = types[pick(0, int(types.size()) - 1)];
    Date t{pick(1901, 2075), pick(1, 12), 1};
    // M, Q and S keep the day as entered, so any month may hold up to 31.
    const bool keptDay = type == 'M' || type == 'Q' || type == 'S';
    t.d = pick(1, keptDay ? 31 : lastDay(t.y, t.m));
    if (type == 'A' && pick(0, 9) == 0) t.m = 2, t.d = 29;
    char lead[8];
    std::snprintf(lead, sizeof lead, "%03d", pick(0, 999));
    table.push_back(text(t) + "R" + std::to_string(i) + type + lead);
  }
  return table;
}

std::string systemDate(Date t) {
  char s[16];
  std::snprintf(s, sizeof s, "%02d-%02d-%04d", t.m, t.d, t.y);
  return s;
}

}  // namespace

class StartupUpdateTest : public ProgramTest {
 protected:
  Records table() const { return tableRecords(); }
  void load(const Records& t) { setRecords(t); }
  bool update() { return dates::runStartupUpdate(reminders.table); }
};

TEST_F(StartupUpdateTest, AgreesWithSteppingOnePeriodAtATime) {
  const Date todays[] = {{1997, 3, 1},  {1997, 1, 31}, {1997, 2, 28},  {1997, 4, 30},
                         {2000, 2, 29}, {2072, 2, 29}, {1999, 12, 31}, {2075, 12, 31},
                         {1901, 1, 1},  {2038, 6, 15}};
  std::mt19937 rng(20240229);
  for (Date today : todays) {
    for (int batch = 0; batch < 3; ++batch) {
      SCOPED_TRACE(systemDate(today) + " batch " + std::to_string(batch));
      mem::state().today = systemDate(today);
      const auto before = generate(rng, 1000);
      load(before);
      EXPECT_TRUE(update());
      const auto after = table();
      ASSERT_EQ(after, expectedTable(before, today));

      std::map<std::string, std::string> was;  // event -> record before
      for (const auto& r : before) was[r.substr(8)] = r;
      for (const auto& r : after) {
        const std::string& old = was[r.substr(8)];
        const char type = r[r.size() - 4];
        if (type == 'O' || type == ' ') {
          EXPECT_EQ(r, old);
        } else if (type != 'X') {
          EXPECT_GE(r.substr(0, 8), old.substr(0, 8)) << old << " moved back";
          EXPECT_GE(shownDay(type, parse(r)), days(today)) << old << " -> " << r;
        }
      }
    }
  }
}

struct UpdateCase {
  const char* today;
  const char* before;
  const char* after;  // empty: removed
};

TEST_F(StartupUpdateTest, SingleRecordsLandWhereEachTypeSays) {
  const UpdateCase cases[] = {
      {"03-01-1997", "19960101Passed OO005", "19960101Passed OO005"},
      {"03-01-1997", "19960101Blank type 005", "19960101Blank type 005"},
      {"03-01-1997", "19970228Passed XX005", ""},
      {"03-01-1997", "19970301Today XX005", "19970301Today XX005"},
      {"03-01-1997", "19901231DailyD000", "19970301DailyD000"},
      {"03-01-1997", "19970302DailyD000", "19970302DailyD000"},
      {"03-01-1997", "19970222WeeklyW000", "19970301WeeklyW000"},
      {"03-01-1997", "19970223WeeklyW000", "19970302WeeklyW000"},
      {"03-01-1997", "19970201BiweeklyB000", "19970301BiweeklyB000"},
      {"03-01-1997", "19970202BiweeklyB000", "19970302BiweeklyB000"},
      {"03-01-1997", "19970131MonthlyM000", "19970331MonthlyM000"},
      {"02-28-1997", "19970131MonthlyM000", "19970231MonthlyM000"},
      {"03-31-1997", "19970131MonthlyM000", "19970331MonthlyM000"},
      {"04-30-1997", "19970331MonthlyM000", "19970431MonthlyM000"},
      {"02-29-2000", "19991231MonthlyM000", "20000231MonthlyM000"},
      {"03-01-2000", "19991231MonthlyM000", "20000331MonthlyM000"},
      {"03-01-1997", "19961130QuarterQ000", "19970530QuarterQ000"},
      {"02-28-1997", "19961130QuarterQ000", "19970230QuarterQ000"},
      {"03-01-1997", "19960831HalfS000", "19970831HalfS000"},
      {"03-01-1997", "19960229LeapA000", "19980229LeapA000"},
      {"02-28-1997", "19960229LeapA000", "19970229LeapA000"},
      {"02-28-2072", "19010228AnnualA000", "20720228AnnualA000"},
      {"02-29-2072", "19010228AnnualA000", "20730228AnnualA000"},
      {"02-29-2072", "19040229LeapA000", "20720229LeapA000"},
      {"02-29-2000", "19990331QuarterQ000", "20000331QuarterQ000"},
      {"12-31-2075", "20751225WeeklyW000", "20760101WeeklyW000"},
      {"12-31-2075", "20751130MonthlyM000", "20760130MonthlyM000"},
      {"12-31-2075", "20751231MonthlyM000", "20751231MonthlyM000"},
      {"12-31-2075", "19010101DailyD000", "20751231DailyD000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.today) + " " + c.before);
    mem::state().today = c.today;
    setRecords({c.before});
    const bool changed = update();
    if (*c.after == '\0')
      EXPECT_EQ(table(), Records{});
    else
      EXPECT_EQ(table(), Records{c.after});
    EXPECT_EQ(changed, std::string(c.before) != c.after);
    // One record at a time, as an import and a sync bring theirs forward.
    EXPECT_EQ(dates::broughtForwardEach({c.before}), Records{c.after});
  }
}

TEST_F(StartupUpdateTest, ChangesNothingWhenEverythingIsCurrentAndInOrder) {
  mem::state().today = "03-01-1997";
  const std::vector<std::string> current = {"19960101OldO000", "19970301TodayX000",
                                            "19970301Today too 000", "19970315MonthlyM000",
                                            "19970431Kept dayM000"};
  load(current);
  EXPECT_FALSE(update());
  EXPECT_EQ(table(), current);
}

TEST_F(StartupUpdateTest, RestoresDateOrderKeepingEqualDatesInTableOrder) {
  mem::state().today = "03-01-1997";
  load({"19980101LaterO000", "19970315FirstO000", "19970215MonthlyM000", "19970315SecondW000",
        "19970101PassedX000"});
  EXPECT_TRUE(update());
  EXPECT_EQ(table(), (std::vector<std::string>{"19970315FirstO000", "19970315MonthlyM000",
                                               "19970315SecondW000", "19980101LaterO000"}));
}

}  // namespace
