// Components every scene can carry besides the UI: sound sources, animators, cameras, lights.
#pragma once
#include <map>
#include <string>

#include "platform/engine/component.h"

namespace engine {

struct AudioClip {
  std::string name;  // a sound under assets/sounds, without extension; empty: none
};
template <>
struct Codec<AudioClip> {
  static TypeDesc Desc() { return {Kind::String}; }
  static Value Get(const AudioClip& m) { return m.name; }
  static std::string Set(AudioClip& m, const Value& v) { return Codec<std::string>::Set(m.name, v); }
};

class AudioSource : public Component {
 public:
  AudioClip clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  void PlayOneShot(const AudioClip& oneShot, float volumeScale = 1);
  // A looping clip plays until Stop; any other plays once, through the one-shot output.
  void Play();
  void Stop() { playing_ = false; }
  bool isPlaying() const { return playing_; }
  void Awake() override {
    if (playOnAwake) Play();
  }

 private:
  bool playing_ = false;
};

// Holds the parameters of an animated object; what plays is the renderer's business.
class Animator : public Component {
 public:
  std::string controller;
  float speed = 1;
  void SetFloat(const std::string& parameter, float v) { floats_[parameter] = v; }
  float GetFloat(const std::string& parameter) const {
    auto it = floats_.find(parameter);
    return it == floats_.end() ? 0.0f : it->second;
  }

 private:
  std::map<std::string, float> floats_;
};

class Camera : public Component {
 public:
  float fieldOfView = 60;
  float nearClip = 0.3f;
  float farClip = 1000;
  float depth = 0;
};

class Light : public Component {
 public:
  Vec4 color{1, 0.96f, 0.9f, 1};
  float intensity = 1;
};

// How a surface looks: a colour, optionally a texture (assets/textures, no extension) with its offset.
struct Material {
  Vec4 color{1, 1, 1, 1};
  std::string texture;
  Vec2 tiling{1, 1};
  Vec2 offset{0, 0};
  static void Reflect(RecordBuilder<Material>& r) {
    r.Field("color", &Material::color).Field("texture", &Material::texture).Field("tiling", &Material::tiling)
        .Field("offset", &Material::offset);
  }
};

// Draws a mesh at its object's transform. Built-in meshes: "cube", "sphere", "cylinder", "capsule",
// "plane", "cone", "wheel", "arrow"; "terrain" draws the object's terrain heights.
class MeshRenderer : public Component {
 public:
  std::string mesh = "cube";
  std::vector<Material> materials{Material{}};
  bool castShadows = true;
};

void RegisterBuiltinTypes(Registry& registry);

}  // namespace engine
