// The on-foot segment with physics: the driver walks to the goal by keys or a dragged touch,
// the goal trigger pins the walker and hands the controls to the vehicle.
#include <cmath>
#include <fstream>

#include "game/missions/OnFootWalker.h"
#include "game/missions/ThirdScript.h"
#include "mission_fixture.h"

namespace missions_test {
namespace {

// Runs the on-foot segment with real physics on a small scene: a driver at the origin, a goal
// trigger at z 12 and a waiting car beside it. SetUp installs the physics world, loads the scene
// and runs a few frames before looking up the walker, the ThirdScript and the vehicle controller.
// Tests feed keys or touches into the engine's input and let frames move the body. Reaching the
// trigger ends the walk, swaps the joystick for the driving buttons and gives control to the car.
constexpr const char* kScene = R"({"objects": [
 {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
 {"name": "Cylinder", "position": [0, 1, 12]},
 {"name": "Goal", "tag": "ThirdCheck", "position": [0, 1, 12], "components": [{"type": "BoxCollider", "isTrigger": true, "size": [3, 3, 3]}]},
 {"name": "Car", "position": [3, 1, 12], "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "VehicleController"}]},
 {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
   {"name": "JoyStick", "components": [{"type": "RectTransform"}], "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]},
   {"name": "Gas", "active": false}, {"name": "Brake", "active": false}, {"name": "Hand", "active": false}]},
 {"name": "DriveCamera", "active": false},
 {"name": "Driver", "position": [0, 1, 0], "components": [
   {"type": "Rigidbody", "mass": 80, "constraints": 112},
   {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8},
   {"type": "ThirdScript", "Buton1": "/Canvas/Gas", "Buton2": "/Canvas/Brake", "ButonHand": "/Canvas/Hand",
    "CameraOn": "/DriveCamera", "JoyStick": "/Canvas/JoyStick", "arrow": "/Driver/Arrow"},
   {"type": "OnFootWalker", "knob": "/Canvas/JoyStick/Knob", "vehicle": "/Car", "figure": "/Driver/Figure"}],
  "children": [{"name": "Arrow", "position": [0, 2, 0]}, {"name": "Figure"}]}
]})";

class OnFoot : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEverything();
    dir_ = std::filesystem::temp_directory_path() / ("hb-onfoot-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "assets" / "scenes");
    std::ofstream(dir_ / "assets" / "scenes" / "build.json") << R"({"scenes":[{"name":"Walk","file":"walk.json"}]})";
    std::ofstream(dir_ / "assets" / "scenes" / "walk.json") << kScene;
    eng = std::make_unique<engine::Engine>(engine::Engine::Options{dir_ / "assets", dir_ / "data"});
    // The world is installed before the load, so it is already there when the scene's bodies and
    // colliders are created.
    world = physics::World::Install(*eng);
    ASSERT_TRUE(eng->LoadSceneNow(0));
    Frames(5);
    walker = eng->FindFirst<OnFootWalker>();
    third = eng->FindFirst<ThirdScript>();
    car = eng->FindFirst<vehicle::VehicleController>();
  }
  void TearDown() override {
    world.reset();
    eng.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) eng->RunFrame(0.02);
  }
  // Runs frames until the walker is aboard, at most S seconds; the seconds it took.
  double WalkUntilAboard(double s) {
    // Fifty frames of 0.02 s make a second, so 10 s allows 500 frames.
    for (int k = 0; k < int(s * 50); ++k) {
      eng->RunFrame(0.02);
      // Boarding in the very first frame would return 0, which the caller's check for more than 0
      // rejects just like the -1 for never arriving.
      if (walker->aboard) return k * 0.02;
    }
    return -1;
  }
  engine::GameObject* At(const char* path) { return eng->FindPath(path); }

  // Declared before world, so that even without TearDown the world would be destroyed first and
  // the engine after it.
  std::unique_ptr<engine::Engine> eng;
  std::unique_ptr<physics::World> world;
  OnFootWalker* walker = nullptr;
  ThirdScript* third = nullptr;
  vehicle::VehicleController* car = nullptr;

 private:
  std::filesystem::path dir_;
};

TEST_F(OnFoot, TheArrowPointsAtTheCylinderAndTheVehicleWaits) {
  // The ASSERT guards the next line, which follows the pointer.
  ASSERT_NE(third->target, nullptr);
  EXPECT_EQ(third->target->gameObject()->name, "Cylinder");
  engine::Vec3 to = At("/Cylinder")->transform.position() - At("/Driver/Arrow")->transform.position();
  // Both vectors have length 1, so the dot product is the cosine of the angle between them; 0.999
  // allows about 2.5 degrees.
  EXPECT_GT(glm::dot(At("/Driver/Arrow")->transform.forward(), glm::normalize(to)), 0.999f);
  EXPECT_FALSE(car->canControl);
  Frames(50);
  // The capsule is 1.8 tall around y 1 and the ground's top is at y 0, so it may first drop about
  // 0.1; the 0.2 leaves room for that but not for walking.
  EXPECT_LT(glm::length(At("/Driver")->transform.position() - engine::Vec3(0, 1, 0)), 0.2f) << "no input, no walking";
}

