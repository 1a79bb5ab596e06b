#include "platform/translation/sound_choice.h"

#include <gtest/gtest.h>

namespace {

using platform::SoundMode;

struct SoundChoiceCase {
  const char* kalendrixSound;
  const char* sshConnection;
  const char* sshTty;
  SoundMode expected;
};

TEST(SoundChoice, SettingWinsThenRemoteSessionsGetTheBell) {
  const char* ssh = "10.0.0.1 50000 10.0.0.2 22";
  const SoundChoiceCase cases[] = {
      {nullptr, nullptr, nullptr, SoundMode::tones},
      {nullptr, ssh, nullptr, SoundMode::bell},
      {nullptr, nullptr, "/dev/pts/3", SoundMode::bell},
      {nullptr, "", nullptr, SoundMode::bell},  // set, though empty
      {"tones", nullptr, nullptr, SoundMode::tones},
      {"tones", ssh, "/dev/pts/3", SoundMode::tones},
      {"bell", nullptr, nullptr, SoundMode::bell},
      {"off", nullptr, nullptr, SoundMode::off},
      {"off", ssh, nullptr, SoundMode::off},
      // Unknown values count as unset.
      {"loud", nullptr, nullptr, SoundMode::tones},
      {"", nullptr, nullptr, SoundMode::tones},
      {"OFF", nullptr, nullptr, SoundMode::tones},
      {"tones ", ssh, nullptr, SoundMode::bell},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::chooseSoundMode(c.kalendrixSound, c.sshConnection, c.sshTty), c.expected)
        << (c.kalendrixSound ? c.kalendrixSound : "(unset)") << " / "
        << (c.sshConnection ? "ssh" : "-") << " / " << (c.sshTty ? "tty" : "-");
  }
}

}  // namespace
