// The player vehicle on flat ground: top speed, steering, braking and reversing, suspension,
// the active vehicle, and the inputs that reach it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/builtin.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/mobile_controls.h"
#include "platform/vehicle/pickup.h"
#include "platform/vehicle/vehicle_controller.h"
#include "test_engine.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using vehicle::VehicleController;
using vehicle::VehicleInput;

// Degrees from +z towards +x, so a right turn increases it. The result lies between -180 and 180
// and jumps at the ends, which matters when two headings are subtracted.
float Heading(const GameObject* o) {
  Vec3 f = o->transform.forward();
  return std::atan2(f.x, f.z) * 180 / engine::kPi;
}

// A pickup at rest on flat ground, facing +z. Tests drive it through SetBotInput, whose values are
// throttle, brake, steering and handbrake. An input stays in force until it is replaced.
class Driving : public testing::Test {
 protected:
  void SetUp() override {
    // The type is static, and some tests here change it without putting it back, so each test sets
    // its own start.
    vehicle::VehicleSettings::controllerType = vehicle::ControllerType::SteeringWheel;
    GameObject* ground = t.engine().CreateObject("Ground");
    // The box is 1 thick, so a centre at -0.5 puts its top at y 0. It reaches 1500 from the
    // middle, as far as 45 s at 120 km/h would take the vehicle.
    ground->transform.localPosition = {0, -0.5f, 0};
    ground->AddComponent<physics::BoxCollider>()->size = {3000, 1, 3000};
    truck = vehicle::CreatePickup(t.engine(), "Pickup", {0, 0.7f, 0});
    car = truck->GetComponent<VehicleController>();
    t.RunSeconds(1);  // settle on the springs
  }

  // Drives with INPUT until the speed reaches KMH (or SECONDS pass).
  void DriveUntil(const VehicleInput& input, float kmh, float seconds = 20) {
    car->SetBotInput(input);
    // A step is 0.02 s, so the default of 20 s allows about 1000 steps. Running out of time is not
    // reported, so a test that depends on the speed must check it afterwards.
    for (int i = 0; i < int(seconds / 0.02f) && car->speedKmh() < kmh; ++i) t.Run(1);
  }

  physics_test::TestEngine t;
  GameObject* truck = nullptr;
  VehicleController* car = nullptr;
};

TEST_F(Driving, RestsLevelOnItsWheels) {
  for (auto* w : car->wheels()) EXPECT_TRUE(w->isGrounded);
  // up().y is the cosine of the lean: 0.999 allows about 2.6 degrees.
  EXPECT_GT(truck->transform.up().y, 0.999f);
  EXPECT_LT(car->speedKmh(), 0.5f);
}

TEST_F(Driving, FullThrottleReachesItsTopSpeedStraightAndUpright) {
  car->SetBotInput({1, 0, 0, false});
  float atTen = 0;
  // 40 s at 50 steps a second.
  for (int i = 0; i < 40 * 50; ++i) {
    t.Run(1);
    if (i == 10 * 50) atTen = car->speedKmh();
    // Checked at every step, since a vehicle that tips and recovers would pass a check at the end.
    // 0.95 is a lean of about 18 degrees.
    ASSERT_GT(truck->transform.up().y, 0.95f) << "at step " << i;
  }
  EXPECT_GT(atTen, 80) << "a pickup, not a tractor";
  EXPECT_GE(car->speedKmh(), 80);
  EXPECT_LE(car->speedKmh(), 120);
  float held = car->speedKmh();
  t.RunSeconds(5);
  EXPECT_NEAR(car->speedKmh(), held, 1.5f) << "the top speed holds";
  EXPECT_NEAR(truck->transform.position().x, 0, 2) << "it runs straight";
  // speedKmh() carries no sign, so the direction of travel is checked here.
  EXPECT_GT(car->forwardSpeed(), 0);
}

// sign is 1 where the heading should grow, to the right, and -1 where it should shrink.
// Multiplying by it lets both sides share one limit.
struct TurnCase {
  const char* name;
  float steer;
  float sign;  // of the change of heading
};

