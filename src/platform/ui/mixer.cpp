/*
 * Mixes a list of voices into the device's buffer, with one mutex guarding the voices and the
 * master volume between threads. PlayOnce and Loop add voices; Mix advances them, ramps their
 * gains and erases those that are done. Loops have to be renewed by calling BeginLoops, Loop for
 * each one and EndLoops, in that order: whatever was not renewed gets a target of zero and
 * disappears after a later Mix has faded it.
 */
#include "platform/ui/mixer.h"

#include <algorithm>
#include <cmath>

namespace ui {

void Mixer::SetMaster(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::clamp(volume, 0.0f, 1.0f);
}

void Mixer::PlayOnce(std::shared_ptr<const Clip> clip, float volume) {
  // Mix reads samples and takes a remainder by the clip's length, so an empty clip must never
  // become a voice.
  if (!clip || clip->frames() == 0) return;
  std::lock_guard lock(mutex_);
  if (voices_.size() >= kMaxVoices) {
    // Voices are appended, so the first one-shot found is the oldest. When loops fill the list,
    // the new sound is dropped.
    auto oldest = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.loop; });
    if (oldest == voices_.end()) return;
    voices_.erase(oldest);
  }
  Voice v;
  v.clip = std::move(clip);
  v.volume = v.current = std::max(volume, 0.0f);  // a one-shot starts at once, no ramp
  voices_.push_back(std::move(v));
}

void Mixer::BeginLoops() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.loop) v.declared = false;
}

void Mixer::Loop(uint64_t key, std::shared_ptr<const Clip> clip, float volume, float pitch) {
  if (!clip || clip->frames() == 0) return;
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.loop && v.key == key) {
      if (v.clip != clip) {
        v.clip = clip;
        v.position = 0;
      }
      // Only the targets change here; position and current gain carry on, so a renewed loop plays
      // without a jump.
      v.volume = std::max(volume, 0.0f);
      v.pitch = std::clamp(pitch, 0.1f, 4.0f);
      v.declared = true;
      return;
    }
  // The current gain starts at 0, so a new loop fades in over its first buffer.
  Voice v;
  v.clip = std::move(clip);
  v.volume = std::max(volume, 0.0f);
  v.pitch = std::clamp(pitch, 0.1f, 4.0f);
  v.loop = true;
  v.key = key;
  voices_.push_back(std::move(v));
}

void Mixer::EndLoops() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.loop && !v.declared) v.volume = 0;
}

void Mixer::Mix(float* out, size_t frames) {
  std::lock_guard lock(mutex_);
  if (frames == 0) return;
  // Gains move to their targets over one buffer, so volume changes never click.
  float masterStep = (master_ - masterCurrent_) / float(frames);
  for (Voice& v : voices_) {
    const std::vector<float>& s = v.clip->samples;
    size_t length = v.clip->frames();
    float step = (v.volume - v.current) / float(frames);
    // Each voice follows the same master ramp from its start, so masterCurrent_ may move only
    // after the loop over the voices.
    float master = masterCurrent_;
    for (size_t i = 0; i < frames; ++i) {
      if (v.position >= double(length)) {
        if (!v.loop) break;
        // The remainder keeps the fraction, so pitch stays exact across the seam: position 102.5
        // in a clip of 100 frames becomes 2.5.
        v.position = std::fmod(v.position, double(length));
      }
      size_t i0 = size_t(v.position);
      // The last frame blends into the first for a loop and into itself for a one-shot, which
      // keeps the read inside the clip.
      size_t i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? 0 : i0);
      float t = float(v.position - double(i0));
      float gain = v.current * master;
      out[2 * i] += (s[2 * i0] * (1 - t) + s[2 * i1] * t) * gain;
      out[2 * i + 1] += (s[2 * i0 + 1] * (1 - t) + s[2 * i1 + 1] * t) * gain;
      v.position += v.pitch;
      v.current += step;
      master += masterStep;
    }
    // Removes the rounding left by the steps; a faded loop thus reaches exactly 0 and passes the
    // removal test below.
    v.current = v.volume;
  }
  masterCurrent_ = master_;
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) {
                                 // A declared loop stays even at volume 0, which preserves its
                                 // position.
                                 return (!v.loop && v.position >= double(v.clip->frames())) ||
                                        (v.loop && !v.declared && v.current <= 0);
                               }),
                voices_.end());
  for (size_t i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

size_t Mixer::voices() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

}  // namespace ui
