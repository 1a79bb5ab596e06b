#include "platform/files/user_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files/atomic_file.h"
#include "platform/files/file_steps.h"
#include "platform/files/resolve_links.h"
#include "platform/platform.h"

namespace platform {

namespace {

bool isSpecial(const struct stat& st) { return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode); }

void refuseAnotherUsers(const ResolvedPath& target, const struct stat& st) {
  if (plantedByAnotherUser(directoryOf(target.path), st.st_uid))
    throw FileError("it belongs to another user of a shared directory, who would read it");
}

void writeAllTo(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failWith(n < 0 ? errno : EIO);
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Closes on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  void close() {
    const int result = ::close(fd);
    fd = -1;
    if (result != 0 && errno != EINTR) failWith(errno);
  }
};

}  // namespace

void writeBytesTo(const std::string& path, std::string_view bytes) {
  const ResolvedPath target = resolvePath(path);
  if (target.descriptor >= 0) {
    // What the caller opened, at its place: "{ ...; } > f" or ">> f".
    writeAllTo(target.descriptor, bytes);
    return;
  }
  struct stat st {};
  const bool there = ::stat(target.path.c_str(), &st) == 0;
  // As root the new version would take that user's owner and mode.
  if (there) refuseAnotherUsers(target, st);
  if (!there || !isSpecial(st)) {
    replaceFileAtomically(path, bytes);
    return;
  }
  Descriptor out{openResolved(target, O_WRONLY | O_NOCTTY | O_CLOEXEC)};
  if (out.fd < 0) failWith(errno);
  // Swapped for something else since the look.
  if (::fstat(out.fd, &st) != 0) failWith(errno);
  if (!isSpecial(st)) {
    out.close();
    replaceFileAtomically(path, bytes);
    return;
  }
  refuseAnotherUsers(target, st);
  writeAllTo(out.fd, bytes);
  out.close();
}

}  // namespace platform
