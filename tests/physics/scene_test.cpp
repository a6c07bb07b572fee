// The physics and vehicle components as a scene file configures them.
#include <gtest/gtest.h>

#include "platform/engine/builtin.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_types.h"
#include "test_engine.h"

namespace {

// Runs a level written as JSON text through the engine and checks what the components make of it.
// The component types are registered first, so that the names in the text resolve, and three
// seconds of frames let everything come to rest before the checks. The terrain spans -50 to 50 in
// x and z, and its one hill, at local (80, 80) with radius 10, stands around world (30, 30), so
// ball and truck rest on flat ground at height 0.
const char* kLevel = R"({"objects": [
  {"name": "Terrain", "position": [-50, 0, -50],
   "components": [{"type": "TerrainCollider", "size": [100, 100], "resolution": 33, "hills": [[80, 80, 10, 2]]}]},
  {"name": "Zone", "tag": "CheckPoints", "position": [0, 1, 0],
   "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4]}]},
  {"name": "Ball", "position": [0, 4, 0],
   "components": [{"type": "Rigidbody", "mass": 2}, {"type": "SphereCollider", "radius": 0.5}]},
  {"name": "Truck", "position": [20, 0.7, 0],
   "components": [{"type": "Rigidbody", "mass": 1500, "centerOfMass": [0, 0, 0.1]},
                  {"type": "VehicleController", "frontLeftWheel": "/Truck/FL", "frontRightWheel": "/Truck/FR",
                   "rearLeftWheel": "/Truck/RL", "rearRightWheel": "/Truck/RR", "frontSuspensionDistance": 0,
                   "drivetrain": "RearWheels"}],
   "children": [
     {"name": "Body", "components": [{"type": "BoxCollider", "center": [0, 0.4, 0], "size": [1.8, 0.8, 4.6]}]},
     {"name": "FL", "position": [-0.8, 0, 1.5], "components": [{"type": "WheelCollider", "radius": 0.4}]},
     {"name": "FR", "position": [0.8, 0, 1.5], "components": [{"type": "WheelCollider", "radius": 0.4}]},
     {"name": "RL", "position": [-0.8, 0, -1.5], "components": [{"type": "WheelCollider", "radius": 0.4}]},
     {"name": "RR", "position": [0.8, 0, -1.5], "components": [{"type": "WheelCollider", "radius": 0.4}]}]},
  {"name": "DromoCamera", "components": [{"type": "Camera"}, {"type": "ChaseCamera", "distance": 9}]}
]})";

TEST(Scene, ALevelFileBuildsBodiesTriggersAndTheVehicle) {
  engine::RegisterBuiltinTypes(engine::Registry::Get());
  physics::RegisterPhysicsTypes(engine::Registry::Get());
  vehicle::RegisterVehicleTypes(engine::Registry::Get());
  physics_test::TestEngine t(kLevel);
  ASSERT_TRUE(t.engine().LoadSceneNow("Level"));
  // Long enough for the ball to drop from y = 4 and the truck to settle: 150 frames of 0.02 s.
  t.RunSeconds(3);

  engine::GameObject* ball = t.engine().Find("Ball");
  // On ground at height 0 the centre rests one radius up, at 0.5, inside the zone's box from y = 0
  // to y = 2.
  EXPECT_NEAR(ball->transform.position().y, 0.5f, 0.03f);
  EXPECT_TRUE(t.engine().contacts.Inside(*ball, *t.engine().Find("Zone")));

  auto* car = t.engine().Find("Truck")->GetComponent<vehicle::VehicleController>();
  EXPECT_EQ(vehicle::VehicleController::Active(t.engine()), car);
  EXPECT_EQ(car->drivetrain, vehicle::Drivetrain::RearWheels);
  // The scene asks for a front suspension distance of 0; the wheel gets the controller's minimum
  // instead.
  EXPECT_FLOAT_EQ(car->frontLeftWheel->suspensionDistance, vehicle::VehicleController::kMinSuspensionDistance);
  for (auto* w : car->wheels()) EXPECT_TRUE(w->isGrounded);
  EXPECT_EQ(car->wheels().size(), 4u);

  engine::GameObject* camera = t.engine().Find("DromoCamera");
  // The configured 9 is the horizontal part, so the straight line to the truck is the hypotenuse
  // with the camera's height.
  EXPECT_NEAR(glm::distance(camera->transform.position(), car->transform()->position()),
              std::hypot(9.0f, camera->GetComponent<vehicle::ChaseCamera>()->height), 0.2f);
}

}  // namespace
