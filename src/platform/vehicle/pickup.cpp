/*
 * Builds a drivable truck as a root object with child colliders and wheel mounts, then adds the
 * controller to the root and returns it. The controller is given no wheel pointers: it sorts the
 * mounts by position, so their offsets, not their names, decide which wheel steers or drives.
 */
#include "platform/vehicle/pickup.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vehicle {

engine::GameObject* CreatePickup(engine::Engine& engine, std::string name, engine::Vec3 position,
                                 engine::GameObject* parent) {
  engine::GameObject* root = engine.CreateObject(std::move(name), parent);
  root->tag = "Player";
  root->transform.SetPosition(position);
  auto* body = root->AddComponent<physics::Rigidbody>();
  body->mass = 1600;
  // TuneAxle reads this z: with axles at 1.55 and -1.55, 0.1 puts 1.65 / 3.1 = 53% of the weight
  // on the front springs.
  body->centerOfMass = {0, 0.05f, 0.1f};
  body->angularDrag = 0.1f;

  auto box = [&](const char* part, engine::Vec3 center, engine::Vec3 size) {
    engine::GameObject* o = engine.CreateObject(part, root);
    auto* c = o->AddComponent<physics::BoxCollider>();
    c->center = center;
    c->size = size;
  };
  box("Chassis", {0, 0.3f, 0}, {1.9f, 0.8f, 5.0f});
  box("Cab", {0, 1.05f, 0.4f}, {1.8f, 0.7f, 2.0f});

  const struct {
    const char* name;
    engine::Vec3 mount;
  } wheels[] = {{"WheelFL", {-0.82f, 0, 1.55f}},
                {"WheelFR", {0.82f, 0, 1.55f}},
                {"WheelRL", {-0.82f, 0, -1.55f}},
                {"WheelRR", {0.82f, 0, -1.55f}}};
  for (const auto& w : wheels) {
    engine::GameObject* o = engine.CreateObject(w.name, root);
    o->transform.localPosition = w.mount;
    auto* wheel = o->AddComponent<physics::WheelCollider>();
    wheel->radius = 0.42f;
  }
  root->AddComponent<VehicleController>();
  return root;
}

}  // namespace vehicle