TEST_F(OnFoot, WalkingToTheGoalByKeysHandsTheControlsToTheVehicle) {
  eng->input.SetKey(engine::keys::kW, true);
  double took = WalkUntilAboard(10);
  eng->input.SetKey(engine::keys::kW, false);
  ASSERT_GT(took, 0) << "the walker never reached the goal; it is at z " << At("/Driver")->transform.position().z;
  // The trigger is 3 deep and centred at z 12, so its near face is at 10.5 and the walker arrives
  // before covering the full 12. The extra second allows for getting up to speed.
  EXPECT_LT(took, 12 / walker->speed + 1);
  EXPECT_FALSE(third->flag);
  EXPECT_EQ(At("/Goal"), nullptr) << "the goal volume is gone";
  EXPECT_FALSE(At("/Driver/Arrow")->activeSelf());
  for (const char* shown : {"/Canvas/Gas", "/Canvas/Brake", "/Canvas/Hand", "/DriveCamera"}) EXPECT_TRUE(At(shown)->activeSelf()) << shown;
  EXPECT_FALSE(At("/Canvas/JoyStick")->activeSelf());
  auto* body = At("/Driver")->GetComponent<physics::Rigidbody>();
  EXPECT_TRUE(body->frozen());
  // The body is held by freezing it, not by making it kinematic; the two are checked separately
  // because either would stop the walk.
  EXPECT_FALSE(body->isKinematic);
  EXPECT_FALSE(At("/Driver/Figure")->activeSelf());
  EXPECT_TRUE(car->canControl);
  // Keys now drive the vehicle, not the walker.
  engine::Vec3 at = At("/Driver")->transform.position();
  eng->input.SetKey(engine::keys::kA, true);
  Frames(50);
  EXPECT_LT(glm::length(At("/Driver")->transform.position() - at), 0.01f);
}

// Full tilt is reached at 90 pixels, so a drag of 45 gives 0.5. Longer drags are cut to length 1
// without changing direction: -300 gives -1, and (90, 90), about 127 long, gives 0.7071 on each
// axis.
TEST_F(OnFoot, ADraggedTouchSteersTheWalkAndItsKnob) {
  struct Case {
    engine::Vec2 drag;  // pixels from where the touch began
    engine::Vec2 stick;
  };
  for (const Case& c : {Case{{0, 45}, {0, 0.5f}}, Case{{-300, 0}, {-1, 0}}, Case{{90, 90}, {0.7071f, 0.7071f}}}) {
    SCOPED_TRACE(std::to_string(c.drag.x) + " " + std::to_string(c.drag.y));
    // The touch needs a frame of its own in the Began phase, because that position becomes the
    // origin from which the drag is measured.
    eng->input.touches = {{7, {200, 200}, {0, 0}, engine::TouchPhase::Began}};
    Frames(1);
    eng->input.touches = {{7, engine::Vec2(200, 200) + c.drag, c.drag, engine::TouchPhase::Moved}};
    Frames(1);
    EXPECT_NEAR(walker->stick.x, c.stick.x, 1e-3);
    EXPECT_NEAR(walker->stick.y, c.stick.y, 1e-3);
    auto* knob = At("/Canvas/JoyStick/Knob")->GetComponent<engine::RectTransform>();
    // The knob shows the limited stick value, not the raw drag, so at -300 pixels it sits one
    // knobTravel to the left.
    EXPECT_NEAR(knob->anchoredPosition.x, c.stick.x * walker->knobTravel, 1e-2);
    // The finger lifts at the dragged position, so the stick has to centre because the touch
    // ended, not because it moved back.
    eng->input.touches = {{7, engine::Vec2(200, 200) + c.drag, {0, 0}, engine::TouchPhase::Ended}};
    Frames(1);
    eng->input.touches.clear();
    Frames(1);
    EXPECT_EQ(walker->stick, engine::Vec2(0, 0)) << "let go, the stick centres";
  }
  // A touch that starts on the UI (a button) is not the stick's.
  eng->input.pointerOverUI = true;
  eng->input.touches = {{8, {200, 200}, {0, 0}, engine::TouchPhase::Began}};
  Frames(1);
  // A drag of 100 pixels would mean full tilt if the stick had claimed this touch when it began.
  eng->input.touches = {{8, {200, 300}, {0, 100}, engine::TouchPhase::Moved}};
  Frames(1);
  EXPECT_EQ(walker->stick, engine::Vec2(0, 0));
}

// A yaw of 90 makes the camera's forward point along +x. Its downward pitch of 20 must be dropped,
// so that the walk stays on the ground plane. After 1 s the driver has to be past x 2.5 with z
// still near 0, and the figure faces the way it walks.
TEST_F(OnFoot, WalkingFollowsTheCamerasHeading) {
  engine::GameObject* camera = eng->CreateObject("ViewCamera");
  camera->transform.SetEulerAngles({20, 90, 0});  // looking east, a little down
  walker->viewCamera = &camera->transform;
  eng->input.SetKey(engine::keys::kUp, true);
  Frames(50);
  eng->input.SetKey(engine::keys::kUp, false);
  engine::Vec3 p = At("/Driver")->transform.position();
  EXPECT_GT(p.x, 2.5f) << "forward is the camera's forward on the ground";
  EXPECT_NEAR(p.z, 0, 0.2f);
  EXPECT_NEAR(At("/Driver/Figure")->transform.eulerAngles().y, 90, 1);
}

}  // namespace
}  // namespace missions_test
