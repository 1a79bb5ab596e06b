// Libraries that only one job needs (printing, tones, iCalendar), loaded
// when that job first comes instead of by the dynamic loader at every start:
// linked in, each is mapped and relocated before main, used or not.
#pragma once

namespace platform {

// Opens the library for the rest of the run; nullptr when it cannot be loaded.
void* openLibrary(const char* soname);
// The address of the named function in library, or nullptr.
void* functionIn(void* library, const char* name);
// Why the last open or lookup failed, in the loader's words; nullptr if unknown.
const char* loadFailure();

// Points slot at the library's function of that name; false when it lacks it.
template <typename Function>
bool resolve(void* library, const char* name, Function& slot) {
  slot = reinterpret_cast<Function>(functionIn(library, name));
  return slot != nullptr;
}

// The named function of the library, which is opened once for the run.
// Throws LibraryError with the loader's reason.
void* loadLibraryFunction(const char* soname, const char* name);

}  // namespace platform
