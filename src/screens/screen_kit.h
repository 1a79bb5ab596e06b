// The screen kit every screen is drawn with: the colour scheme, the framed
// box, the base screen, pause and progress boxes, the key wait and the tone
// patterns, with the shared values they work on.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace screens {

struct ColourPair {
  int foreground = 0;  // +16 blinks
  int background = 0;
};

// The colour scheme; given its values at start-up by initColourScheme.
inline ColourPair backgroundColours, frameColours, listFrameColours, textColours, highlightColours,
    statusColours, warningFrameColours, warningTextColours, alertColours;
inline char fillCharacter = ' ';

// Box geometry of the framed box last drawn or about to be drawn.
inline int boxTopRow = 0;
inline int boxInnerHeight = 0;
inline int boxInnerWidth = 0;
inline int boxLeftColumn = 0;
inline std::array<std::string, 4> boxLineTexts;

// The last key read: one character, or "\0" and a scan code.
inline std::string currentKey;
inline int keyCode = 0;

// Names the current screen; the help topic for F1.
inline std::string screenTitle;
inline std::array<std::string, 26> screenTexts;

void initColourScheme();
void resetScreenKit();

void useColours(ColourPair colours);
void writeAt(int row, int column, std::string_view cp437);

int centredColumn(std::string_view text);
// Draws the framed box from boxTopRow/boxInnerHeight/boxInnerWidth; sets boxLeftColumn.
void drawBox();
void drawBaseScreen();
void waitForKey();
// True when the last key read is this one.
bool isCurrentKey(platform::Key key);
void showPauseBox();
void showProgressBox(std::string_view message);
void drawProgressBar(int filled, int empty);
// Draws the bar for slot i of n: round(i/n*20) filled, round((n-i)/n*20) empty.
void drawSlotProgress(int i, int n);
// Draws the sort's bar for a comparison in the pass of this gap over n
// records: round(|n - 2 gap| / n * 20) filled, round(2 gap / n * 20) empty,
// kept inside the box when 2 gap exceeds n in the first pass over an odd n.
void drawSortProgress(int n, int gap);
// Sorts the record table by date behind the "Sorting Data" box, the bar
// drawn before every comparison. Hides the cursor and leaves the box with
// its last bar on the screen.
void sortByDate();

void playSuccessTones();
void playErrorTones();
void playRefusalBeep();
void playFieldBeep();
void playWarningTone();

// Nearest whole number, exact halves to the even neighbour.
int roundHalfEven(double value);

}  // namespace screens
