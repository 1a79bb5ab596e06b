// The history file's layout: what a save adds is what it changed, what is
// read back is every version as it was saved, and a damaged or truncated
// tail costs only the versions in it.
#include "store/history_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Each line gets its own line end, and count holds how many there are, so an empty list gives
// empty text and count 0. The number also shifts the time, so versions of different numbers differ
// in both.
store::Version versionOf(int number, store::SaveCause cause, const Lines& lines) {
  store::Version v;
  v.number = number;
  v.made = 857217600 + number;
  v.cause = cause;
  for (const auto& l : lines) v.lines.text += l + "\n";
  v.lines.count = static_cast<int>(lines.size());
  return v;
}

// Both ends are included: numbered(1, 3) gives u1, u2 and u3. Identities go with the numbers, so
// numbered(2, 6) is numbered(1, 6) without its first line.
Lines numbered(int from, int to) {
  Lines out;
  for (int n = from; n <= to; ++n)
    out.push_back("u" + std::to_string(n) + "@x\t19970301Item" + std::to_string(n) + "O000");
  return out;
}

// The head words of the file's last entry: "version ..." or "change ...".
std::vector<std::string> lastHead(const std::string& file) {
  // Searching with the line end in front finds only words that begin a line, and at + 1 steps over
  // it. A kind of entry that does not occur gives npos, which max would take for the later
  // position, so it is sorted out first.
  const auto change = file.rfind("\nchange "), whole = file.rfind("\nversion ");
  const auto at = change == std::string::npos  ? whole
                  : whole == std::string::npos ? change
                                               : std::max(change, whole);
  std::vector<std::string> words;
  std::string word;
  for (std::size_t i = at + 1; file[i] != '\n'; ++i) {
    if (file[i] == ' ') {
      words.push_back(word);
      word.clear();
    } else {
      word += file[i];
    }
  }
  words.push_back(word);
  return words;
}

struct ChangeCase {
  const char* name;
  Lines before, after;
  std::string dropped, placed;  // as the entry counts them; empty: the version whole
};

