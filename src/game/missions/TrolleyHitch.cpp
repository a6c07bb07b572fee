/*
 * Measures the trolley against the tractor and each load against the trolley, then rebuilds the
 * group from those offsets. Awake has to measure before the tractor is moved. Start places the
 * trolley first, because the loads are placed from its new pose.
 */
#include "game/missions/TrolleyHitch.h"

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"

TrolleyHitch::Pose TrolleyHitch::Relative(const engine::Transform& base, const engine::Transform& t) {
  // Undoing the base's rotation expresses the offset in the base's own axes, so Place can turn it
  // with the base.
  engine::Quat inv = glm::inverse(base.rotation());
  return {inv * (t.position() - base.position()), inv * t.rotation()};
}

void TrolleyHitch::Place(const engine::Transform& base, const Pose& offset, engine::GameObject& object) {
  object.transform.SetPosition(base.position() + base.rotation() * offset.position);
  object.transform.SetRotation(base.rotation() * offset.rotation);
  if (auto* body = object.GetComponent<physics::Rigidbody>()) {
    body->velocity = {0, 0, 0};
    body->angularVelocity = {0, 0, 0};
  }
}

// Before any component's Start, so before the level controller moves the tractor.
void TrolleyHitch::Awake() {
  if (!trolley) return;
  behind_ = Relative(*transform(), trolley->transform);
  onBed_.clear();
  // A null load still gets an entry, which keeps onBed_ and loads on the same indices.
  for (engine::GameObject* load : loads) onBed_.push_back(load ? Relative(trolley->transform, load->transform) : Pose{});
}

void TrolleyHitch::Start() {
  if (!trolley) return;
  Place(*transform(), behind_, *trolley);
  for (size_t k = 0; k < loads.size() && k < onBed_.size(); ++k)
    if (loads[k]) Place(trolley->transform, onBed_[k], *loads[k]);
}
