// libcups, loaded at the first print rather than at start-up: linked in,
// it and the two dozen libraries it pulls (TLS, Kerberos, D-Bus, Avahi)
// cost every run about 4 ms and 4 MB before main, printing or not.
#pragma once

#include <cups/cups.h>

namespace platform::printing {

// The functions the CUPS print job calls, under their own names.
struct CupsLibrary {
// clang-format off: one function a line, which the formatter cannot keep.
#define KALENDRIX_CUPS_FUNCTIONS(X) \
  X(cupsLastErrorString)            \
  X(cupsAddOption)                  \
  X(cupsGetNamedDest)               \
  X(httpConnect2)                   \
  X(cupsServer)                     \
  X(ippPort)                        \
  X(cupsEncryption)                 \
  X(cupsCopyDestInfo)               \
  X(cupsStartDestDocument)          \
  X(cupsWriteRequestData)           \
  X(cupsFinishDestDocument)         \
  X(httpClose)                      \
  X(cupsCancelDestJob)              \
  X(cupsCreateDestJob)              \
  X(cupsFreeOptions)                \
  X(cupsFreeDestInfo)               \
  X(cupsFreeDests)
// clang-format on
#define KALENDRIX_CUPS_MEMBER(name) decltype(&::name) name = nullptr;
  KALENDRIX_CUPS_FUNCTIONS(KALENDRIX_CUPS_MEMBER)
#undef KALENDRIX_CUPS_MEMBER
};

// Loads the library on the first call. Throws PrinterError when it is not
// installed or lacks a function.
const CupsLibrary& cupsLibrary();

}  // namespace platform::printing
