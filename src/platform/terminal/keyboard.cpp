// The key wait: curses input turned into keys in the program's form.
#include "platform/terminal/keyboard.h"

#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/clock/clock.h"
#include "platform/platform.h"
#include "platform/terminal/curses_library.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_state.h"
#include "platform/terminal/terminfo.h"
#include "platform/translation/key_decoder.h"
#include "platform/translation/key_map.h"

namespace platform {

namespace {

namespace k = curses_key;
static_assert(k::down == KEY_DOWN && k::up == KEY_UP && k::left == KEY_LEFT &&
              k::right == KEY_RIGHT && k::home == KEY_HOME && k::backspace == KEY_BACKSPACE &&
              k::f0 == KEY_F0 && k::dc == KEY_DC && k::ic == KEY_IC && k::npage == KEY_NPAGE &&
              k::ppage == KEY_PPAGE && k::enter == KEY_ENTER && k::a1 == KEY_A1 &&
              k::a3 == KEY_A3 && k::b2 == KEY_B2 && k::c1 == KEY_C1 && k::c3 == KEY_C3 &&
              k::btab == KEY_BTAB && k::end == KEY_END && k::find == KEY_FIND &&
              k::select == KEY_SELECT && k::mouse == KEY_MOUSE && k::resize == KEY_RESIZE);

// About what a terminal's input buffer holds: one collection never runs on
// for long, however fast the input comes.
constexpr int mostEventsCollected = 4096;
// Input said to be there, time after time, yet no event from it: the input
// has ended (end of file, or a terminal hung up while SIGHUP is ignored).
constexpr int emptyReadsUntilEnded = 20;

// The session's keyboard, made at the first key wait, once curses knows the
// terminal's mouse prefix.
terminal::Keyboard& input() {
  auto& keyboard = terminal::session().keyboard;
  if (!keyboard) {
    const bool sgr = terminal::capability("kmous").ends_with("[<");
    keyboard.emplace(KeyDecoder(sgr ? MouseReport::sgr : MouseReport::x10), TypeAhead{});
  }
  return *keyboard;
}

KeyDecoder::Millis nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string keyOfCode(std::wint_t code) {
  if (code > KEY_MAX) {
    const char* name = terminal::curses().keyname(static_cast<int>(code));
    return keyFromCapabilityName(name ? name : "");
  }
  return keyFromCursesCode(static_cast<int>(code));
}

// Takes one input event that is there already (curses may hold some the
// terminal no longer does) and hands it to the decoder; false when none is.
bool feedOne() {
  std::wint_t ch = 0;
  int kind = terminal::readInput(ch);
  KeyDecoder& decoder = input().decoder;
  if (kind == ERR) {
    decoder.quiet(nowMs());
    return false;
  }
  if (kind != KEY_CODE_YES)
    decoder.character(static_cast<char32_t>(ch), nowMs());
  else if (ch == KEY_RESIZE)
    terminal::redrawAll();
  else if (ch == KEY_MOUSE)
    decoder.mouse(nowMs());
  else
    decoder.key(keyOfCode(ch), nowMs());
  return true;
}

std::optional<std::string> readyKey() {
  terminal::Keyboard& in = input();
  if (!in.typeAhead.empty()) return in.typeAhead.take();
  if (in.decoder.hasKey()) return in.decoder.takeKey();
  return std::nullopt;
}

// Keys typed while the size message shows act on nothing the user can see,
// except the two that the message offers for leaving.
void leaveOnQuitKey(const std::string& key) {
  if (key == keys::escape.text() || key == "q" || key == "Q") endProgram(0);
}

}  // namespace

// Waits asleep: for input, a signal, the rest of an escape sequence, or the
// next day, whose date the screen may show; nothing else wakes it.
Key readKey() {
  terminal::startTerminal();
  int emptyReads = 0;
  for (;;) {
    terminal::serviceSignals();
    if (auto key = readyKey()) {
      terminal::keyTaken();
      if (!terminal::screenTooSmall()) return keyOfText(*key);
      leaveOnQuitKey(*key);
      continue;
    }
    terminal::keepDateCurrent();
    terminal::drawNow();
    if (feedOne()) {
      emptyReads = 0;
      continue;
    }
    if (input().decoder.hasKey()) continue;  // a sequence the quiet has ended
    const int patience = input().decoder.patience(nowMs());
    const int timeout = patience >= 0 ? patience : clock::millisecondsToNewDay();
    if (terminal::sleepUntilSignalOr(STDIN_FILENO, timeout) != process::Woken::input) continue;
    emptyReads = feedOne() ? 0 : emptyReads + 1;
    if (emptyReads >= emptyReadsUntilEnded) terminal::endForLostInput();
  }
}

namespace terminal {

void collectTypeAhead() {
  if (!terminalStarted()) return;
  Keyboard& in = input();
  for (int n = 0; n < mostEventsCollected && feedOne(); ++n)
    while (in.decoder.hasKey()) in.typeAhead.offer(in.decoder.takeKey());
  while (in.decoder.hasKey()) in.typeAhead.offer(in.decoder.takeKey());
}

}  // namespace terminal

}  // namespace platform
