// Keeps the trolley and its load with the tractor: the scene lays tractor, trolley and loads out
// together, and the level controller then moves only the tractor to its start pose. Before the
// first frame the trolley is put back on the hitch behind it, and every load where the scene set
// it on the bed. The trolley's own Joint holds it to the tractor from then on.
#pragma once
#include <vector>

#include "platform/engine/component.h"

class TrolleyHitch : public engine::Component {
 public:
  // Configured.
  engine::GameObject* trolley = nullptr;
  std::vector<engine::GameObject*> loads;  // placed with the trolley, shown or not

  void Awake() override;
  void Start() override;

 private:
  struct Pose {
    engine::Vec3 position{0, 0, 0};
    engine::Quat rotation{1, 0, 0, 0};
  };
  static Pose Relative(const engine::Transform& base, const engine::Transform& t);
  static void Place(const engine::Transform& base, const Pose& offset, engine::GameObject& object);

  Pose behind_;               // the trolley, in the tractor's frame as laid out
  std::vector<Pose> onBed_;  // each load, in the trolley's frame as laid out
};
