// What the file code keeps for the run, in one value: the data file's lock,
// libacl once loaded, whether the file-size signal is set aside, and the
// tests' fault hook.
#pragma once

#include <sys/acl.h>

#include <optional>

#include "platform/files/atomic_file.h"

namespace platform::files {

// libacl, loaded at the first save rather than at every start: the runs
// that only read never map it.
struct AclLibrary {
  decltype(&::acl_get_file) getFile;
  decltype(&::acl_set_fd) setFd;
  decltype(&::acl_free) free;
};

struct State {
  int lockFd = -1;  // the lock file while this process holds its lock
  std::optional<AclLibrary> acl;
  bool fileSizeSignalIgnored = false;
  FileFaultHook faultHook;  // empty but in tests
};

State& state();

}  // namespace platform::files
