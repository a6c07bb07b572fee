// A small engine with the physics world installed, for the physics and vehicle tests.
#pragma once
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/engine/engine.h"
#include "platform/physics/world.h"

namespace physics_test {

// Runs an engine and its physics world on a scratch directory of its own. Construction writes the
// build list, and the scene if one was given, before the engine is made with paths into that
// directory; the destructor removes it again. Run advances time in fixed steps of 0.02 s.
class TestEngine {
 public:
  // SCENE, when given, is the text of the one scene of the build list.
  explicit TestEngine(const std::string& scene = {})
      : dir_(MakeDir(scene)),
        engine_(std::make_unique<engine::Engine>(engine::Engine::Options{dir_ / "assets", dir_ / "data"})) {
    world_ = physics::World::Install(*engine_);
  }
  ~TestEngine() {
    // The world is installed in the engine, so it goes first; the files go once both are gone.
    world_.reset();
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  engine::Engine& engine() { return *engine_; }
  physics::World& world() { return *world_; }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) engine_->RunFrame(0.02);
  }
  // Adding half rounds to the nearest frame count: 3 s gives 150.
  void RunSeconds(float seconds) { Run(int(seconds / 0.02f + 0.5f)); }

 private:
  static std::filesystem::path MakeDir(const std::string& scene) {
    // Together with the process id, this keeps directories apart between processes and within one.
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               ("hb_physics_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    auto scenes = dir / "assets" / "scenes";
    std::filesystem::create_directories(scenes);
    if (scene.empty()) {
      std::ofstream(scenes / "build.json") << R"({"scenes":[]})";
    } else {
      std::ofstream(scenes / "build.json") << R"({"scenes":[{"name":"Level","file":"level.json"}]})";
      std::ofstream(scenes / "level.json") << scene;
    }
    return dir;
  }
  std::filesystem::path dir_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<physics::World> world_;
};

}  // namespace physics_test
