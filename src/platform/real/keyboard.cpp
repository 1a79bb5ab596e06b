// The key wait: curses input turned into keys in the program's form.
#include <chrono>
#include <string>

#include "platform/platform.h"
#include "platform/posix/key_map.h"
#include "platform/real/curses_api.h"
#include "platform/real/terminal.h"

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

// Long enough to notice a signal or a resize soon, short enough to cost nothing.
constexpr int pollMs = 100;
// The rest of an escape sequence follows its ESC at once; curses has already
// waited its ESC delay for the first byte.
constexpr int sequenceGapMs = 10;

// The key an ESC begins: ESC itself, or whatever sequence follows it.
std::string keyAfterEscape() {
  std::string after;
  for (;;) {
    std::wint_t ch = 0;
    int kind = real::readInput(ch, after.empty() ? 0 : sequenceGapMs);
    if (kind == ERR) return after.empty() ? keys::escape : keys::unknownExtended;
    if (kind == KEY_CODE_YES) {  // ESC before a key curses knows: Alt and such
      if (ch == KEY_RESIZE) real::redrawAll();
      return keys::unknownExtended;
    }
    after += ch < 0x80 ? static_cast<char>(ch) : '\xff';
    switch (scanEscapeSequence(after)) {
      case EscapeScan::incomplete: continue;
      case EscapeScan::complete: return keyFromEscapeSequence(after);
      case EscapeScan::loneEscape: real::pushBackCharacter(ch); return keys::escape;
    }
  }
}

// The key of one input event; empty when it was no key press.
std::string keyOf(int kind, std::wint_t ch) {
  if (kind == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      real::redrawAll();
      return {};
    }
    if (ch > KEY_MAX) {
      const char* name = keyname(static_cast<int>(ch));
      return keyFromCapabilityName(name ? name : "");
    }
    return keyFromCursesCode(static_cast<int>(ch));
  }
  if (ch == static_cast<std::wint_t>(keys::escape.code)) return keyAfterEscape();
  return keyFromCharacter(static_cast<char32_t>(ch));
}

// A wait that ends at once, time after time, means the input has ended
// (end of file, or a terminal hung up while SIGHUP is ignored).
class EndOfInputWatch {
 public:
  void started() { start_ = std::chrono::steady_clock::now(); }
  bool inputEnded() {
    auto waited = std::chrono::steady_clock::now() - start_;
    early_ = waited < std::chrono::milliseconds(pollMs / 2) ? early_ + 1 : 0;
    return early_ >= 20;
  }

 private:
  std::chrono::steady_clock::time_point start_;
  int early_ = 0;
};

}  // namespace

std::string readKey() {
  real::startTerminal();
  EndOfInputWatch watch;
  for (;;) {
    real::serviceSignals();
    real::drawNow();
    std::wint_t ch = 0;
    watch.started();
    int kind = real::readInput(ch, pollMs);
    if (kind == ERR) {
      if (watch.inputEnded()) real::endForLostInput();
      continue;
    }
    std::string key = keyOf(kind, ch);
    // Keys typed while the size message shows act on nothing the user can see.
    if (key.empty() || real::screenTooSmall()) continue;
    return key;
  }
}

}  // namespace platform
