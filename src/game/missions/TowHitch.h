// Tows the level's car once GamePlay's hitch sequence has ended: a ball joint between a hitch
// point on the vehicle and a bar fixed to the car's hook, and the vehicle released from the
// parking-zone freeze.
//
// The bar is rigid on the car and reaches from its hook to the ball at the vehicle's hitch point,
// where it coupled; the car swings about the ball and rolls on its own wheels, like a towed car
// on an A-frame.
#pragma once
#include "platform/engine/component.h"

namespace physics {
class Joint;
class Rigidbody;
}  // namespace physics

class GamePlay;

class TowHitch : public engine::Component {
 public:
  // Configured.
  engine::Vec3 hitchPoint{0, 0.45f, -2.75f};  // the ball on the vehicle, in its own space
  engine::Vec3 carHook{0, 0.4f, 2.15f};       // where the bar is fixed on the tow car, in its own space

  // Run-time state.
  engine::GameObject* car = nullptr;  // the coupled car
  bool coupled = false;
  float barLength = 0;  // from the car's hook to the hitch point, as coupled

  void Start() override;
  void FixedUpdate() override;

  // Couples TOWED now and releases the vehicle (called when the hitch sequence has ended).
  void Couple(engine::GameObject& towed);
  // The joint on the coupled car, or nullptr.
  physics::Joint* joint() const { return joint_; }

 private:
  GamePlay* gamePlay_ = nullptr;
  physics::Rigidbody* body_ = nullptr;
  physics::Joint* joint_ = nullptr;
};
