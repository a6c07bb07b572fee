// Sound through SDL audio: clips from assets/sounds (WAV), played by the mixer.
#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/mixer.h"

namespace render {

// Clips by name (NAME.wav under the folder), converted to the mixer's format on first use.
class ClipBank {
 public:
  explicit ClipBank(std::filesystem::path folder) : folder_(std::move(folder)) {}
  // nullptr when the clip cannot be had, with one error line per name in the developer log.
  std::shared_ptr<const ui::Clip> Get(const std::string& name);

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::shared_ptr<const ui::Clip>> clips_;
};

// Decodes a WAV file into the mixer's format; false with ERROR saying why.
bool LoadWav(const std::filesystem::path& file, ui::Clip& out, std::string& error);

// The audio device, pulling from MIXER; silent (with a warning) when the machine has none.
class AudioDevice {
 public:
  explicit AudioDevice(ui::Mixer& mixer);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  bool open() const { return device_ != 0; }

 private:
  ui::Mixer& mixer_;
  unsigned device_ = 0;
  bool subsystem_ = false;
};

}  // namespace render
