// Everything the terminal keeps for the run, in one value: the session (the
// grid, the frames, every change made to the terminal with its undo, the
// keyboard), the lines told at the end, and ncursesw once it is loaded.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/grid.h"
#include "platform/terminal/curses_library.h"
#include "platform/terminal/frame.h"
#include "platform/translation/key_decoder.h"

namespace platform::terminal {

// Everything the session changed, with what undoes it, newest last.
class UndoRecord {
 public:
  void add(std::function<void()> undo) { steps_.push_back(std::move(undo)); }
  void unwind() {
    while (!steps_.empty()) {
      auto undo = std::move(steps_.back());
      steps_.pop_back();
      undo();
    }
  }

 private:
  std::vector<std::function<void()>> steps_;
};

struct Keyboard {
  KeyDecoder decoder;
  TypeAhead typeAhead;
};

struct Session {
  bool started = false;
  bool closed = false;  // left for good: nothing may enter curses again
  UndoRecord undo;
  Grid grid;
  DatedRow datedRow;  // drawn again when a key wait finds the date moved on
  FrameWriter writer;
  std::optional<Keyboard> keyboard;           // from the first key wait on
  int messageRows = -1, messageColumns = -1;  // size the size message was drawn for
  std::chrono::steady_clock::time_point lastDraw{};
  int stopsServed = 0, continuesServed = 0, resizesServed = 0;  // signals acted on so far
  int signalsSeen = 0;  // signalsNoted() when serviceSignals last looked
};

struct State {
  // Made when something is first drawn or a key is first awaited; the runs
  // without a terminal never make one.
  std::optional<Session> session;
  // tellOnce's lines, held until the end: while the full screen is up,
  // standard error is the screen.
  std::vector<std::string> told;
  CursesLibrary curses;  // its functions once cursesLoaded
  bool cursesLoaded = false;
  // Where the bytes of a capability go while tputs writes them: its output
  // function takes a character and nothing else.
  std::string* collected = nullptr;
};

State& state();
// The terminal's session, made at the first call.
Session& session();

}  // namespace platform::terminal
