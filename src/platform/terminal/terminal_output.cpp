/*
 * Pushes a buffer through write piece by piece, returning silently when write gives 0 or an error
 * other than EAGAIN or EINTR.
 */
#include "platform/terminal/terminal_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform::terminal {

void writeAllToTerminal(int fd, const char* bytes, unsigned long size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, bytes, size);
    if (n > 0) {
      bytes += n;
      size -= static_cast<unsigned long>(n);
    } else if (n < 0 && errno == EAGAIN) {
      // Waits at most 100 ms for room, then tries the write again whatever poll returned.
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, 100);
    } else if (!(n < 0 && errno == EINTR)) {
      return;
    }
  }
}

}  // namespace platform::terminal