class Turning : public Driving, public testing::WithParamInterface<TurnCase> {};

TEST_P(Turning, SteeringTurnsTowardsItsSideWithoutRollingOver) {
  DriveUntil({1, 0, 0, false}, 60);
  // Makes sure the turn is really entered at 60, as DriveUntil may have run out of time.
  ASSERT_GE(car->speedKmh(), 60);
  float start = Heading(truck);
  car->SetBotInput({0.6f, 0, GetParam().steer, false});
  float lowestUp = 1;
  float turned = 0, last = start;
  for (int i = 0; i < 4 * 50; ++i) {
    t.Run(1);
    float h = Heading(truck);
    float d = h - last;
    // Undoes the jump at 180: going from 179 to -179 gives -358, and adding 360 makes it the true
    // 2 degrees. Summing these small steps lets the total pass 180.
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    turned += d;
    last = h;
    lowestUp = std::min(lowestUp, truck->transform.up().y);
  }
  EXPECT_GT(turned * GetParam().sign, 60) << "degrees turned in 4 s at full lock";
  // The lowest value over the whole turn is used, so a brief tip counts too. 0.85 is a lean of
  // about 32 degrees.
  EXPECT_GT(lowestUp, 0.85f) << "leans, never tips";
  for (auto* w : car->wheels()) EXPECT_TRUE(w->isGrounded);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, Turning, testing::Values(TurnCase{"Right", 1, 1}, TurnCase{"Left", -1, -1}),
                         [](const testing::TestParamInfo<TurnCase>& p) { return std::string(p.param.name); });

// The brake input is set once and held: it first stops the vehicle, and then the same pedal drives
// it backwards.
TEST_F(Driving, BrakePedalStopsThenReverses) {
  DriveUntil({1, 0, 0, false}, 60);
  Vec3 braking = truck->transform.position();
  car->SetBotInput({0, 1, 0, false});
  int steps = 0;
  // The cap of 500 steps, 10 s, keeps brakes that never stop the vehicle from hanging the test.
  while (car->forwardSpeed() > 0.1f && steps < 500) {
    t.Run(1);
    ++steps;
  }
  // 60 km/h is 16.7 m/s, so stopping within 40 m takes an average slowing of about 3.5 m/s².
  EXPECT_LT(glm::distance(truck->transform.position(), braking), 40) << "stopping distance from 60 km/h";
  t.RunSeconds(8);
  EXPECT_LT(car->forwardSpeed(), 0) << "held at a standstill, the brake reverses";
  // The speed is unsigned, so it is compared with the reverse limit directly. The sign was checked
  // just above.
  EXPECT_NEAR(car->speedKmh(), car->reverseTopSpeed, 4);
  EXPECT_EQ(car->direction, -1);
  car->SetBotInput({1, 0, 0, false});
  t.RunSeconds(3);
  EXPECT_GT(car->forwardSpeed(), 0) << "the accelerator brakes, then drives forward";
}

TEST_F(Driving, ReleasedPedalsHoldItOnTheSpot) {
  DriveUntil({1, 0, 0, false}, 20);
  car->SetBotInput({0, 1, 0, false});
  while (car->forwardSpeed() > 0.3f) t.Run(1);
  // All pedals are let go while it still rolls forward slowly, before the held brake could turn
  // into reverse.
  car->SetBotInput({});
  // Gives the last of the motion a second to die out, so that the next 3 s measure only creeping.
  t.RunSeconds(1);
  Vec3 parked = truck->transform.position();
  t.RunSeconds(3);
  EXPECT_LT(glm::distance(truck->transform.position(), parked), 0.05f);
}

// requested is what the caller passes, applied what the front wheels must end up with.
struct SuspensionCase {
  const char* name;
  float requested;
  float applied;
};

class Suspension : public Driving, public testing::WithParamInterface<SuspensionCase> {};

