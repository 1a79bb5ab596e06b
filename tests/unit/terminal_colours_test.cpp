#include "platform/posix/terminal_colours.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace {

using platform::TerminalLook;

struct LookCase {
  int foreground, background, colours;
  TerminalLook look;
};

TEST(TerminalColours, PcColoursMapToAnsi) {
  const std::vector<LookCase> cases = {
      // The PC palette swaps blue/red and cyan/brown against ANSI.
      {0, 1, 256, {0, 4, false, false}},
      {1, 3, 256, {4, 6, false, false}},
      {2, 4, 256, {2, 1, false, false}},
      {3, 6, 256, {6, 3, false, false}},
      {4, 5, 256, {1, 5, false, false}},
      {5, 7, 256, {5, 7, false, false}},
      {6, 2, 256, {3, 2, false, false}},
      {7, 1, 256, {7, 4, false, false}},
      // Bright foregrounds: colours 8-15 where there are 16 or more ...
      {8, 1, 16, {8, 4, false, false}},
      {9, 1, 256, {12, 4, false, false}},
      {11, 1, 256, {14, 4, false, false}},
      {12, 4, 256, {9, 1, false, false}},
      {14, 6, 256, {11, 3, false, false}},
      {15, 4, 256, {15, 1, false, false}},
      // ... and bold over the dark ones where there are 8.
      {8, 1, 8, {0, 4, true, false}},
      {9, 1, 8, {4, 4, true, false}},
      {14, 6, 8, {3, 3, true, false}},
      {15, 0, 8, {7, 0, true, false}},
      // +16 blinks; light grey on black is the terminal's own default.
      {30, 4, 256, {11, 1, false, true}},
      {30, 4, 8, {3, 1, true, true}},
      {7, 0, 256, {-1, -1, false, false}},
      {7, 0, 8, {-1, -1, false, false}},
      {23, 0, 256, {-1, -1, false, true}},
      {15, 0, 256, {15, 0, false, false}},
      {0, 0, 256, {0, 0, false, false}},
      // Without colours only brightness and blinking remain.
      {14, 6, 0, {-1, -1, true, false}},
      {17, 3, 2, {-1, -1, false, true}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(platform::terminalLook(c.foreground, c.background, c.colours), c.look)
        << c.foreground << " on " << c.background << " with " << c.colours << " colours";
}

}  // namespace

}  // namespace
