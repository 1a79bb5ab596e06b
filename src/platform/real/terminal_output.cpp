// Curses flushes its output at every cursor move until the first endwin,
// and its buffer holds less than one frame of box glyphs: the main menu went
// out in 41 writes. The program is linked with --wrap=write, so every
// write() in it, the linked-in curses' too, passes through __wrap_write
// and can be held while a frame is drawn.
#include "platform/real/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

extern "C" ssize_t __real_write(int fd, const void* data, std::size_t size);
extern "C" ssize_t __wrap_write(int fd, const void* data, std::size_t size);

namespace platform::real {

namespace {

int heldFd = -1;
int depth = 0;
std::string held;

#ifdef KALENDRIX_CURSES_SHARED
// A shared curses writes past the wrap: holding only the program's own bytes
// would send them after the curses output they belong before.
constexpr bool cursesPassesTheWrap = false;
#else
constexpr bool cursesPassesTheWrap = true;
#endif

}  // namespace

HeldOutput::HeldOutput(int fd) {
  if (depth++ > 0) return;
  heldFd = cursesPassesTheWrap ? fd : -1;
  if (held.capacity() < 16384) held.reserve(16384);  // a full frame of glyphs and colours
}

HeldOutput::~HeldOutput() {
  if (--depth > 0) return;
  const int fd = heldFd;
  heldFd = -1;
  writeAllToTerminal(fd, held.data(), held.size());
  held.clear();
}

void writeAllToTerminal(int fd, const char* bytes, unsigned long size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);  // held too, while a hold lasts
    if (n > 0) {
      bytes += n;
      size -= static_cast<unsigned long>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, 100);
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

}  // namespace platform::real

extern "C" ssize_t __wrap_write(int fd, const void* data, std::size_t size) {
  using namespace platform::real;
  if (fd < 0 || fd != heldFd) return __real_write(fd, data, size);
  held.append(static_cast<const char*>(data), size);
  return static_cast<ssize_t>(size);
}
