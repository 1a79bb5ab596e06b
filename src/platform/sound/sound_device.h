// The sound device: ALSA's "default" PCM (PulseAudio or PipeWire on a
// desktop), opened (libasound loaded) at the first pattern and kept for the run.
#pragma once

#include <cstdint>
#include <span>

namespace platform::real {

// Plays 16-bit mono samples at 44,100 Hz and returns once they have sounded.
// False when there is no device to play them on, now or for the rest of the
// run; the caller then rings the bell instead.
bool playOnSoundDevice(std::span<const std::int16_t> samples);

}  // namespace platform::real