// The limited value must reach both front wheels and the controller's own field, and the rear must
// keep what it had.
TEST_P(Suspension, FrontDistanceIsBoundedAndOnlyTheFrontChanges) {
  float rear = car->rearLeftWheel->suspensionDistance;
  car->SetFrontSuspensionDistances(GetParam().requested);
  EXPECT_FLOAT_EQ(car->frontLeftWheel->suspensionDistance, GetParam().applied);
  EXPECT_FLOAT_EQ(car->frontRightWheel->suspensionDistance, GetParam().applied);
  EXPECT_FLOAT_EQ(car->frontSuspensionDistance, GetParam().applied);
  EXPECT_FLOAT_EQ(car->rearLeftWheel->suspensionDistance, rear);
  // The body has to settle at its new height, and even at the limits each wheel must still touch
  // the ground.
  t.RunSeconds(2);
  for (auto* w : car->wheels()) EXPECT_TRUE(w->isGrounded);
}

// The limits come from the controller's constants, so the cases follow if those change. 0.3 lies
// between them and passes unaltered.
INSTANTIATE_TEST_SUITE_P(Vehicle, Suspension,
                         testing::Values(SuspensionCase{"Negative", -1, VehicleController::kMinSuspensionDistance},
                                         SuspensionCase{"Zero", 0, VehicleController::kMinSuspensionDistance},
                                         SuspensionCase{"BelowBound", 0.01f, VehicleController::kMinSuspensionDistance},
                                         SuspensionCase{"Within", 0.3f, 0.3f},
                                         SuspensionCase{"AboveBound", 5, VehicleController::kMaxSuspensionDistance}),
                         [](const testing::TestParamInfo<SuspensionCase>& p) { return std::string(p.param.name); });

TEST_F(Driving, LongerSuspensionRaisesTheBodyWhileDriving) {
  car->SetBotInput({0.5f, 0, 0, false});
  t.RunSeconds(2);
  // Read after 2 s of driving, so the comparison is between two moving states and not with the
  // vehicle at rest.
  float before = truck->transform.position().y;
  car->SetFrontSuspensionDistances(0.45f);
  car->SetRearSuspensionDistances(0.45f);
  t.RunSeconds(3);
  // Both axles are lengthened alike, so the body should rise by more than 8 cm and stay level.
  EXPECT_GT(truck->transform.position().y - before, 0.08f);
  EXPECT_GT(truck->transform.up().y, 0.99f);
}

TEST_F(Driving, TheLastEnabledVehicleIsTheActiveOne) {
  EXPECT_EQ(VehicleController::Active(t.engine()), car);
  // Placed 10 to the side so that the two bodies do not overlap.
  GameObject* second = vehicle::CreatePickup(t.engine(), "Second", {10, 0.7f, 0});
  EXPECT_EQ(VehicleController::Active(t.engine()), second->GetComponent<VehicleController>());
  // Disabling the active vehicle hands the role back to the one enabled before it, not to none.
  second->SetActive(false);
  EXPECT_EQ(VehicleController::Active(t.engine()), car);
  DriveUntil({1, 0, 0, false}, 30);
  EXPECT_FLOAT_EQ(vehicle::ActiveVehicleSpeed(t.engine()), car->speedKmh());
  truck->SetActive(false);
  EXPECT_EQ(VehicleController::Active(t.engine()), nullptr);
  // With no active vehicle the speed reads 0, so callers need no null check of their own.
  EXPECT_EQ(vehicle::ActiveVehicleSpeed(t.engine()), 0);
}

TEST_F(Driving, KeyboardDrivesWhateverTheControllerType) {
  // Tilt is chosen while no tilt is supplied, so the motion can come only from the keys.
  vehicle::VehicleSettings::controllerType = vehicle::ControllerType::Tilt;
  t.engine().input.SetKey(engine::keys::kW, true);
  t.engine().input.SetKey(engine::keys::kRight, true);
  float start = Heading(truck);
  t.RunSeconds(3);
  // forwardSpeed() is in metres per second, and 3.6 turns it into km/h. Being signed, it also
  // rules out reversing.
  EXPECT_GT(car->forwardSpeed() * 3.6f, 20);
  EXPECT_GT(Heading(truck) - start, 10);
  t.engine().input.SetKey(engine::keys::kW, false);
  t.engine().input.SetKey(engine::keys::kRight, false);
}

