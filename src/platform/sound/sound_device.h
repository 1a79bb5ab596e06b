// The sound device: ALSA's "default" PCM (PulseAudio or PipeWire on a
// desktop), opened (libasound loaded) at the first pattern and kept for the run.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace platform::sound {

class SoundDevice {
 public:
  SoundDevice();
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Plays 16-bit mono samples at 44,100 Hz and returns once they have
  // sounded. False when there is no device to play them on, now or for the
  // rest of the run; the caller then rings the bell instead.
  bool play(std::span<const std::int16_t> samples);

  struct Alsa;  // the library and the open PCM

 private:
  std::unique_ptr<Alsa> alsa_;  // from the first pattern on
  bool unavailable_ = false;    // no device for the rest of the run
};

}  // namespace platform::sound
