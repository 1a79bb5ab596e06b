#include "platform/terminal/terminal.h"

#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "platform/process/signals.h"
#include "platform/terminal/curses_library.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/terminal_output.h"
#include "platform/terminal/terminal_state.h"
#include "platform/terminal/terminfo.h"
#include "text/printable.h"

namespace platform::terminal {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto drawInterval = std::chrono::milliseconds(30);
constexpr int escapeDelayMs = 25;

constexpr std::string_view sizeMessage =
    "KALENDRIX needs a terminal of at least 80 columns by 25 rows. "
    "Make this one larger, or press Q or ESC to leave.";

void unwindAtExit() { session().undo.unwind(); }

int lines() { return *curses().lines; }
int columns() { return *curses().columns; }

void send(const std::string& bytes) {
  writeAllToTerminal(STDOUT_FILENO, bytes.data(), bytes.size());
}

// The next frame clears the terminal and sends every cell. Curses draws
// nothing of its own: its screen is kept untouched, so its key reads never
// refresh it.
void forgetScreen() {
  auto& s = session();
  WINDOW* screen = *curses().standardScreen;
  curses().wtouchln(screen, 0, lines(), 0);
  s.writer.forget();
  s.messageRows = s.messageColumns = -1;
}

// After a suspension curses' own update takes the terminal back (its modes,
// its screen); it clears it, and the next frame sends every cell.
void resumeCurses() {
  WINDOW* screen = *curses().standardScreen;
  curses().werase(screen);
  curses().clearok(*curses().currentScreen, TRUE);
  curses().wnoutrefresh(screen);
  curses().doupdate();
  forgetScreen();
}

void drawSizeMessage() {
  auto& s = session();
  if (s.messageRows == lines() && s.messageColumns == columns()) return;
  send(s.writer.sizeMessage(sizeMessage, lines(), columns()));
  s.messageRows = lines();
  s.messageColumns = columns();
}

// Leaves curses for the shell, cursor normal; undone by resumeCurses.
void leaveCurses() {
  send(session().writer.leaving());
  curses().endwin();
  std::fflush(stdout);
}

[[noreturn]] void cannotStart(const char* why = nullptr) {
  const char* term = std::getenv("TERM");
  session().undo.unwind();
  std::fprintf(stderr, "kalendrix: cannot use the terminal (TERM=%s)%s%s\n",
               text::printableAscii(term ? term : "").c_str(), why ? ": " : "",
               why ? text::printableAscii(why).c_str() : "");
  std::exit(unknownTerminalStatus);
}

// Ctrl-S would hold back every frame until Ctrl-Q. Curses keeps the change
// in the program mode it restores after a suspension; endwin puts the
// shell's mode, flow control included, back.
void turnOffFlowControl() {
  termios modes;
  if (tcgetattr(STDOUT_FILENO, &modes) != 0) return;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  if (tcsetattr(STDOUT_FILENO, TCSANOW, &modes) == 0) curses().def_prog_mode();
}

void setUpScreen(bool unicode) {
  const CursesLibrary& c = curses();
  WINDOW* screen = *c.standardScreen;
  c.cbreak();
  c.noecho();
  c.nonl();
  c.intrflush(screen, FALSE);
  c.scrollok(screen, FALSE);
  c.idlok(screen, FALSE);
  c.leaveok(screen, FALSE);
  c.set_escdelay(escapeDelayMs);
  turnOffFlowControl();
  int colours = 0;
  bool defaultColours = false;
  if (c.has_colors() && c.start_color() != ERR) {
    defaultColours = c.assume_default_colors(-1, -1) == OK;
    colours = *c.colours;
  }
  session().writer.setUp(unicode, colours, defaultColours);
  c.keypad(screen, TRUE);
  // What curses sent so far waits in its buffer: out before any frame.
  c.delay_output(0);
}

// Curses learns the new size from the terminal, as its own handler would.
void followResize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
    curses().resize_term(size.ws_row, size.ws_col);
  forgetScreen();
}

}  // namespace

State& state() {
  static State terminal;
  return terminal;
}

