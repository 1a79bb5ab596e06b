#include "platform/translation/terminal_colours.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace {

using platform::TerminalLook;

struct LookCase {
  int foreground, background, colours;
  TerminalLook look;
};

TEST(TerminalColours, PcColoursMapToTerminalColours) {
  const std::vector<LookCase> cases = {
      // The PC palette swaps blue/red and cyan/brown against ANSI.
      {0, 1, 16, {0, 4, false, false}},
      {1, 3, 16, {4, 6, false, false}},
      {2, 4, 16, {2, 1, false, false}},
      {3, 6, 16, {6, 3, false, false}},
      {4, 5, 16, {1, 5, false, false}},
      {5, 7, 16, {5, 7, false, false}},
      {6, 2, 16, {3, 2, false, false}},
      {7, 1, 16, {7, 4, false, false}},
      // Bright foregrounds: colours 8-15 where there are 16 or more ...
      {8, 1, 16, {8, 4, false, false}},
      {9, 1, 16, {12, 4, false, false}},
      {11, 1, 16, {14, 4, false, false}},
      {12, 4, 16, {9, 1, false, false}},
      {14, 6, 16, {11, 3, false, false}},
      {15, 4, 16, {15, 1, false, false}},
      // ... and bold over the dark ones where there are 8.
      {8, 1, 8, {0, 4, true, false}},
      {9, 1, 8, {4, 4, true, false}},
      {14, 6, 8, {3, 3, true, false}},
      {15, 0, 8, {7, 0, true, false}},
      // +16 blinks; light grey on black is the terminal's own default.
      {30, 4, 16, {11, 1, false, true}},
      {30, 4, 8, {3, 1, true, true}},
      {7, 0, 256, {-1, -1, false, false}},
      {7, 0, 8, {-1, -1, false, false}},
      {23, 0, 256, {-1, -1, false, true}},
      {15, 0, 16, {15, 0, false, false}},
      {0, 0, 16, {0, 0, false, false}},
      // 256 colours: the PC palette's own, brown no dark yellow.
      {14, 6, 256, {227, 130, false, false}},
      {0, 1, 256, {16, 19, false, false}},
      {2, 3, 256, {34, 37, false, false}},
      {4, 5, 256, {124, 127, false, false}},
      {7, 4, 256, {248, 124, false, false}},
      {8, 0, 256, {240, 16, false, false}},
      {9, 2, 256, {63, 34, false, false}},
      {10, 7, 256, {83, 248, false, false}},
      {11, 1, 256, {87, 19, false, false}},
      {12, 1, 256, {203, 19, false, false}},
      {13, 1, 256, {207, 19, false, false}},
      {31, 4, 256, {231, 124, false, true}},
      // Fewer than 256 take the ANSI mapping.
      {6, 0, 88, {3, 0, false, false}},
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
