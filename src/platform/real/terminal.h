// The terminal session of the real platform: owns ncurses, the grid the
// program writes into, and every change made to the terminal, each recorded
// with its undo so that every way out puts the terminal back.
#pragma once

#include <chrono>
#include <cwchar>
#include <string_view>

#include "platform/grid.h"

namespace platform::real {

// The screen the program writes; drawn to the terminal when time passes.
Grid& grid();

// Enters curses the first time; later calls do nothing.
void startTerminal();
bool terminalStarted();

// Sends the cells that changed since the last draw, and the cursor.
void drawNow();
// drawNow, when the last draw is a while ago (long work in progress).
void drawIfDue();
// Forgets what the terminal shows, so the next draw repaints everything.
void redrawAll();
bool screenTooSmall();

// Acts on signals noted since the last call: ends the program, suspends
// it, or repaints after a return from suspension.
void serviceSignals();

// Waits, serving signals, and drawing nothing new.
void pause(std::chrono::milliseconds length);
void ringBell();

// One input event from curses: OK with a character, KEY_CODE_YES with a key
// code, or ERR when nothing came within timeoutMs.
int readInput(std::wint_t& ch, int timeoutMs);

// The keyboard is gone: puts the terminal back, says so on standard error
// and ends as a hang-up does (status 129).
[[noreturn]] void endForLostInput();

// Puts the terminal back as it was; with clear, leaves a blank screen in
// the default colours with the cursor at the top left.
void leaveTerminal(bool clear);

}  // namespace platform::real