TEST(HistoryFile, EachChangeIsWrittenAsWhatChangedAndComesBackExactly) {
  const Lines ten = numbered(1, 10);
  Lines added = ten, deleted = ten, edited = ten, moved = ten, twice = ten;
  added.insert(added.begin() + 4, "new@x\t19970305NewO000");
  deleted.erase(deleted.begin() + 2);
  edited[6] = "u7@x\t19970301Item7W003";
  // Taking u1 from the front and putting it back at index 6 gives u2 to u7, u1, u8 to u10: one
  // line dropped and one placed.
  moved.erase(moved.begin());
  moved.insert(moved.begin() + 6, "u1@x\t19970308Item1W000");
  twice.push_back(ten[3]);
  const ChangeCase cases[] = {
      {"an add in the middle", ten, added, "0", "1"},
      {"an add at the start", ten,
       [&] {
         Lines l = ten;
         l.insert(l.begin(), "new@x\t19970201NewO000");
         return l;
       }(),
       "0", "1"},
      {"an add at the end", ten,
       [&] {
         Lines l = ten;
         l.push_back("new@x\t19970401NewO000");
         return l;
       }(),
       "0", "1"},
      {"a delete", ten, deleted, "1", "0"},
      {"an edit", ten, edited, "1", "1"},
      {"an update moves one later", ten, moved, "1", "1"},
      {"the same line twice", ten, twice, "0", "1"},
      {"from none", {}, ten, "", ""},
      {"to none", ten, {}, "", ""},
      {"everything new", ten, numbered(11, 20), "", ""},
      {"no change", ten, ten, "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const store::Version first = versionOf(1, store::SaveCause::formAdd, c.before);
    const store::Version second = versionOf(2, store::SaveCause::formEdit, c.after);
    // formatEntries gets the lines of the version just before, since a change is told against
    // them; the false says that the entry adds a version and does not take the place of the last
    // one.
    const std::string file =
        store::formatHistoryFile({first}) + store::formatEntries(first.lines, {{&second, false}});
    const auto head = lastHead(file);
    if (c.dropped.empty()) {
      EXPECT_EQ(head[0], "version");
    } else {
      // A change head has nine words, as in "change 2 857217600 add 0 4 0 0 1"; the eighth counts
      // the lines dropped and the ninth those placed.
      ASSERT_EQ(head.size(), 9u);
      EXPECT_EQ(head[0], "change");
      EXPECT_EQ(head[7], c.dropped);
      EXPECT_EQ(head[8], c.placed);
    }
    store::HistoryFile read = store::parseHistoryFile(file);
    EXPECT_EQ(read.problem, "");
    ASSERT_EQ(read.history.size(), 2u);
    EXPECT_EQ(read.history[1].lines.count, -1) << "the older ones made whole when asked";
    // The history is newest first, so index 0 is the second version. A count of -1 marks a version
    // whose lines are not worked out yet; the comparisons of the older text below need this call
    // first.
    store::makeWhole(read.history);
    EXPECT_EQ(read.history[0].lines.text, second.lines.text);
    EXPECT_EQ(read.history[0].lines.count, second.lines.count);
    EXPECT_EQ(read.history[0].cause, store::SaveCause::formEdit);
    EXPECT_EQ(read.history[0].made, second.made);
    EXPECT_EQ(read.history[1].lines.text, first.lines.text);
    EXPECT_TRUE(read.extendable);
    EXPECT_EQ(read.intact, file.size());
    EXPECT_EQ(read.entries, 2u);
    store::HistoryFile again = store::parseHistoryFile(store::formatHistoryFile(read.history));
    store::makeWhole(again.history);
    ASSERT_EQ(again.history.size(), 2u);
    EXPECT_EQ(again.history[0].lines.text, second.lines.text) << "written anew, the same";
    EXPECT_EQ(again.history[1].lines.text, first.lines.text);
  }
}

TEST(HistoryFile, AnAddToNineHundredWritesOneLine) {
  const store::Version before = versionOf(1, store::SaveCause::add, numbered(1, 900));
  Lines lines = numbered(1, 900);
  lines.insert(lines.begin() + 450, "new@x\t19970301NewO000");
  const store::Version after = versionOf(2, store::SaveCause::add, lines);
  // The version whole would take 901 lines of more than 20 bytes each, so staying under 100 bytes
  // shows that an entry grows with the change and not with the file.
  EXPECT_LT(store::formatEntries(before.lines, {{&after, false}}).size(), 100u);
}

// A start-up update after another takes its place: only the last of them
// is a version, though each was written as it came.
TEST(HistoryFile, AnEntryTakesThePlaceOfTheVersionBeforeIt) {
  const store::Version found = versionOf(1, store::SaveCause::add, numbered(1, 3));
  const store::Version update = versionOf(2, store::SaveCause::startupUpdate, numbered(2, 3));
  const store::Version next = versionOf(3, store::SaveCause::startupUpdate, numbered(3, 3));
  // The third entry is worked out against update, the version written just before it, although its
  // flag true then takes update out of the history. Three entries thus leave two versions, numbers
  // 3 and 1.
  const std::string file = store::formatHistoryFile({found}) +
                           store::formatEntries(found.lines, {{&update, false}}) +
                           store::formatEntries(update.lines, {{&next, true}});
  const store::HistoryFile read = store::parseHistoryFile(file);
  ASSERT_EQ(read.history.size(), 2u);
  EXPECT_EQ(read.history[0].number, 3);
  EXPECT_EQ(read.history[0].lines.text, next.lines.text);
  EXPECT_EQ(read.history[1].number, 1);
  EXPECT_EQ(read.entries, 3u);
}

// Cut anywhere in its last entry (a save killed while it wrote), or any one
// byte of an entry changed: the versions before that entry stay, and the
// next save writes after them.
TEST(HistoryFile, ADamagedOrTruncatedTailCostsOnlyTheVersionsInIt) {
  const store::Version one = versionOf(1, store::SaveCause::add, numbered(1, 5));
  const store::Version two = versionOf(2, store::SaveCause::add, numbered(1, 6));
  const store::Version three = versionOf(3, store::SaveCause::formDelete, numbered(2, 6));
  const std::string firstTwo =
      store::formatHistoryFile({one}) + store::formatEntries(one.lines, {{&two, false}});
  const std::string file = firstTwo + store::formatEntries(two.lines, {{&three, false}});
  // Starts one byte past firstTwo, since a cut right at its end leaves a sound file of two
  // versions with no problem to tell.
  for (std::size_t cut = firstTwo.size() + 1; cut < file.size(); ++cut) {
    SCOPED_TRACE("cut at " + std::to_string(cut));
    const store::HistoryFile read = store::parseHistoryFile(file.substr(0, cut));
    ASSERT_EQ(read.history.size(), 2u);
    EXPECT_EQ(read.history[0].number, 2);
    EXPECT_NE(read.problem, "");
    EXPECT_TRUE(read.extendable);
    EXPECT_EQ(read.intact, firstTwo.size());
  }
  const std::size_t secondStart = store::formatHistoryFile({one}).size();
  for (std::size_t at = secondStart; at < firstTwo.size(); ++at) {
    SCOPED_TRACE("byte " + std::to_string(at));
    std::string damaged = file;
    // Flipping the lowest bit changes whichever byte it meets, line ends and digest included. The
    // third entry is untouched but is lost too, as it tells only what changed from the second.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    const store::HistoryFile read = store::parseHistoryFile(damaged);
    ASSERT_EQ(read.history.size(), 1u);
    EXPECT_EQ(read.history[0].lines.text, one.lines.text);
    EXPECT_EQ(read.intact, secondStart);
    EXPECT_NE(read.problem, "");
  }
}

struct UnreadableCase {
  const char* name;
  std::string bytes;
  const char* problem;
};

TEST(HistoryFile, AFileThatIsNoHistoryIsSetAsideWhole) {
  // The second case has a change with no version before it to build on. In the last one the
  // seventh word, 1, claims the place of an earlier version where there is none.
  const UnreadableCase cases[] = {
      {"another head", "KALENDRIX history 9\n", "line 1: it does not begin"},
      {"a change first", "KALENDRIX history 2\nchange 1 0 add 0 0 0 0 0\nend x\n", "line 2: no"},
      {"no end line", "KALENDRIX history 2\nversion 1 0 add 0 0 0\n", "line 3: its bytes"},
      {"the first taking a place", "KALENDRIX history 2\nversion 1 0 add 0 0 1\nend x\n",
       "line 2: no"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const store::HistoryFile read = store::parseHistoryFile(c.bytes);
    EXPECT_TRUE(read.history.empty());
    // rfind from position 0 can match only at the front, so this checks that the message begins
    // with the words.
    EXPECT_EQ(read.problem.rfind(c.problem, 0), 0u) << read.problem;
  }
}

}  // namespace
