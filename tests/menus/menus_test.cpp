// The menu's and the garage's components where the scene wires nothing, or the menu scene file
// itself is broken: nothing crashes, and a broken file is refused with a message naming it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "game/GameTypes.h"
#include "game/menus/ChangeWheels.h"
#include "game/menus/MianMenu.h"
#include "game/missions/OrbitCam.h"
#include "game/shell/Keys.h"
#include "game/shell/Scenes.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/physics_types.h"
#include "platform/vehicle/vehicle_types.h"

namespace {

namespace fs = std::filesystem;

// The registry is shared by the whole process while SetUp runs for each test, so the flag lets the
// types register once.
void RegisterEverything() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Registry& r = engine::Registry::Get();
  engine::RegisterBuiltinTypes(r);
  physics::RegisterPhysicsTypes(r);
  vehicle::RegisterVehicleTypes(r);
  RegisterGameTypes(r);
}

// Each test gets a fresh engine and an empty data folder, so nothing stored on disk by one test
// reaches the next.
class Menus : public ::testing::Test {
 protected:
  void SetUp() override { Make(HB_ASSETS_DIR); }
  // Takes the asset folder as an argument so that a test can replace the engine SetUp made with
  // one on other assets.
  void Make(const fs::path& assets) {
    RegisterEverything();
    static std::atomic<int> counter{0};
    // The process id separates test programs running at once and the counter separates engines
    // within one, as in hb-menus-4711-0 and hb-menus-4711-1.
    data_ = fs::temp_directory_path() / ("hb-menus-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(data_);
    eng = std::make_unique<engine::Engine>(engine::Engine::Options{assets, data_});
  }
  void TearDown() override {
    // The engine goes before its folder does, and the error code below keeps a failed removal from
    // throwing out of the teardown.
    eng.reset();
    std::error_code ec;
    fs::remove_all(data_, ec);
  }
  // Every reflected operation of COMPONENT, with each of ARGS where it takes a number.
  static void CallEveryOperation(engine::Component& component, std::initializer_list<int> args) {
    const engine::TypeInfo* type = engine::Registry::Get().TypeOf(component);
    // A failed ASSERT returns from this helper alone; the calling test carries on.
    ASSERT_NE(type, nullptr);
    for (const engine::OpInfo& op : type->ops) {
      if (op.name == "Exit" || op.name == "OpenExit_4m_Main") continue;  // quits; checked on its own
      // Number operations run once for each argument, so values such as -1 and 99 can reach past
      // both ends of a list; the other kinds run once.
      switch (op.arg) {
        case engine::ArgKind::None: op.call(&component, {}); break;
        case engine::ArgKind::Int:
          for (int a : args) op.call(&component, a);
          break;
        case engine::ArgKind::Float:
          // Scaled to tenths: -1 becomes -0.1 and 99 becomes 9.9.
          for (int a : args) op.call(&component, float(a) * 0.1f);
          break;
        case engine::ArgKind::Bool: op.call(&component, true); break;
        case engine::ArgKind::String: op.call(&component, std::string("https://example.com/")); break;
      }
    }
  }

  fs::path data_;
  std::unique_ptr<engine::Engine> eng;
};

TEST_F(Menus, AMenuWithNothingWiredRunsEveryOperation) {
  engine::GameObject* o = eng->CreateObject("Menu");
  auto* menu = o->AddComponent<MianMenu>();
  eng->RunFrame(0.02);
  EXPECT_EQ(MianMenu::ins, menu);
  CallEveryOperation(*menu, {-1, 0, 1, 2, 3, 5, 99});
  // 250 frames of 0.02 s make 5 s of game time.
  for (int i = 0; i < 250; ++i) eng->RunFrame(0.02);  // the timed sequences run to their ends
  EXPECT_EQ(eng->activeSceneIndex(), Scenes::Gameplay) << "the road into the level still leads there";
  EXPECT_EQ(MianMenu::ins, nullptr) << "the scene change took the menu with it";
}

TEST_F(Menus, ACustomiserWithNothingWiredOrShortListsRunsEveryOperation) {
  engine::GameObject* o = eng->CreateObject("Model");
  auto* wheels = o->AddComponent<ChangeWheels>();
  engine::GameObject* only = eng->CreateObject("Wheel", o);
  // The list has a null in the middle and the same object at both ends, so showing one entry and
  // hiding the others meets both cases.
  wheels->Fl_Wheels = {only, nullptr, only};
  wheels->Rr_Wheels = {only};  // shorter than the front-left list
  eng->RunFrame(0.02);
  EXPECT_EQ(ChangeWheels::instance, wheels);
  CallEveryOperation(*wheels, {-1, 0, 1, 2, 4, 5, 6, 99});
  for (int i = 0; i < 40; ++i) eng->RunFrame(0.02);
  // Destroy takes effect at the end of a frame, so one more frame has to run before the instance
  // is checked.
  eng->Destroy(o);
  eng->RunFrame(0.02);
  EXPECT_EQ(ChangeWheels::instance, nullptr);
}

TEST_F(Menus, TheOrbitAngleWrapsOnceThenClamps) {
  struct Case {
    float angle, min, max, want;
  };
  // One full turn is added or taken off before the clamp: -370 becomes -10 and stays, 725 becomes
  // 365 and clamps to 80, -730 becomes -370 and clamps to -20.
  const Case cases[] = {
      {95, -20, 80, 80},    {-30, -20, 80, -20}, {40, -20, 80, 40},   {-20, -20, 80, -20},
      {-370, -20, 80, -10}, {370, -20, 80, 10},  {-730, -20, 80, -20}, {725, -20, 80, 80},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(OrbitCam::ClampAngle(c.angle, c.min, c.max), c.want) << c.angle;
}

TEST_F(Menus, AnOrbitCameraWithoutATargetStaysPut) {
  engine::GameObject* o = eng->CreateObject("Camera");
  auto* cam = o->AddComponent<OrbitCam>();
  o->transform.localPosition = {1, 2, 3};
  eng->input.touches.push_back({0, {10, 10}, {10, 0}, engine::TouchPhase::Moved});
  eng->RunFrame(0.02);
  EXPECT_FLOAT_EQ(cam->x, 0);
  EXPECT_EQ(o->transform.localPosition, engine::Vec3(1, 2, 3));
}

// The menu scene file with a reference to an object that is not there: refused, with its file and path.
TEST_F(Menus, ABrokenMenuSceneIsRefusedWithItsFileAndObjectPath) {
  eng.reset();
  fs::path assets = fs::temp_directory_path() / ("hb-menus-assets-" + std::to_string(::getpid()));
  // copy_file refuses to overwrite an existing file, so leftovers under the same name have to go
  // first.
  fs::remove_all(assets);
  fs::create_directories(assets / "scenes");
  for (const char* f : {"build.json", "start.json", "gameplay.json"})
    fs::copy_file(fs::path(HB_ASSETS_DIR) / "scenes" / f, assets / "scenes" / f);
  std::ifstream in(fs::path(HB_ASSETS_DIR) / "scenes" / "menu.json");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string field = "\"Main_Pannel\": \"/MenuCanvas/Main_Pannel\"";
  size_t at = text.find(field);
  // Without a match, replace would throw on npos; this stops with a clear failure if the scene's
  // text has changed.
  ASSERT_NE(at, std::string::npos);
  text.replace(at, field.size(), "\"Main_Pannel\": \"/MenuCanvas/Main_Panel\"");
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // new engine reads it.
  std::ofstream(assets / "scenes" / "menu.json") << text;
  Make(assets);
  // Marked after the engine is built, so messages from its construction don't count.
  size_t mark = engine::Log::Count();
  EXPECT_FALSE(eng->LoadSceneNow(Scenes::Menu));
  bool named = false;
  for (const engine::LogLine& l : engine::Log::Since(mark))
    named = named || (l.text.find("menu.json") != std::string::npos &&
                      l.text.find("/MenuManager") != std::string::npos && l.text.find("Main_Pannel") != std::string::npos);
  EXPECT_TRUE(named) << "the error names the file, the object and the field";
  fs::remove_all(assets);
}

}  // namespace
