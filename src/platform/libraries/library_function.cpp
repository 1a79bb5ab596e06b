// The platform's library loader, for the layers that call a library of
// their own (libical).
#include "platform/libraries/shared_library.h"
#include "platform/platform.h"

namespace platform {

void* libraryFunction(const char* soname, const char* name) {
  return loadLibraryFunction(soname, name);
}

}  // namespace platform
