#include "help/help_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using help::helpLineCount;
using help::helpTopics;

TEST(HelpText, NineTopicsInIndexOrderWithTheirKeys) {
  const std::pair<const char*, char> expected[] = {
      {"PROGRAM MENU", 'M'},      {"HELP", 'H'},
      {"ADDING REMINDERS", 'A'},  {"EDITING REMINDERS", 'E'},
      {"EDITING KEYS", 'K'},      {"DELETING REMINDERS", 'D'},
      {"VIEWING REMINDERS", 'V'}, {"CHECKING REMINDERS", 'C'},
      {"PRINTING REMINDERS", 'P'}};
  ASSERT_EQ(helpTopics.size(), 9u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(helpTopics[i].title, expected[i].first);
    EXPECT_EQ(helpTopics[i].key, expected[i].second);
    EXPECT_EQ(help::topicTitled(expected[i].first), &helpTopics[i]);
    EXPECT_EQ(help::topicOfKey(expected[i].second), &helpTopics[i]);
    EXPECT_EQ(help::topicOfKey(static_cast<char>(expected[i].second + 32)), &helpTopics[i]);
  }
  EXPECT_EQ(help::topicTitled("Help"), nullptr) << "titles match exactly";
  for (char c : std::string("xXzZ019 ;\x1b\r")) EXPECT_EQ(help::topicOfKey(c), nullptr) << c;
}

TEST(HelpText, EveryLineFitsAndBlankLinesAreOneBlank) {
  for (const auto& topic : helpTopics)
    for (int i = 0; i < helpLineCount; ++i) {
      const auto line = topic.lines[i];
      SCOPED_TRACE(std::string(topic.title) + " line " + std::to_string(i + 1));
      EXPECT_FALSE(line.empty());
      EXPECT_LE(line.size(), 76u);
      if (line.find_first_not_of(' ') == std::string_view::npos) {
        EXPECT_EQ(line, " ");
      }
      for (char c : line) EXPECT_NE(static_cast<unsigned char>(c), 0u);
    }
}

struct StepsCase {
  const char* topic;
  int steps;
  int lastLine;  // the steps end with a blank line here
};

TEST(HelpText, NumberedStepsEachEndWithABlankLine) {
  for (const auto& c :
       {StepsCase{"EDITING REMINDERS", 4, 16}, StepsCase{"DELETING REMINDERS", 3, 13}}) {
    SCOPED_TRACE(c.topic);
    const auto& lines = help::topicTitled(c.topic)->lines;
    EXPECT_EQ(lines[c.lastLine - 1], " ");
    int next = 1;
    for (int i = 1; i < c.lastLine; ++i)  // lines 2 to lastLine
      if (lines[i].starts_with(std::to_string(next) + ".  ")) {
        if (next > 1) {
          EXPECT_EQ(lines[i - 1], " ") << "before step " << next;
        }
        ++next;
      }
    EXPECT_EQ(next, c.steps + 1);
  }
}

struct ExampleCase {
  const char* topic;
  int from, to;
  std::vector<std::string> words;
};

TEST(HelpText, WorkedExamplesAreKept) {
  const ExampleCase cases[] = {
      {"VIEWING REMINDERS", 11, 16, {"March 1, 1997", "11/15/1996", "03/15/1997"}},
      {"CHECKING REMINDERS", 12, 16, {"March 1, 1997", "11/15/1996", "03/15/1997", "fourteen"}},
      {"HELP", 10, 14, {"ADDING REMINDERS"}},
      {"HELP", 16, 22, {"ADDING REMINDERS", "type V", "VIEWING REMINDERS"}},
  };
  for (const auto& c : cases) {
    std::string text;
    for (int i = c.from; i <= c.to; ++i)
      text += std::string(help::topicTitled(c.topic)->lines[i - 1]) + " ";
    for (const auto& w : c.words)
      EXPECT_NE(text.find(w), std::string::npos) << c.topic << ": " << w;
  }
}

}  // namespace
