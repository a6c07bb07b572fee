// Tows the level's car once GamePlay's hitch sequence has ended: a tow bar between a hitch point
// on the vehicle and a hook on the car, and the vehicle released from the parking-zone freeze.
//
// The bar keeps the distance the two points had when it coupled: a stiff spring-damper along the
// bar acts on both bodies at those points, so the car follows like a trailer (it swings freely
// about both ends).
#pragma once
#include "platform/engine/component.h"

namespace physics {
class Rigidbody;
}

class GamePlay;

class TowHitch : public engine::Component {
 public:
  // Configured.
  engine::Vec3 hitchPoint{0, 0.45f, -2.75f};  // on the vehicle, in its own space
  engine::Vec3 carHook{0, 0.4f, 2.15f};       // on the tow car, in its own space
  float stiffness = 60000;                    // newtons per metre the bar is stretched or squeezed
  float damping = 9000;                       // newton-seconds per metre per second along the bar

  // Run-time state.
  engine::GameObject* car = nullptr;  // the coupled car
  bool coupled = false;
  float barLength = 0;

  void Start() override;
  void FixedUpdate() override;

  // Couples CAR now and releases the vehicle (called when the hitch sequence has ended).
  void Couple(engine::GameObject& towed);
  // The force the bar puts on the vehicle now (world newtons); zero when not coupled.
  engine::Vec3 BarForce() const;

 private:
  GamePlay* gamePlay_ = nullptr;
  physics::Rigidbody* body_ = nullptr;
  physics::Rigidbody* carBody_ = nullptr;
};
