#include "platform/libraries/shared_library.h"

#include <dlfcn.h>

#include <map>
#include <string>

#include "platform/platform.h"

namespace platform {

void* openLibrary(const char* soname) { return dlopen(soname, RTLD_NOW | RTLD_LOCAL); }

void* functionIn(void* library, const char* name) { return dlsym(library, name); }

const char* loadFailure() { return dlerror(); }

namespace libraries {

// What the loader keeps for the run: each library it opened, by name.
struct State {
  std::map<std::string, void*> opened;
};

State& state() {
  static State libraries;
  return libraries;
}

}  // namespace libraries

namespace {

[[noreturn]] void cannotLoad(const char* what) {
  const char* reason = loadFailure();
  throw LibraryError(std::string(what) + " cannot be loaded: " + (reason ? reason : what));
}

void* openOnce(const char* soname) {
  auto& opened = libraries::state().opened;
  auto it = opened.find(soname);
  if (it != opened.end()) return it->second;
  void* handle = openLibrary(soname);
  if (!handle) cannotLoad(soname);
  return opened[soname] = handle;
}

}  // namespace

void* loadLibraryFunction(const char* soname, const char* name) {
  void* handle = openOnce(soname);
  loadFailure();  // clears an older failure, so the lookup's own is reported
  void* function = functionIn(handle, name);
  if (!function) cannotLoad(name);
  return function;
}

}  // namespace platform
