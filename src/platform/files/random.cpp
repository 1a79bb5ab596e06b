// Random bytes for identities, from the kernel's generator.
#include <sys/random.h>

#include <cerrno>
#include <string>

#include "platform/files/file_steps.h"
#include "platform/platform.h"

namespace platform {

std::string randomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  // getrandom may deliver fewer bytes than asked for, so each round fills in from done onwards; a
  // call interrupted by a signal is repeated.
  for (std::size_t done = 0; done < count;) {
    const ssize_t n = ::getrandom(bytes.data() + done, count - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failWith(errno);
    done += static_cast<std::size_t>(n);
  }
  return bytes;
}

}  // namespace platform
