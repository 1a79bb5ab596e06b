#include "platform/sound/sound_device.h"

#ifdef KALENDRIX_HAVE_ALSA

#include <alsa/asoundlib.h>

#include "platform/libraries/shared_library.h"
#include "platform/translation/tone_synth.h"

namespace platform::real {

namespace {

// libasound is loaded at the first tone: linked in, its 800-odd symbols
// would be bound at every start, check mode's and silent runs' too.
struct AlsaLibrary {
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
};

// The library with every function, or nullptr: then there is only the bell.
const AlsaLibrary* loadAlsa() {
  static AlsaLibrary library;
  void* handle = openLibrary("libasound.so.2");
  if (!handle) return nullptr;
#define KALENDRIX_ALSA_LOOKUP(name) &&resolve(handle, #name, library.name)
  if (!(true KALENDRIX_ALSA_FUNCTIONS(KALENDRIX_ALSA_LOOKUP))) return nullptr;
#undef KALENDRIX_ALSA_LOOKUP
  return &library;
}

const AlsaLibrary* alsa = nullptr;

// libasound reports on stderr, which is the terminal the screen is on.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// A 0.1 s buffer: drain returns soon after the last sample has sounded.
constexpr unsigned latencyMicroseconds = 100'000;

snd_pcm_t* device = nullptr;
bool unavailable = false;

snd_pcm_t* openDevice() {
  if (!(alsa = loadAlsa())) return nullptr;
  alsa->snd_lib_error_set_handler(ignoreAlsaError);
  snd_pcm_t* pcm = nullptr;
  // Opened without blocking: a blocking open of a device that another
  // program holds waits until that program lets go of it.
  if (alsa->snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
    return nullptr;
  if (alsa->snd_pcm_nonblock(pcm, 0) < 0 ||
      alsa->snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                               sampleRate, 1, latencyMicroseconds) < 0) {
    alsa->snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

void giveUp() {
  alsa->snd_pcm_close(device);
  device = nullptr;
  unavailable = true;
}

}  // namespace

bool playOnSoundDevice(std::span<const std::int16_t> samples) {
  if (unavailable) return false;
  if (!device && !(device = openDevice())) {
    unavailable = true;
    return false;
  }
  std::size_t written = 0;
  while (written < samples.size()) {
    snd_pcm_sframes_t n =
        alsa->snd_pcm_writei(device, samples.data() + written, samples.size() - written);
    if (n < 0) n = alsa->snd_pcm_recover(device, static_cast<int>(n), 1);
    if (n < 0) {
      giveUp();
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  // Drain blocks until the last sample has sounded; prepare readies the
  // device for the next pattern.
  alsa->snd_pcm_drain(device);
  alsa->snd_pcm_prepare(device);
  return true;
}

}  // namespace platform::real

#else

namespace platform::real {

// Built without the ALSA development files: the speaker has only the bell.
bool playOnSoundDevice(std::span<const std::int16_t>) { return false; }

}  // namespace platform::real

#endif
