#include "platform/files/file_metadata.h"

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/files/file_steps.h"
#include "platform/files/files_state.h"
#include "platform/libraries/shared_library.h"
#include "platform/platform.h"

namespace platform {

namespace {

[[noreturn]] void cannotKeep(const std::string& what, const std::string& reason) {
  throw FileError("its " + what + " cannot be given to the new version (" + reason +
                  "); the file was left as it is");
}
[[noreturn]] void cannotKeep(const std::string& what, int error) {
  cannotKeep(what, std::string(std::strerror(error)));
}

bool unsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

// Only root may give a file away; anyone may give it a group they are in.
void keepOwnerAndGroup(int fd, uid_t owner, gid_t group) {
  const uid_t newOwner = ::geteuid() == 0 ? owner : static_cast<uid_t>(-1);
  if (fileStep("chown", [&] { return ::fchown(fd, newOwner, group); }) != 0)
    cannotKeep("group (id " + std::to_string(group) + ")", errno);
}

// Loaded at the first call; a failed load is tried again at the next.
const files::AclLibrary& acl() {
  constexpr const char* name = "libacl.so.1";
  auto& library = files::state().acl;
  try {
    if (!library)
      library = files::AclLibrary{
          reinterpret_cast<decltype(&::acl_get_file)>(loadLibraryFunction(name, "acl_get_file")),
          reinterpret_cast<decltype(&::acl_set_fd)>(loadLibraryFunction(name, "acl_set_fd")),
          reinterpret_cast<decltype(&::acl_free)>(loadLibraryFunction(name, "acl_free"))};
    return *library;
  } catch (const LibraryError& e) {
    cannotKeep("access control list", std::string(e.what()));
  }
}

// Set after the mode, which it would otherwise overrule; a file system
// without ACLs has none to keep.
void keepAccessList(int fd, const std::string& from) {
  acl_t list = acl().getFile(from.c_str(), ACL_TYPE_ACCESS);
  if (!list) {
    if (unsupported(errno)) return;
    cannotKeep("access control list", errno);
  }
  const int result = fileStep("acl", [&] { return acl().setFd(fd, list); });
  const int error = errno;
  acl().free(list);
  if (result != 0) cannotKeep("access control list", error);
}

// Fills buffer from a size-asking call (listxattr, getxattr); false when
// there is nothing to copy.
template <class Call>
bool fetch(std::vector<char>& buffer, Call call) {
  for (int tries = 0; tries < 8; ++tries) {
    ssize_t size = call(nullptr, 0);
    if (size < 0) {
      if (unsupported(errno) || errno == ENODATA) return false;
      failWith(errno);
    }
    buffer.resize(static_cast<std::size_t>(size));
    size = call(buffer.data(), buffer.size());
    if (size >= 0) {
      buffer.resize(static_cast<std::size_t>(size));
      return true;
    }
    if (errno != ERANGE) failWith(errno);  // ERANGE: it grew in between
  }
  failWith(ERANGE);
}

bool sameValue(int fd, const char* name, const std::vector<char>& value) {
  std::vector<char> current(value.size() + 1);
  const ssize_t n = ::fgetxattr(fd, name, current.data(), current.size());
  return n == static_cast<ssize_t>(value.size()) &&
         std::memcmp(current.data(), value.data(), value.size()) == 0;
}

// The ACL is one of them, kept above. A value the new file already has
// (a security label the system gives every file there) is left alone.
void keepExtendedAttributes(int fd, const std::string& from) {
  std::vector<char> names, value;
  if (!fetch(names, [&](char* b, std::size_t n) { return ::llistxattr(from.c_str(), b, n); }))
    return;
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (std::string_view(name).starts_with("system.posix_acl_")) continue;
    if (!fetch(value,
               [&](char* b, std::size_t n) { return ::lgetxattr(from.c_str(), name, b, n); }))
      continue;
    if (sameValue(fd, name, value)) continue;
    if (fileStep("xattr", [&] { return ::fsetxattr(fd, name, value.data(), value.size(), 0); }) !=
        0)
      cannotKeep("extended attributes", errno);
  }
}

}  // namespace

void copyFileMetadata(int fd, const std::string& from, const struct stat& old) {
  keepOwnerAndGroup(fd, old.st_uid, old.st_gid);
  // After the owner: a change of owner clears the set-id bits.
  if (fileStep("chmod", [&] { return ::fchmod(fd, old.st_mode & 07777); }) != 0) failWith(errno);
  keepAccessList(fd, from);
  keepExtendedAttributes(fd, from);
}

}  // namespace platform
