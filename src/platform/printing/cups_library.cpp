#include "platform/printing/cups_library.h"

#include <string>

#include "platform/libraries/shared_library.h"
#include "platform/platform.h"
#include "platform/printing/printer_state.h"

namespace platform::printing {

namespace {

constexpr const char* libraryName = "libcups.so.2";

[[noreturn]] void cannotLoad() {
  const char* reason = loadFailure();
  throw PrinterError(std::string("the CUPS library cannot be loaded: ") +
                     (reason ? reason : libraryName));
}

CupsLibrary load() {
  void* handle = openLibrary(libraryName);
  if (!handle) cannotLoad();
  CupsLibrary library;
#define KALENDRIX_CUPS_LOOKUP(name) &&resolve(handle, #name, library.name)
  if (!(true KALENDRIX_CUPS_FUNCTIONS(KALENDRIX_CUPS_LOOKUP))) cannotLoad();
#undef KALENDRIX_CUPS_LOOKUP
  return library;  // the handle stays open for the rest of the run
}

}  // namespace

const CupsLibrary& cupsLibrary() {
  auto& cups = state().cups;
  if (!cups) cups = load();
  return *cups;
}

}  // namespace platform::printing