TEST_F(Driving, TouchButtonsDriveThroughTheOnScreenControls) {
  auto* controls = t.engine().CreateObject("Controls")->AddComponent<vehicle::MobileControls>();
  // The vehicle reads touches only through this link. No bot input is set, so the on-screen
  // controls are what drives it.
  car->mobileControls = controls;
  vehicle::VehicleSettings::controllerType = vehicle::ControllerType::TouchButtons;
  // The controls need a step to lay themselves out before the loop reads their rects.
  t.Run(1);
  float start = Heading(truck);
  for (int i = 0; i < 150; ++i) {
    // Two fingers hold the accelerator and the right button for 150 steps, which is 3 s.
    t.engine().input.touches = {{0, controls->control(vehicle::ControlId::Gas).rect.center(), {0, 0}, engine::TouchPhase::Stationary},
                                {1, controls->control(vehicle::ControlId::SteerRight).rect.center(), {0, 0}, engine::TouchPhase::Stationary}};
    t.Run(1);
  }
  EXPECT_GT(car->forwardSpeed() * 3.6f, 20);
  EXPECT_GT(Heading(truck) - start, 10);
}

TEST_F(Driving, ChaseCameraSwingsBehindAndLooksAtTheVehicle) {
  GameObject* cameraObject = t.engine().CreateObject("DromoCamera");
  cameraObject->AddComponent<engine::Camera>();
  auto* chase = cameraObject->AddComponent<vehicle::ChaseCamera>();
  // The camera's place at rest: distance behind the vehicle and height above it. It is worked out
  // again on each call, as the vehicle keeps moving.
  auto behind = [&] {
    return truck->transform.position() - truck->transform.forward() * chase->distance + Vec3(0, chase->height, 0);
  };
  car->SetBotInput({0.5f, 0, 0.5f, false});
  t.RunSeconds(3);
  // A lower limit: in a turn the camera must trail its resting place, and one fixed rigidly to the
  // vehicle would fail.
  EXPECT_GT(glm::distance(cameraObject->transform.position(), behind()), 0.3f) << "swings after the turn, not with it";
  car->SetBotInput({0.5f, 0, 0, false});
  t.RunSeconds(4);
  EXPECT_LT(glm::distance(cameraObject->transform.position(), behind()), 0.3f);
  Vec3 look = glm::normalize(truck->transform.position() + Vec3(0, chase->lookHeight, 0) - cameraObject->transform.position());
  // Both vectors have length 1, so the dot product is the cosine of the aiming error: 0.999 is
  // about 2.6 degrees.
  EXPECT_GT(glm::dot(cameraObject->transform.forward(), look), 0.999f);
  EXPECT_GT(cameraObject->GetComponent<engine::Camera>()->fieldOfView, chase->baseFieldOfView) << "wider with speed";
}

}  // namespace

