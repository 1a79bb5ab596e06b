/*
 * Settles the sound mode by precedence: an exact, case-sensitive setting wins, and only without
 * one do the SSH variables count.
 */
#include "platform/translation/sound_choice.h"

#include <string_view>

namespace platform {

SoundMode chooseSoundMode(const char* kalendrixSound, const char* sshConnection,
                          const char* sshTty) {
  const std::string_view setting = kalendrixSound ? kalendrixSound : "";
  if (setting == "tones") return SoundMode::tones;
  if (setting == "bell") return SoundMode::bell;
  if (setting == "off") return SoundMode::off;
  // Being set is enough; the variables' contents are not read.
  const bool remote = sshConnection != nullptr || sshTty != nullptr;
  return remote ? SoundMode::bell : SoundMode::tones;
}

}  // namespace platform
