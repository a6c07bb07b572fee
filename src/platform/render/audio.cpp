/*
 * WAV files become interleaved stereo floats at the mixer's rate, and an SDL device pulls mixed
 * sound through a callback. ClipBank loads each name once and shares the result, while AudioDevice
 * opens the output and feeds it from the mixer. Failures are logged and leave the game running
 * silently.
 */
#include "platform/render/audio.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "platform/engine/log.h"

namespace render {

using ui::Clip;
using ui::Mixer;

bool LoadWav(const std::filesystem::path& file, Clip& out, std::string& error) {
  SDL_AudioSpec shape;
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(file.c_str(), &shape, &buffer, &length)) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, shape.format, shape.channels, shape.freq, AUDIO_F32SYS, 2, Mixer::kRate) < 0) {
    error = SDL_GetError();
    SDL_FreeWAV(buffer);
    return false;
  }
  // SDL converts in place and may need more room on the way than the input takes, so the buffer is
  // sized by len_mult before the samples are copied in.
  std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult));
  std::memcpy(work.data(), buffer, length);
  SDL_FreeWAV(buffer);
  cvt.buf = work.data();
  cvt.len = int(length);
  if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
    error = SDL_GetError();
    return false;
  }
  size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);
  out.samples.resize(bytes / sizeof(float));
  std::memcpy(out.samples.data(), work.data(), out.samples.size() * sizeof(float));
  // Samples come in left and right pairs; a leftover one would break the last pair.
  if (out.samples.size() % 2) out.samples.pop_back();
  return true;
}

std::shared_ptr<const Clip> ClipBank::Get(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  auto clip = std::make_shared<Clip>();
  std::string error;
  std::filesystem::path file = folder_ / (name + ".wav");
  if (!LoadWav(file, *clip, error)) {
    engine::Log::Error("render: sound " + name + " (" + file.string() + "): " + error);
    clip.reset();
  }
  // A failed load is stored as nullptr too, so the file isn't tried again and its error is logged
  // once.
  return clips_[name] = clip;
}

namespace {

// Runs on SDL's audio thread. The buffer is cleared first because SDL doesn't promise silence in
// it. A frame is two floats, so 8192 bytes ask for 1024 frames.
void Pull(void* user, Uint8* stream, int bytes) {
  std::memset(stream, 0, size_t(bytes));
  static_cast<Mixer*>(user)->Mix(reinterpret_cast<float*>(stream), size_t(bytes) / (2 * sizeof(float)));
}

// ALSA's library writes each failed step of finding a device to the terminal; the game says
// once that it has no sound instead. SDL loads the same library later and keeps this handler.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

void SilenceAlsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY);
    if (!alsa) return true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set) set(&QuietAlsa);
    return true;  // the library stays loaded for SDL, which opens it again
  }();
  (void)done;
}

void NoSound(const std::string& why) {
  engine::Log::Warning("render: no sound device: " + why);
  std::fprintf(stderr, "haybarrow: no sound device (%s); playing on without sound\n", why.c_str());
}

}  // namespace

AudioDevice::AudioDevice(Mixer& mixer) : mixer_(mixer) {
  SilenceAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    NoSound(SDL_GetError());
    return;
  }
  subsystem_ = true;
  SDL_AudioSpec want{}, have{};
  want.freq = Mixer::kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = Pull;
  want.userdata = &mixer_;
  // With no changes allowed, SDL converts to the device's own format itself, so Pull can count on
  // stereo floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    NoSound(SDL_GetError());
    return;
  }
  SDL_PauseAudioDevice(device_, 0);
}

// Closing the device ends the callbacks, so the mixer must live at least until then.
AudioDevice::~AudioDevice() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace render
