#include "platform/sound/sound_device.h"

#ifdef KALENDRIX_HAVE_ALSA

#include <alsa/asoundlib.h>

#include "platform/libraries/shared_library.h"
#include "platform/translation/tone_synth.h"

namespace platform::sound {

// libasound is loaded at the first tone: linked in, its 800-odd symbols
// would be bound at every start, check mode's and silent runs' too.
struct SoundDevice::Alsa {
// clang-format off: one function a line, which the formatter cannot keep.
#define KALENDRIX_ALSA_FUNCTIONS(X) \
  X(snd_lib_error_set_handler)      \
  X(snd_pcm_open)                   \
  X(snd_pcm_nonblock)               \
  X(snd_pcm_set_params)             \
  X(snd_pcm_close)                  \
  X(snd_pcm_writei)                 \
  X(snd_pcm_recover)                \
  X(snd_pcm_drain)                  \
  X(snd_pcm_prepare)
// clang-format on
#define KALENDRIX_ALSA_MEMBER(name) decltype(&::name) name = nullptr;
  KALENDRIX_ALSA_FUNCTIONS(KALENDRIX_ALSA_MEMBER)
#undef KALENDRIX_ALSA_MEMBER
  snd_pcm_t* device = nullptr;
};

namespace {

// Every function of the library; false when it or one of them is missing:
// then there is only the bell.
bool loadAlsa(SoundDevice::Alsa& library) {
  void* handle = openLibrary("libasound.so.2");
  if (!handle) return false;
#define KALENDRIX_ALSA_LOOKUP(name) &&resolve(handle, #name, library.name)
  return true KALENDRIX_ALSA_FUNCTIONS(KALENDRIX_ALSA_LOOKUP);
#undef KALENDRIX_ALSA_LOOKUP
}

// libasound reports on stderr, which is the terminal the screen is on.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// A 0.1 s buffer: drain returns soon after the last sample has sounded.
constexpr unsigned latencyMicroseconds = 100'000;

snd_pcm_t* openDevice(const SoundDevice::Alsa& alsa) {
  alsa.snd_lib_error_set_handler(ignoreAlsaError);
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking: a blocking open of a device that another
  // program holds waits until that program lets go of it.
  if (alsa.snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
    return nullptr;
  if (alsa.snd_pcm_nonblock(pcm, 0) < 0 ||
      alsa.snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, sampleRate,
                              1, latencyMicroseconds) < 0) {
    alsa.snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

}  // namespace

SoundDevice::SoundDevice() = default;
// The device stays open to the end, as the process leaves it.
SoundDevice::~SoundDevice() = default;

bool SoundDevice::play(std::span<const std::int16_t> samples) {
  if (unavailable_) return false;
  if (!alsa_) {
    auto alsa = std::make_unique<Alsa>();
    if (!loadAlsa(*alsa) || !(alsa->device = openDevice(*alsa))) {
      unavailable_ = true;
      return false;
    }
    alsa_ = std::move(alsa);
  }
  Alsa& alsa = *alsa_;
  std::size_t written = 0;
  while (written < samples.size()) {
    snd_pcm_sframes_t n =
        alsa.snd_pcm_writei(alsa.device, samples.data() + written, samples.size() - written);
    if (n < 0) n = alsa.snd_pcm_recover(alsa.device, static_cast<int>(n), 1);
    if (n < 0) {
      alsa.snd_pcm_close(alsa.device);
      alsa.device = nullptr;
      unavailable_ = true;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  // Drain blocks until the last sample has sounded; prepare readies the
  // device for the next pattern.
  alsa.snd_pcm_drain(alsa.device);
  alsa.snd_pcm_prepare(alsa.device);
  return true;
}

}  // namespace platform::sound

#else

namespace platform::sound {

// Built without the ALSA development files: the speaker has only the bell.
struct SoundDevice::Alsa {};
SoundDevice::SoundDevice() = default;
SoundDevice::~SoundDevice() = default;
bool SoundDevice::play(std::span<const std::int16_t>) { return false; }

}  // namespace platform::sound

#endif