namespace {

// Angle in degrees between the camera's forward and the direction to POINT.
float OffAxis(const GameObject* camera, Vec3 point) {
  Vec3 to = glm::normalize(point - camera->transform.position());
  // Rounding can push the dot product slightly past 1, where acos gives NaN, so it is clamped
  // first.
  return std::acos(std::clamp(glm::dot(to, camera->transform.forward()), -1.0f, 1.0f)) * 180 / 3.14159265f;
}

// The level scene's chase camera values.
vehicle::ChaseCamera* SceneChaseCamera(physics_test::TestEngine& t) {
  // The values are set before any step runs, so the camera follows with them from the start. The
  // caller reaches the camera object through the returned component.
  GameObject* cameraObject = t.engine().CreateObject("DromoCamera");
  cameraObject->AddComponent<engine::Camera>();
  auto* chase = cameraObject->AddComponent<vehicle::ChaseCamera>();
  chase->distance = 7.5f;
  chase->height = 3;
  chase->lookHeight = 1.6f;
  chase->followDamping = 9;
  chase->rotationDamping = 6;
  return chase;
}

TEST_F(Driving, ChaseCameraIsBackBehindTheVehicleWithinASecondOfATurn) {
  vehicle::ChaseCamera* chase = SceneChaseCamera(t);
  GameObject* cameraObject = chase->gameObject();
  car->SetBotInput({0.6f, 0, 0.8f, false});
  t.RunSeconds(4);
  auto sideOn = [&] {  // degrees between "camera to vehicle" and the vehicle's heading, on the ground
    Vec3 to = truck->transform.position() - cameraObject->transform.position();
    Vec3 f = truck->transform.forward();
    // The remainder brings the difference into the range of -180 to 180 degrees, so headings of
    // 175 and -175 count as 10 apart and not 350.
    return std::abs(std::remainder(std::atan2(to.x, to.z) - std::atan2(f.x, f.z), 2 * 3.14159265f)) * 180 / 3.14159265f;
  };
  EXPECT_LT(sideOn(), 20) << "even in the turn the vehicle is seen mostly from behind";
  car->SetBotInput({0.6f, 0, 0, false});
  t.RunSeconds(1);
  // Much stricter than during the turn: a single second of straight driving must bring the camera
  // round from up to 20 degrees to under 4.
  EXPECT_LT(sideOn(), 4) << "settled behind a second after the turn";
}

TEST_F(Driving, ChaseCameraKeepsATowedCarInViewAndIgnoresOneAhead) {
  vehicle::ChaseCamera* chase = SceneChaseCamera(t);
  GameObject* cameraObject = chase->gameObject();
  // Read once before driving, so the limits below do not move when the view widens with speed.
  const float halfView = cameraObject->GetComponent<engine::Camera>()->fieldOfView / 2;
  GameObject* towed = t.engine().CreateObject("TowCar");
  // As a child of the vehicle it keeps its place relative to it, so no towing physics is needed.
  // Positive z is ahead, negative behind.
  towed->SetParent(truck);
  towed->transform.localPosition = {0, 0, 6.9f};
  // The list holds a pointer to the transform, so the car must exist for as long as the camera
  // follows it.
  chase->trailers = {&towed->transform};
  car->SetBotInput({0.5f, 0, 0, false});
  t.RunSeconds(1);
  EXPECT_EQ(chase->FramedTrailer(), nullptr) << "a car ahead of the vehicle is not in tow";

  towed->transform.localPosition = {0, 0, -6.9f};
  t.RunSeconds(2);
  ASSERT_EQ(chase->FramedTrailer(), &towed->transform);
  Vec3 back = -truck->transform.forward();
  // The rear point is 6.9 + 2.3 = 9.2 behind the vehicle, further than the camera's own distance
  // of 7.5. The camera must therefore move back to see it.
  Vec3 towedRear = towed->transform.position() + back * 2.3f;
  // -back points forwards, so a positive result means that the rear lies ahead of the camera, here
  // by at least 1.5.
  EXPECT_GT(glm::dot(towedRear - cameraObject->transform.position(), -back), 1.5f) << "the camera is behind the towed car";
  EXPECT_LT(OffAxis(cameraObject, towedRear), halfView * 0.9f) << "the towed car's rear is on screen";
  EXPECT_LT(OffAxis(cameraObject, truck->transform.position() + Vec3(0, 1.8f, 0)), halfView * 0.9f) << "and the vehicle's cab";

  // The car stays in the trailers list, so this shows that the camera checks whether it is active.
  towed->SetActive(false);
  t.RunSeconds(2);
  EXPECT_EQ(chase->FramedTrailer(), nullptr) << "a hidden car is not framed";
  Vec3 behind = truck->transform.position() - truck->transform.forward() * chase->distance + Vec3(0, chase->height, 0);
  EXPECT_LT(glm::distance(cameraObject->transform.position(), behind), 0.5f) << "back to its own distance";
}

}  // namespace
