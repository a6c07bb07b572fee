/*
 * Reloads the open scene on request, refusing when its earlier load left objects that outlive
 * scene changes. SceneUnloading notes how many kept roots exist before a load, and the next
 * BeforeFrame compares that with the new count and records the added names under the scene's
 * index. Reload consults that record first, then drops the kept copy of the file and loads. An
 * entry, once recorded, is not removed, so the refusal lasts as long as this object.
 */
#include "platform/engine/scene_reload.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/engine/log.h"

namespace engine {
namespace {

std::vector<std::pair<const Engine*, SceneReload*>>& Installed() {
  static std::vector<std::pair<const Engine*, SceneReload*>> installed;
  return installed;
}

// The loader's own line for the failure: it names the file and the object path.
std::string LoaderError(size_t logFrom) {
  std::string error;
  // A later match overwrites an earlier one, so the last is returned, or an empty string when none
  // matched.
  for (const LogLine& line : Log::Since(logFrom))
    if (line.level == LogLevel::Error && line.text.rfind("scene file ", 0) == 0) error = line.text;
  return error;
}

}  // namespace

std::unique_ptr<SceneReload> SceneReload::Install(Engine& engine) {
  std::unique_ptr<SceneReload> reload(new SceneReload(engine));
  engine.AddHook(reload.get());
  Installed().emplace_back(&engine, reload.get());
  return reload;
}

SceneReload* SceneReload::Of(const Engine& engine) {
  for (const auto& [e, r] : Installed())
    if (e == &engine) return r;
  return nullptr;
}

SceneReload::~SceneReload() {
  engine_.RemoveHook(this);
  std::erase_if(Installed(), [&](const auto& p) { return p.second == this; });
}

void SceneReload::SceneUnloading() {
  error_.clear();
  keptBeforeLoad_ = engine_.keptRootCount();
}

// The objects a scene keeps mark themselves as they wake, within the load.
void SceneReload::BeforeFrame() {
  if (!keptBeforeLoad_) return;
  std::vector<GameObject*> roots = engine_.Roots();
  std::string names;
  // Kept roots are taken to come first in the root list, with new ones last among them: with 2
  // before the load and 4 now, roots 2 and 3 are the ones this scene made.
  for (size_t i = *keptBeforeLoad_; i < engine_.keptRootCount() && i < roots.size(); ++i)
    names += (names.empty() ? "" : ", ") + roots[i]->name;
  if (!names.empty()) madeKept_[engine_.activeSceneIndex()] = names;
  keptBeforeLoad_.reset();
}

bool SceneReload::Reload() {
  int index = engine_.activeSceneIndex();
  if (index < 0) {
    error_ = "no scene is open to reload";
    Log::Warning("scene reload: " + error_);
    return false;
  }
  const SceneEntry& entry = engine_.buildList()[size_t(index)];
  if (auto made = madeKept_.find(index); made != madeKept_.end()) {
    error_ = "scene " + std::to_string(index) + " (" + entry.file.filename().string() +
             ") made objects that are kept across loads (" + made->second +
             "); loading it again would make second copies of them, so it is not reloaded";
    Log::Warning("scene reload: " + error_);
    return false;
  }
  engine_.sceneFiles.Forget(entry.file);  // an edit in the same second and size as the kept copy still shows
  // Taken before the load so that LoaderError sees only lines logged from here on.
  size_t logFrom = Log::Count();
  if (engine_.LoadSceneNow(index)) {
    ++reloads_;
    Log::Info("scene reload: " + entry.file.filename().string() + " (scene " + std::to_string(index) + ") reloaded");
    return true;
  }
  error_ = LoaderError(logFrom);
  if (error_.empty()) error_ = "scene file " + entry.file.string() + ": did not load";
  Log::Warning("scene reload: " + entry.file.filename().string() + " did not load; the open scene keeps running");
  return false;
}

}  // namespace engine
