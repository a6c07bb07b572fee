// The lever, lift, spinning, steering-pose and airborne-camera components on a small hand-made scene.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/missions/AnimControl.h"
#include "game/missions/CarMovenment.h"
#include "game/missions/CheckWheel.h"
#include "game/missions/SteeringWheelRotation.h"
#include "game/missions/TractorUpDown.h"
#include "game/missions/WheelRotation.h"
#include "game/missions/check.h"
#include "mission_fixture.h"
#include "platform/physics/wheel_collider.h"

namespace missions_test {
namespace {

// Holds a hand-written scene and tests the small prop components on it, one behaviour per test.
// SetUp writes the JSON into a temporary assets folder, loads it as the only scene and runs one
// frame, so each test starts from components that have already updated once. Tests then change
// sliders, wheel contacts or fields by hand, run frames of 0.02 s and read the resulting
// transforms, materials or log lines. The numbers in the expectations come from this scene, such
// as the lever range of -20 to 20, the spin of 100 and the car's heading of 40, so changing one
// here means changing the tests too.
constexpr const char* kScene = R"({"objects": [
 {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
   {"name": "Lever", "components": [{"type": "RectTransform"},
     {"type": "Slider", "minValue": -20, "maxValue": 20, "value": 0,
      "onPointerUp": [{"target": "/Trolley", "component": "TractorUpDown", "op": "DecIncSlider"}],
      "onPointerDown": [{"target": "/Trolley", "component": "TractorUpDown", "op": "Down"}]}]},
   {"name": "Wheel", "components": [{"type": "RectTransform"}, {"type": "Slider", "minValue": -40, "maxValue": 40}]}]},
 {"name": "Trolley", "components": [{"type": "TractorUpDown", "SliderGame": "/Canvas/Lever"}]},
 {"name": "Lift", "components": [{"type": "MeshRenderer", "materials": [{"texture": "a"}, {"texture": "b"}, {"texture": "c"}]},
   {"type": "AnimControl", "Lift": "/Lift", "Block": "/Block", "OMaterial": {"texture": "old"}, "NMaterial": {"texture": "new"}}]},
 {"name": "Block"},
 {"name": "Sails", "components": [{"type": "WheelRotation", "rotspeed": 100}]},
 {"name": "Car", "position": [0, 2, 0], "euler": [0, 40, 0], "components": [
   {"type": "CheckWheel", "WheelLF": "/Car/FL", "WheelRf": "/Car/FR", "Camera": "/Car/AirCamera", "pos": 1},
   {"type": "CarMovenment", "mainSlider": "/Canvas/Wheel", "FL": "/Car/FL", "FR": "/Car/FR",
    "WheelFL": "/Car/FLTyre", "WheelFR": "/Car/FRTyre"}], "children": [
   {"name": "FL", "components": [{"type": "WheelCollider"}]},
   {"name": "FR", "components": [{"type": "WheelCollider"}]},
   {"name": "FLModel", "euler": [20, 0, 0]},
   {"name": "FRModel"},
   {"name": "FLTyre", "euler": [20, 0, 0]},
   {"name": "FRTyre"},
   {"name": "AirCamera", "active": false, "components": [{"type": "Camera"}]},
   {"name": "SteeringWheel", "euler": [-25, 0, 0], "components": [{"type": "SteeringWheelRotation",
     "steeringWheelRotationAmount": 30, "frontLeftWheel": "/Car/FLModel", "frontRightWheel": "/Car/FRModel"}]}]}
]})";

// An angle in degrees as -180 to 180.
float Signed(float degrees) { return std::remainder(degrees, 360.0f); }

