/*
 * Start reads the stored time and weather once, sets the sun from a four-row table, then dims it
 * for rain or clouds and switches the rain object. While that object is active, Update lowers its
 * children each frame and recycles them round the camera through PlaceDrop.
 */
#include "game/missions/DayAndWeather.h"

#include "game/shell/Keys.h"
#include "platform/engine/engine.h"

namespace {

struct SunSetting {
  engine::Vec3 euler;
  engine::Vec4 color;
  float intensity;
};

// Morning, noon, evening and night.
constexpr SunSetting kTimes[] = {
    {{22, -70, 0}, {1, 0.86f, 0.7f, 1}, 1.0f},
    {{60, -30, 0}, {1, 0.97f, 0.92f, 1}, 1.15f},
    {{14, 110, 0}, {1, 0.62f, 0.38f, 1}, 1.0f},
    {{35, 160, 0}, {0.5f, 0.58f, 0.95f, 1}, 0.22f},
};

// Picks the enabled camera with the greatest depth; on a tie the first one found stays. Null when
// none is enabled.
const engine::Camera* ViewCamera(const engine::Engine& e) {
  const engine::Camera* best = nullptr;
  for (engine::Component* c : e.AllComponents())
    if (auto* cam = dynamic_cast<const engine::Camera*>(c); cam && cam->isActiveAndEnabled() && (!best || cam->depth > best->depth))
      best = cam;
  return best;
}

}  // namespace

void DayAndWeather::Start() {
  auto& prefs = engine().prefs();
  time = prefs.GetInt(Keys::Time);
  weather = prefs.GetInt(Keys::Weather);
  if (Sun && time >= 0 && time < 4) {
    const SunSetting& s = kTimes[time];
    Sun->transform()->SetEulerAngles(s.euler);
    Sun->color = s.color;
    Sun->intensity = s.intensity;
  }
  if (Sun && (weather == 1 || weather == 2)) {
    // Clouds dim the sun and wash out its colour; rain more so.
    float dim = weather == 1 ? 0.55f : 0.75f;
    // Noon in rain gives 1.15 * 0.55, about 0.63. With an unknown time the scene's own intensity
    // is scaled instead.
    Sun->intensity *= dim;
    Sun->color = glm::mix(Sun->color, engine::Vec4(0.75f, 0.78f, 0.82f, 1), weather == 1 ? 0.6f : 0.4f);
  }
  bool raining = weather == 1;
  if (Rain) {
    Rain->SetActive(raining);
    if (raining) {
      engine::Vec3 around = transform()->position();
      if (const engine::Camera* cam = ViewCamera(engine())) around = cam->transform()->position();
      // The first placement fills the whole height, so the rain does not begin as one sheet from
      // above.
      for (size_t i = 0; i < Rain->childCount(); ++i) PlaceDrop(Rain->child(i)->transform, around, true);
    }
  }
}

void DayAndWeather::Update() {
  if (!Rain || !Rain->activeInHierarchy()) return;
  const engine::Camera* cam = ViewCamera(engine());
  if (!cam) return;
  engine::Vec3 around = cam->transform()->position();
  float fall = dropSpeed * engine().time.deltaTime();
  for (size_t i = 0; i < Rain->childCount(); ++i) {
    engine::Transform& drop = Rain->child(i)->transform;
    engine::Vec3 p = drop.position();
    p.y -= fall;
    drop.SetPosition(p);
    engine::Vec3 d = p - around;
    // A drop that fell past the camera, or that the camera left behind, starts again above it.
    if (d.y < -rainHeight * 0.5f || d.x * d.x + d.z * d.z > rainRadius * rainRadius) PlaceDrop(drop, around, false);
  }
}

void DayAndWeather::PlaceDrop(engine::Transform& drop, engine::Vec3 around, bool anywhere) {
  auto& rnd = engine().random;
  // The 0.7 keeps the square's corners inside the recycling circle: 18 * 0.7 = 12.6 each way, 17.8
  // at a corner. Without it a new drop could be out of range at once.
  float x = rnd.Range(-rainRadius, rainRadius) * 0.7f, z = rnd.Range(-rainRadius, rainRadius) * 0.7f;
  float y = anywhere ? rnd.Range(-rainHeight * 0.5f, rainHeight) : rnd.Range(rainHeight * 0.6f, rainHeight);
  drop.SetPosition(around + engine::Vec3(x, y, z));
}
