/*
 * Holds the one State that the file code shares, built at the first call of state() and handed out
 * by reference from then on.
 */
#include "platform/files/files_state.h"

namespace platform::files {

State& state() {
  static State files;
  return files;
}

}  // namespace platform::files