// The scene above on an engine of its own, without physics: wheel contact is set by hand.
class Props : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEverything();
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() / ("hb-props-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir_ / "assets" / "scenes");
    // The build list has a single entry, which makes props.json the scene at index 0 that is
    // loaded below.
    std::ofstream(dir_ / "assets" / "scenes" / "build.json") << R"({"scenes":[{"name":"Props","file":"props.json"}]})";
    std::ofstream(dir_ / "assets" / "scenes" / "props.json") << kScene;
    eng = std::make_unique<engine::Engine>(engine::Engine::Options{dir_ / "assets", dir_ / "data"});
    ASSERT_TRUE(eng->LoadSceneNow(0));
    Frames(1);
  }
  void TearDown() override {
    eng.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) eng->RunFrame(0.02);
  }
  engine::GameObject* At(const char* path) { return eng->FindPath(path); }
  engine::Slider& Lever() { return *At("/Canvas/Lever")->GetComponent<engine::Slider>(); }
  physics::WheelCollider& Wheel(const char* path) { return *At(path)->GetComponent<physics::WheelCollider>(); }

  // Values of the lever once its release has run, then every 0.1 s after it.
  std::vector<float> ReleaseFrom(float start, int steps) {
    Lever().SetValue(start);
    // PointerUp fires the onPointerUp binding from the scene, which calls DecIncSlider on the
    // Trolley. The first step is taken at once, so the value read next is already one step on: 12
    // reads as 7.
    Lever().PointerUp();
    std::vector<float> seen{Lever().value()};
    for (int k = 0; k < steps; ++k) {
      // Five frames of 0.02 s make up the 0.1 s between two steps of the walk.
      Frames(5);
      seen.push_back(Lever().value());
    }
    return seen;
  }

  std::unique_ptr<engine::Engine> eng;

 private:
  std::filesystem::path dir_;
};

// The walk moves 5 at a time towards zero and stops once it has reached or crossed it. From 12 it
// goes 7, 2, -3 and stays there, since -3 is no longer on the starting side; from 20 it lands on 0
// exactly. A start at 0 does not move at all.
TEST_F(Props, AReleasedLeverWalksBackPastTheCentreByAtMostOneStep) {
  struct Case {
    float start;
    std::vector<float> values;  // at release, then every 0.1 s
  };
  for (const Case& c : {Case{12, {7, 2, -3, -3, -3}}, Case{-10, {-5, 0, 0, 0, 0}}, Case{0, {0, 0, 0, 0, 0}},
                        Case{20, {15, 10, 5, 0, 0}}, Case{-18, {-13, -8, -3, 2, 2}}}) {
    SCOPED_TRACE("released at " + std::to_string(c.start));
    // Exact comparison of floats works here because the values are small whole numbers, which
    // floats hold without rounding.
    EXPECT_EQ(ReleaseFrom(c.start, 4), c.values);
    EXPECT_EQ(eng->runningSequences(), 0u) << "the walk ends by itself";
  }
}

// With the minimum at -4, a release at 3 steps to -2, which is inside the range, so nothing is cut
// off. With the minimum at -1 the same step is held at -1. The walk must still end there, although
// the full step was not possible.
TEST_F(Props, TheRangeOfTheLeverLimitsEveryStep) {
  Lever().minValue = -4;
  EXPECT_EQ(ReleaseFrom(12, 4), (std::vector<float>{7, 2, -3, -3, -3}));
  EXPECT_EQ(ReleaseFrom(3, 2), (std::vector<float>{-2, -2, -2}));
  Lever().minValue = -1;
  EXPECT_EQ(ReleaseFrom(3, 2), (std::vector<float>{-1, -1, -1}));
}

TEST_F(Props, PressingTheLeverWhileItMovesLeavesItWhereItIsHeld) {
  for (float start : {17.0f, -17.0f}) {
    SCOPED_TRACE("released at " + std::to_string(start));
    // A start of 17 drops to 12 on release and to 7 after 0.1 s, which leaves steps to go when the
    // press comes; -17 mirrors it.
    ReleaseFrom(start, 1);  // one step on its way back
    float held = Lever().value();
    EXPECT_FLOAT_EQ(std::abs(held), 7);
    Lever().PointerDown();
    // 0.6 s is time for six more steps, so a walk that had survived the press would show up as a
    // changed value.
    Frames(30);
    EXPECT_FLOAT_EQ(Lever().value(), held);
    EXPECT_EQ(eng->runningSequences(), 0u);
  }
}

// Calls the two walks directly with a null slider, bypassing the release handler. Each still waits
// once before it ends, hence running at first and finished after one frame.
TEST_F(Props, AWalkWithoutASliderEndsAfterOneFrame) {
  auto* lever = At("/Trolley")->GetComponent<TractorUpDown>();
  for (bool decrease : {true, false}) {
    engine::SequenceRef walk = lever->StartCoroutine(decrease ? lever->DecreseSlider(nullptr) : lever->IncreseSlider(nullptr));
    EXPECT_TRUE(walk.running());
    Frames(1);
    EXPECT_FALSE(walk.running());
  }
}

