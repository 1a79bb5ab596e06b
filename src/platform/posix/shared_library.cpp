#include "platform/posix/shared_library.h"

#include <dlfcn.h>

#include <map>
#include <string>

#include "platform/platform.h"

namespace platform {

namespace {

[[noreturn]] void cannotLoad(const char* what) {
  const char* reason = dlerror();
  throw LibraryError(std::string(what) + " cannot be loaded: " + (reason ? reason : what));
}

void* openLibrary(const char* soname) {
  static std::map<std::string, void*> opened;
  auto it = opened.find(soname);
  if (it != opened.end()) return it->second;
  void* handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
  if (!handle) cannotLoad(soname);
  return opened[soname] = handle;
}

}  // namespace

void* loadLibraryFunction(const char* soname, const char* name) {
  void* handle = openLibrary(soname);
  dlerror();
  void* function = dlsym(handle, name);
  if (!function) cannotLoad(name);
  return function;
}

}  // namespace platform
