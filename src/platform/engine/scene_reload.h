// Hot reload of the open scene for level designers: F5 in the window, `reload` in the console.
//
//   auto reload = engine::SceneReload::Install(engine);  // keep it; destroy it before the engine
//   if (!reload->Reload()) ShowOnScreen(reload->error());
//
// A reload reads the open scene's file anew and replaces the scene as a load does, so the
// objects kept across loads stay. A file that does not load leaves the open scene running.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/engine.h"

namespace engine {

class SceneReload : public FrameHook {
 public:
  static std::unique_ptr<SceneReload> Install(Engine& engine);
  // The reload installed on ENGINE, or nullptr.
  static SceneReload* Of(const Engine& engine);
  ~SceneReload() override;
  SceneReload(const SceneReload&) = delete;
  SceneReload& operator=(const SceneReload&) = delete;

  // True when the open scene was replaced by a fresh load of its file. False when no scene is
  // open, the file does not load, or the scene made objects that are kept across loads (a
  // second load would make second copies of them); error() then says why.
  bool Reload();
  // Why the last reload failed, until the next scene load; empty when it did not.
  const std::string& error() const { return error_; }
  int reloads() const { return reloads_; }

  void SceneUnloading() override;
  void BeforeFrame() override;

 private:
  explicit SceneReload(Engine& engine) : engine_(engine) {}
  Engine& engine_;
  std::string error_;
  int reloads_ = 0;
  // Scenes whose load made objects kept across loads, with those objects' names.
  std::map<int, std::string> madeKept_;
  std::optional<size_t> keptBeforeLoad_;
};

}  // namespace engine