// Index 2 is the slot being swapped. ChangeNewMaterial puts NMaterial there and leaves the Block
// active, while LiftUp puts OMaterial back and deactivates the Block. Slots 0 and 1 must come
// through both calls unchanged.
TEST_F(Props, TheLiftSwapsItsThirdMaterialAndOnlyLiftUpClearsTheBlock) {
  auto* lift = At("/Lift")->GetComponent<AnimControl>();
  auto& materials = At("/Lift")->GetComponent<engine::MeshRenderer>()->materials;
  lift->ChangeNewMaterial();
  EXPECT_EQ(materials[2].texture, "new");
  EXPECT_TRUE(At("/Block")->activeSelf());
  lift->LiftUp();
  EXPECT_EQ(materials[2].texture, "old");
  EXPECT_EQ(materials[0].texture, "a");
  EXPECT_EQ(materials[1].texture, "b");
  EXPECT_FALSE(At("/Block")->activeSelf());
}

// With two slots there is no index 2 to write to. The call must neither grow the list nor write
// past it, and it leaves exactly one log line.
TEST_F(Props, ALiftWithTooFewMaterialSlotsIsReportedAndLeftAlone) {
  auto& materials = At("/Lift")->GetComponent<engine::MeshRenderer>()->materials;
  materials.resize(2);
  size_t mark = engine::Log::Count();
  At("/Lift")->GetComponent<AnimControl>()->ChangeNewMaterial();
  EXPECT_EQ(materials.size(), 2u);
  ASSERT_EQ(engine::Log::Since(mark).size(), 1u);
  EXPECT_NE(engine::Log::Since(mark)[0].text.find("third material"), std::string::npos);
}

// The sails are first turned 90 degrees about y so that their own x axis no longer matches the
// world's; a spin about the world axis would then fail the axis check.
TEST_F(Props, WheelRotationSpinsAboutTheObjectsOwnXAxisInGameTime) {
  engine::Transform& sails = At("/Sails")->transform;
  sails.SetLocalEulerAngles({0, 90, 0});
  engine::Quat before = sails.localRotation;
  Frames(10);  // 0.2 s at 100 degrees a second
  // Multiplying by the inverse of the earlier rotation on the left leaves just the added turn,
  // expressed in the object's own axes.
  engine::Quat turned = glm::inverse(before) * sails.localRotation;
  EXPECT_NEAR(glm::degrees(glm::angle(turned)), 20, 0.01);
  EXPECT_NEAR(std::abs(glm::axis(turned).x), 1, 1e-4) << "about its own x axis";

  // The flag is static and shared by every WheelRotation, so it is set back to true before the
  // check; otherwise later tests in this process would find the spin switched off.
  WheelRotation::Flag = false;
  engine::Quat held = sails.localRotation;
  Frames(10);
  WheelRotation::Flag = true;
  EXPECT_NEAR(glm::angle(glm::inverse(held) * sails.localRotation), 0, 1e-5);
}

// The scene's amount of 30 becomes a roll of -30 on the steering wheel. The front wheels get 30
// times the dampening: 15 at the starting value of 0.5, and 7.5 once it is set to 0.25. The angles
// are read in world terms, so the steering wheel shows the car's heading of 40, while the front
// wheels are expected at 15 and not at 55.
TEST_F(Props, SteeringWheelPoseRollsTheWheelAndTurnsTheFrontWheelsByTheDampenedAmount) {
  engine::Vec3 wheel = At("/Car/SteeringWheel")->transform.eulerAngles();
  EXPECT_NEAR(Signed(wheel.z), -30, 1e-3);
  EXPECT_NEAR(Signed(wheel.x), -25, 1e-3) << "its own tilt stays";
  EXPECT_NEAR(Signed(wheel.y), 40, 1e-3) << "and so does its heading";
  EXPECT_NEAR(At("/Car/FLModel")->transform.eulerAngles().y, 15, 1e-3);
  EXPECT_NEAR(At("/Car/FRModel")->transform.eulerAngles().y, 15, 1e-3);
  EXPECT_NEAR(Signed(At("/Car/FLModel")->transform.eulerAngles().x), 20, 1e-3) << "the wheel's own pitch stays";
  At("/Car/SteeringWheel")->GetComponent<SteeringWheelRotation>()->wheelRotationDampening = 0.25f;
  Frames(1);
  EXPECT_NEAR(At("/Car/FRModel")->transform.eulerAngles().y, 7.5, 1e-3);
}

