// The built-in components' behaviour (sound sources playing) and their registration.
#include "platform/engine/builtin.h"

#include "platform/engine/engine.h"
#include "platform/engine/terrain.h"
#include "platform/engine/ui.h"

namespace engine {

// Starts sound sources and registers the built-in component types with their reflected fields,
// then those of the terrain and the UI. A looping source only raises playing_, while any other
// goes through PlayOneShot to the engine's audio under its object's path and leaves playing_ as it
// was. A clip with an empty name plays nothing.
void AudioSource::PlayOneShot(const AudioClip& oneShot, float volumeScale) {
  if (oneShot.name.empty()) return;
  // The two volumes multiply: a source at 0.5 with a scale of 0.5 plays at 0.25.
  engine().audio.PlayOneShot(oneShot.name, gameObject()->Path(), volume * volumeScale);
}

void AudioSource::Play() {
  if (loop) {
    // Calling Play again changes nothing; Stop clears the flag.
    playing_ = true;
    return;
  }
  PlayOneShot(clip);
}

void RegisterBuiltinTypes(Registry& r) {
  r.Register<AudioSource>("AudioSource", [](TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
  });
  r.Register<Animator>("Animator", [](TypeBuilder<Animator>& t) {
    t.Field("controller", &Animator::controller).Field("speed", &Animator::speed);
  });
  r.Register<Camera>("Camera", [](TypeBuilder<Camera>& t) {
    t.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("depth", &Camera::depth);
  });
  r.Register<Light>("Light", [](TypeBuilder<Light>& t) {
    t.Field("color", &Light::color).Field("intensity", &Light::intensity);
  });
  r.Register<MeshRenderer>("MeshRenderer", [](TypeBuilder<MeshRenderer>& t) {
    t.Field("mesh", &MeshRenderer::mesh).Field("materials", &MeshRenderer::materials)
        .Field("castShadows", &MeshRenderer::castShadows);
  });
  RegisterTerrainTypes(r);
  RegisterUiTypes(r);
}

}  // namespace engine
