// The terminal session of the real platform: owns ncurses, the grid the
// program writes into, and every change made to the terminal, each recorded
// with its undo so that every way out puts the terminal back.
#pragma once

#include <chrono>
#include <cwchar>
#include <string_view>

#include "platform/grid.h"
#include "platform/process/signals.h"

namespace platform::terminal {

// The screen the program writes; drawn to the terminal when time passes.
Grid& grid();

// Draws the dated row again when the date has moved on (drawDatedRow).
void keepDateCurrent();

// Enters curses the first time; later calls do nothing.
void startTerminal();
bool terminalStarted();

// Sends the cells that changed since the last draw, and the cursor, in one
// write.
void drawNow();
// drawNow, when the last draw or the last key taken is a while ago (long
// work in progress), so that what a key changes goes out in one frame.
void drawIfDue();
void keyTaken();
// Clears the terminal, so the next draw repaints everything.
void redrawAll();
bool screenTooSmall();

// Acts on signals noted since the last call: ends the program, suspends
// it, or repaints after a return from suspension or a change of size.
void serviceSignals();

// Sleeps until fd has input, a signal comes or timeoutMs pass (see
// sleepUntil); a signal that came since serviceSignals looked wakes it at once.
process::Woken sleepUntilSignalOr(int fd, int timeoutMs);
// Waits, serving signals, and drawing nothing new.
void pause(std::chrono::milliseconds length);
void ringBell();

// One input event from curses, without waiting: OK with a character,
// KEY_CODE_YES with a key code, or ERR when none is there.
int readInput(std::wint_t& ch);

// The keyboard is gone: puts the terminal back, says so on standard error
// and ends as a hang-up does (status 129).
[[noreturn]] void endForLostInput();

// Puts the terminal back as it was; with clear, leaves a blank screen in
// the default colours with the cursor at the top left.
void leaveTerminal(bool clear);

}  // namespace platform::terminal
