// The sound mixer: one-shot clips and looping voices (with pitch), under a master volume.
// Fed by the main thread, read by the audio device's thread.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ui {

// Interleaved stereo samples at the mixer's rate.
struct Clip {
  std::vector<float> samples;
  size_t frames() const { return samples.size() / 2; }
};

class Mixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr size_t kMaxVoices = 32;  // the oldest one-shot gives way beyond this

  void SetMaster(float volume);
  void PlayOnce(std::shared_ptr<const Clip> clip, float volume);
  // Looping voices are declared every frame between BeginLoops and EndLoops; KEY names one
  // (a source); a loop not declared in a frame fades out.
  void BeginLoops();
  void Loop(uint64_t key, std::shared_ptr<const Clip> clip, float volume, float pitch);
  void EndLoops();
  // Adds FRAMES stereo frames into OUT (which the caller zeroed), clamped to -1..1.
  void Mix(float* out, size_t frames);
  size_t voices() const;

 private:
  struct Voice {
    std::shared_ptr<const Clip> clip;
    double position = 0;  // in frames
    float volume = 1, current = 0;  // target and ramped gain
    float pitch = 1;
    bool loop = false;
    uint64_t key = 0;
    bool declared = true;
  };
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  float master_ = 1, masterCurrent_ = 1;
};

}  // namespace ui
