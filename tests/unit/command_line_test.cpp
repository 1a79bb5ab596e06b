#include <gtest/gtest.h>

#include "shell/startup.h"

namespace {

struct CommandLineCase {
  const char* text;
  bool check;
};

TEST(CommandLine, OnlyCheckOrCInAnyCaseAfterLeadingBlanksSelectsCheckMode) {
  const CommandLineCase cases[] = {
      {"CHECK", true}, {"check", true},    {"Check", true},    {"C", true},
      {"c", true},     {"   CHECK", true}, {"  c", true},      {"", false},
      {"CH", false},   {"CHECKS", false},  {"CHECK ", false},  {"CHECK NOW", false},
      {"C C", false},  {"X", false},       {"\tCHECK", false}, {"   ", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shell::isCheckMode(c.text), c.check) << '"' << c.text << '"';
}

}  // namespace
