// Shared libraries opened at their first use rather than at start-up, so a
// run that never needs one does not pay for loading it.
#pragma once

namespace platform {

// dlopen and dlsym; each library is opened once and stays open for the run.
// Throws LibraryError with the loader's reason.
void* loadLibraryFunction(const char* soname, const char* name);

}  // namespace platform
