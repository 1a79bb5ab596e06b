#include "platform/real/shared_library.h"

#include <dlfcn.h>

namespace platform::real {

void* openLibrary(const char* name) { return dlopen(name, RTLD_NOW | RTLD_LOCAL); }

void* functionIn(void* library, const char* name) { return dlsym(library, name); }

const char* loadFailure() { return dlerror(); }

}  // namespace platform::real