// The camera keeps its state unless both wheels agree. Both off the ground above the scene's
// height of 1 shows it, both down hides it, and one wheel down leaves it as it was. The steps run
// in order and each starts from the state the previous one left, so reordering them changes what
// is tested. The last step sits at exactly 1 and stays hidden, so the height has to be exceeded,
// not just reached.
TEST_F(Props, TheAirCameraShowsWhenBothFrontWheelsAreOffAboveItsHeightAndHidesWhenBothAreDown) {
  auto* check = At("/Car")->GetComponent<CheckWheel>();
  engine::GameObject* camera = At("/Car/AirCamera");
  // SetUp has already run a frame with the car at height 2, which may have switched the camera on,
  // so the sequence starts from a known state.
  camera->SetActive(false);
  struct Step {
    bool left, right;
    float height;
    bool shown;  // afterwards
  };
  // Starting hidden: one wheel down never changes it, nor both up below the height.
  for (const Step& s : {Step{true, false, 2, false}, Step{false, false, 0.5f, false}, Step{false, false, 2, true},
                        Step{false, true, 2, true}, Step{true, false, 2, true}, Step{true, true, 2, false},
                        Step{false, false, 1, false}}) {
    SCOPED_TRACE(std::to_string(s.left) + std::to_string(s.right) + " at " + std::to_string(s.height));
    At("/Car")->transform.SetPosition({0, s.height, 0});
    Wheel("/Car/FL").isGrounded = s.left;
    Wheel("/Car/FR").isGrounded = s.right;
    // The component copies wheel contact and decides on the camera during a frame, so the values
    // set above count only after this.
    Frames(1);
    EXPECT_EQ(check->isGroundedLF, s.left);
    EXPECT_EQ(check->isGroundedRF, s.right);
    EXPECT_EQ(camera->activeSelf(), s.shown);
  }
}

// The second value, -40, is the slider's lower end. Model angles are read relative to the car, so
// its heading of 40 does not enter into them. FLTyre starts with a pitch of 20, which catches code
// that rebuilds the rotation from the steering angle alone.
TEST_F(Props, TheSteeringSliderSetsBothFrontWheelAnglesAndTurnsTheirModels) {
  for (float v : {25.0f, -40.0f}) {
    At("/Canvas/Wheel")->GetComponent<engine::Slider>()->Slide(v);
    Frames(1);
    EXPECT_FLOAT_EQ(Wheel("/Car/FL").steerAngle, v);
    EXPECT_FLOAT_EQ(Wheel("/Car/FR").steerAngle, v);
    EXPECT_NEAR(Signed(At("/Car/FRTyre")->transform.localEulerAngles().y), v, 1e-3);
    EXPECT_NEAR(Signed(At("/Car/FLTyre")->transform.localEulerAngles().y), v, 1e-3);
    EXPECT_NEAR(Signed(At("/Car/FLTyre")->transform.localEulerAngles().x), 20, 1e-3) << "the model's own pitch stays";
  }
}

TEST_F(Props, PaintingATerrainReplacesItsLayersWithOnePerTextureInOrder) {
  struct Case {
    std::vector<std::string> textures;
  };
  // The last case is an empty texture list: the old layer must still go, leaving the terrain with
  // no layers.
  for (const Case& c : {Case{{"grass", "dirt", "hay"}}, Case{{"dirt"}}, Case{{}}}) {
    // Each pass adds another Ground and Painter under the same names, so the test works through
    // the pointers it got here and does not look them up by path.
    engine::GameObject* ground = eng->CreateObject("Ground");
    auto* terrain = ground->AddComponent<engine::Terrain>();
    terrain->terrainData.terrainLayers = {engine::TerrainLayer{{"old"}, {5, 5}}};
    auto* painter = eng->CreateObject("Painter")->AddComponent<check>();
    for (const std::string& t : c.textures) painter->tex2.push_back({t});
    // The fields are filled in after the component is added; the painting happens in the frame
    // that follows, so it sees them all.
    painter->Terrainn = terrain;
    Frames(1);
    std::vector<std::string> got;
    for (const engine::TerrainLayer& layer : terrain->terrainData.terrainLayers) got.push_back(layer.diffuseTexture.name);
    EXPECT_EQ(got, c.textures);
  }
}

TEST_F(Props, APainterWithoutATerrainSaysSo) {
  // The mark is taken before the painter exists, so a line logged at any point of its start would
  // be counted.
  size_t mark = engine::Log::Count();
  eng->CreateObject("Painter")->AddComponent<check>()->tex2 = {{"grass"}};
  Frames(1);
  ASSERT_EQ(engine::Log::Since(mark).size(), 1u);
  EXPECT_EQ(engine::Log::Since(mark)[0].text, "check: no terrain to paint");
}

}  // namespace
}  // namespace missions_test