Session& session() {
  auto& terminal = state();
  if (!terminal.session) terminal.session.emplace();
  return *terminal.session;
}

Grid& grid() { return session().grid; }
// Asked on the way out of runs that never drew: no session (two grids) is
// made just to say no.
bool terminalStarted() { return state().session && state().session->started; }

void startTerminal() {
  auto& s = session();
  if (s.started || s.closed) return;
  s.started = true;
  std::atexit(unwindAtExit);
  std::set_terminate([] {
    session().undo.unwind();
    std::abort();
  });
  std::setlocale(LC_CTYPE, "");  // UTF-8 output; numbers keep the C locale
  const bool unicode = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
  const char* why = nullptr;
  if (!cursesLibrary(&why)) cannotStart(why);
  // Ours first, so curses installs none of its own for these signals.
  s.undo.add(process::installSignalHandlers());
  SCREEN* screen = curses().newterm(nullptr, stdout, stdin);
  if (!screen) cannotStart();
  s.undo.add([] { leaveCurses(); });
  // Without cursor addressing only the last row would ever show.
  if (capability("cup").empty()) cannotStart();
  setUpScreen(unicode);
  forgetScreen();
  s.lastDraw = Clock::now();  // the first frame waits for the first pause
}

void drawNow() {
  auto& s = session();
  if (!s.started) return;
  s.lastDraw = Clock::now();
  if (screenTooSmall()) return drawSizeMessage();
  s.messageRows = s.messageColumns = -1;
  send(s.writer.frame(s.grid, lines(), columns()));
}

void drawIfDue() {
  if (session().started && Clock::now() - session().lastDraw > drawInterval) drawNow();
}

void keyTaken() { session().lastDraw = Clock::now(); }

void redrawAll() {
  if (session().started) forgetScreen();
}

bool screenTooSmall() {
  return session().started && (lines() < screenRows || columns() < screenColumns);
}

void serviceSignals() {
  auto& s = session();
  s.signalsSeen = process::signalsNoted();
  if (int sig = process::takeEndingSignal()) {
    leaveTerminal(false);
    process::dieOfSignal(sig);
  }
  if (int stop = process::lastStopRequest(); stop != s.stopsServed) {
    s.stopsServed = stop;
    // A shell that waits only for a wrapper (sh -c, faketime) takes the
    // terminal back at once, and may even continue the job before this
    // loop comes round: stop only if no SIGCONT has come since. Leaving
    // curses from the background stops here on SIGTTOU, which is as good.
    if (process::lastContinue() < stop) {
      if (s.started) leaveCurses();
      if (process::lastContinue() < stop) process::suspendProcess();
    }
  }
  if (int cont = process::lastContinue(); cont != s.continuesServed) {
    s.continuesServed = cont;
    if (s.started) resumeCurses();
  }
  if (int resized = process::resizeCount(); resized != s.resizesServed) {
    s.resizesServed = resized;
    if (s.started) followResize();
  }
}

process::Woken sleepUntilSignalOr(int fd, int timeoutMs) {
  return process::sleepUntil(fd, timeoutMs, session().signalsSeen);
}

void pause(std::chrono::milliseconds length) {
  auto until = Clock::now() + length;
  for (;;) {
    serviceSignals();
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return;
    sleepUntilSignalOr(-1, static_cast<int>(std::min<long>(left.count(), 1'000'000)));
  }
}

void ringBell() {
  if (session().started) curses().beep();
}

int readInput(std::wint_t& ch) {
  WINDOW* screen = *curses().standardScreen;
  curses().wtimeout(screen, 0);
  return curses().wget_wch(screen, &ch);
}

void endForLostInput() {
  leaveTerminal(false);
  std::fputs("kalendrix: keyboard input ended\n", stderr);
  process::dieOfSignal(SIGHUP);
}

void leaveTerminal(bool blank) {
  auto& s = session();
  bool wasStarted = s.started;
  s.undo.unwind();
  s.started = false;
  s.closed = true;
  if (wasStarted && blank) emitCapability(capability("clear"));
}

}  // namespace platform::terminal
