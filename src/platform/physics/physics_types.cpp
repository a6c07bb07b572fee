/*
 * Describes each physics component to the registry under a text name, tying member names to member
 * pointers. Settings are entered with Field; values that change as the simulation runs, whether
 * read by the world or written by it, are entered with State. The strings stand apart from the C++
 * names, so renaming a member leaves its registered name as it was, and a new member is unknown to
 * the registry until it is added here.
 */
#include "platform/physics/physics_types.h"

#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"

namespace physics {

using engine::TypeBuilder;

void RegisterPhysicsTypes(engine::Registry& r) {
  // The velocities are State although gameplay code may set them too: the world writes them back
  // after each step. The pending forces are private to the world and not registered.
  r.Register<Rigidbody>("Rigidbody", [](TypeBuilder<Rigidbody>& t) {
    t.Field("mass", &Rigidbody::mass)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("constraints", &Rigidbody::constraints)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("centerOfMass", &Rigidbody::centerOfMass)
        .State("velocity", &Rigidbody::velocity)
        .State("angularVelocity", &Rigidbody::angularVelocity)
        .State("sleeping", &Rigidbody::sleeping)
        .Op("WakeUp", &Rigidbody::WakeUp);
  });
  // Holds what the solid shapes share. It is registered ahead of the five shape types that name it
  // as their base, so each of those lists only its own members.
  r.Register<Collider>("Collider", [](TypeBuilder<Collider>& t) {
    t.Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::center)
        .Field("friction", &Collider::friction)
        .Field("bounciness", &Collider::bounciness);
  });
  r.Register<BoxCollider>("BoxCollider", [](TypeBuilder<BoxCollider>& t) { t.Field("size", &BoxCollider::size); },
                          "Collider");
  r.Register<SphereCollider>(
      "SphereCollider", [](TypeBuilder<SphereCollider>& t) { t.Field("radius", &SphereCollider::radius); }, "Collider");
  r.Register<CapsuleCollider>(
      "CapsuleCollider",
      [](TypeBuilder<CapsuleCollider>& t) {
        t.Field("radius", &CapsuleCollider::radius)
            .Field("height", &CapsuleCollider::height)
            .Field("direction", &CapsuleCollider::direction);
      },
      "Collider");
  r.Register<MeshCollider>(
      "MeshCollider",
      [](TypeBuilder<MeshCollider>& t) {
        t.Field("mesh", &MeshCollider::mesh)
            .Field("vertices", &MeshCollider::vertices)
            .Field("triangles", &MeshCollider::triangles);
      },
      "Collider");
  r.Register<TerrainCollider>(
      "TerrainCollider",
      [](TypeBuilder<TerrainCollider>& t) {
        t.Field("size", &TerrainCollider::size)
            .Field("resolution", &TerrainCollider::resolution)
            .Field("heights", &TerrainCollider::heights)
            .Field("hills", &TerrainCollider::hills);
      },
      "Collider");
  r.Register<Joint>("Joint", [](TypeBuilder<Joint>& t) {
    t.Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor)
        .Field("connectedAnchor", &Joint::connectedAnchor)
        .Field("enableCollision", &Joint::enableCollision)
        .Field("breakForce", &Joint::breakForce)
        .State("connected", &Joint::connected)
        .State("broken", &Joint::broken);
  });
  // Registered without Collider as its base, so it has no isTrigger, center, friction or
  // bounciness here. Steering, motor and brake are State as well, being driving inputs that change
  // from step to step.
  r.Register<WheelCollider>("WheelCollider", [](TypeBuilder<WheelCollider>& t) {
    t.Field("radius", &WheelCollider::radius)
        .Field("suspensionDistance", &WheelCollider::suspensionDistance)
        .Field("suspensionSpring", &WheelCollider::suspensionSpring)
        .Field("suspensionDamper", &WheelCollider::suspensionDamper)
        .Field("grip", &WheelCollider::grip)
        .Field("rollInfluence", &WheelCollider::rollInfluence)
        .State("steerAngle", &WheelCollider::steerAngle)
        .State("motorTorque", &WheelCollider::motorTorque)
        .State("brakeTorque", &WheelCollider::brakeTorque)
        .State("isGrounded", &WheelCollider::isGrounded)
        .State("groundObject", &WheelCollider::groundObject)
        .State("suspensionLength", &WheelCollider::suspensionLength)
        .State("rpm", &WheelCollider::rpm);
  });
}

}  // namespace physics
