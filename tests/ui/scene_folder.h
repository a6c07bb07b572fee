// A one-scene game written to a temporary assets folder and loaded into an engine (UI and window tests).
#pragma once
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/engine/reflect.h"

namespace ui_test {

// The engine's own types; a test that needs more registers them before loading.
inline void RegisterTypes() {
  static bool done = [] {
    engine::RegisterBuiltinTypes(engine::Registry::Get());
    return true;
  }();
  (void)done;
}

// A one-scene game in a fresh folder: ROOT/assets (scenes, textures) and ROOT/data.
class SceneFolder {
 public:
  explicit SceneFolder(const std::string& sceneJson) {
    static int serial = 0;
    root = std::filesystem::temp_directory_path() /
           ("hb-ui-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "assets" / "scenes");
    std::filesystem::create_directories(root / "assets" / "textures");
    std::filesystem::create_directories(root / "data");
    std::ofstream(root / "assets" / "scenes" / "build.json") << R"({"scenes": [{"name": "Test", "file": "test.json"}]})";
    std::ofstream(root / "assets" / "scenes" / "test.json") << sceneJson;
  }
  ~SceneFolder() { std::filesystem::remove_all(root); }
  SceneFolder(const SceneFolder&) = delete;
  SceneFolder& operator=(const SceneFolder&) = delete;

  // An engine on the scene, loaded; null when the scene does not load.
  std::unique_ptr<engine::Engine> Load() const {
    RegisterTypes();
    auto e = std::make_unique<engine::Engine>(engine::Engine::Options{root / "assets", root / "data", false});
    return e->LoadSceneNow(0) ? std::move(e) : nullptr;
  }

  std::filesystem::path root;
};

}  // namespace ui_test
