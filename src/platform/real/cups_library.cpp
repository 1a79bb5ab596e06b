#include "platform/real/cups_library.h"

#include <dlfcn.h>

#include <string>

#include "platform/platform.h"

namespace platform::real {

namespace {

constexpr const char* libraryName = "libcups.so.2";

[[noreturn]] void cannotLoad() {
  const char* reason = dlerror();
  throw PrinterError(std::string("the CUPS library cannot be loaded: ") +
                     (reason ? reason : libraryName));
}

CupsLibrary load() {
  void* handle = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) cannotLoad();
  CupsLibrary library;
#define KALENDRIX_CUPS_LOOKUP(name)                                              \
  library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)); \
  if (!library.name) cannotLoad();
  KALENDRIX_CUPS_FUNCTIONS(KALENDRIX_CUPS_LOOKUP)
#undef KALENDRIX_CUPS_LOOKUP
  return library;  // the handle stays open for the rest of the run
}

}  // namespace

const CupsLibrary& cupsLibrary() {
  static const CupsLibrary library = load();  // a failed load is tried again next time
  return library;
}

}  // namespace platform::real
