// Which way the speaker sounds, from the environment. Pure, so every rule is
// tested without a sound device.
#pragma once

namespace platform {

enum class SoundMode {
  tones,  // through the sound device; the bell if it cannot be opened
  bell,   // the terminal bell once per pattern, then the pattern's length of wait
  off,    // nothing, and no wait
};

// From the values of KALENDRIX_SOUND, SSH_CONNECTION and SSH_TTY (null when
// unset). KALENDRIX_SOUND is "tones", "bell" or "off"; unset or anything else
// means tones, except in a remote session, where tones would sound on the
// wrong machine: there the bell.
SoundMode chooseSoundMode(const char* kalendrixSound, const char* sshConnection,
                          const char* sshTty);

}  // namespace platform
