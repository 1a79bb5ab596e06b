#include "icalendar/ical_library.h"

#include "platform/platform.h"

namespace icalendar {

namespace {

IcalLibrary load() {
  IcalLibrary library;
#define KALENDRIX_ICAL_LOOKUP(name) \
  library.name =                    \
      reinterpret_cast<decltype(library.name)>(platform::libraryFunction(icalLibraryName, #name));
  KALENDRIX_ICAL_FUNCTIONS(KALENDRIX_ICAL_LOOKUP)
#undef KALENDRIX_ICAL_LOOKUP
  return library;
}

}  // namespace

const IcalLibrary& ical() {
  static const IcalLibrary library = load();  // a failed load is tried again next time
  return library;
}

}  // namespace icalendar
