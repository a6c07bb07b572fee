// The engine: the running scene, the frame, and the services every component reaches.
//
// A frame: posted main-thread work, input, starts, physics steps (0.02 s of game time each,
// with their trigger and collision callbacks), updates, resumption of waiting timed sequences
// and delayed invocations, late updates, drawing, then removals and a requested scene load.
// Starts, fixed updates, updates and late updates take components in the order they joined the
// running scene; one that joins during a walk waits for the next walk, and one enabled during
// the starts is started in them when it joined after the component starting now, else next frame.
//
// A physics step: fixed updates, the physics hooks, then the step's contacts, delivered once:
// first the trigger exits (in the order the contacts ended, those ended by a body or volume
// leaving the world first), then trigger enters and collision enters (in the order the physics
// found them), then a trigger stay for every contact still going (in the order they began).
// Each reaches the collider's object before the volume's. What a handler changes meanwhile
// (hiding, removing, moving, loading) reaches the physics at the next step, and the contacts
// it ends are delivered after that step; enters and collisions of an object hidden or removed
// meanwhile are dropped.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/contacts.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_files.h"
#include "platform/engine/services.h"
#include "platform/engine/settings_store.h"

namespace engine {

class Sequencer;

struct SceneEntry {
  int index;
  std::string name;
  std::filesystem::path file;
};

// A face of the platform that takes part in every frame (physics, vehicle, window, ad SDK).
class FrameHook {
 public:
  virtual ~FrameHook() = default;
  virtual void BeforeFrame() {}            // after posted work and input
  virtual void PhysicsStep(float /*dt*/) {}  // after the components' fixed updates
  virtual void AfterUpdate() {}            // after late updates: drawing
  virtual void SceneUnloading() {}         // before the objects of a scene go
};

struct SceneOverride {
  std::string type;
  std::string field;  // may hold an index: "Field[2]"
  std::string text;   // parsed against the field when a component is created
};

class Engine {
 public:
  struct Options {
    std::filesystem::path assets;    // holds scenes/build.json
    std::filesystem::path dataPath;  // the persistent data folder
    bool logToStderr = false;
    std::string build = "main";      // which of build.json's build lists is in force
  };
  explicit Engine(Options options);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this run (code with no component at hand reaches services through it).
  static Engine* Current();

  // --- the frame ---
  void RunFrame(double realSeconds);
  void AddHook(FrameHook* hook) { hooks_.push_back(hook); }
  void RemoveHook(FrameHook* hook);

  // --- objects ---
  GameObject* CreateObject(std::string name, GameObject* parent = nullptr);
  // Removal at the end of the frame.
  void Destroy(GameObject* object);
  void Destroy(Component* component);
  void DontDestroyOnLoad(GameObject* object);
  // First visible object with that name, in scene order.
  GameObject* Find(std::string_view name) const;
  // Roots in scene order: objects kept across loads first.
  std::vector<GameObject*> Roots() const;
  // How many of the first Roots() are kept across loads.
  size_t keptRootCount() const { return kept_.size(); }
  // Object by its path of names from a root ("/Canvas/Panel"), visible or not.
  GameObject* FindPath(std::string_view path) const;
  // Every live component in scene order, visible or not.
  std::vector<Component*> AllComponents() const;
  template <class T> T* FindFirst() const;

  // --- scenes ---
  const std::vector<SceneEntry>& buildList() const { return buildList_; }
  // The build list in force ("main", "farm"); empty when the one asked for is not in build.json.
  const std::string& buildName() const { return buildName_; }
  // Puts build list NAME in force; only before the first scene is loaded. ERROR says why not.
  bool UseBuild(const std::string& name, std::string& error);
  void LoadScene(int buildIndex);
  void LoadScene(std::string_view name);
  // Loads at once (between frames); false with an error line when the file cannot be loaded.
  bool LoadSceneNow(int buildIndex);
  bool LoadSceneNow(std::string_view name);
  int activeSceneIndex() const { return activeScene_; }
  std::string activeSceneName() const;
  std::vector<SceneOverride>& overrides() { return overrides_; }

  // --- services ---
  Time time;
  Input input;
  Audio audio;
  App app;
  Random random;
  Dispatcher dispatcher;
  ContactModel contacts;
  SceneFiles sceneFiles;  // parsed once per run; Forget(path) makes the next load read the file again
  SettingsStore& prefs() { return *prefs_; }
  const Options& options() const { return options_; }

  // Used by the application pause notification and the ad SDK.
  void SetApplicationPaused(bool paused);

  // --- timed sequences (components use their own StartCoroutine) ---
  SequenceRef StartSequence(Component* owner, Co co);
  void StopSequence(uint64_t id);
  void StopSequencesOf(const Component* owner);
  bool SequenceRunning(uint64_t id) const;
  size_t runningSequences() const;
  void InvokeLater(Component* owner, std::string op, float delay);
  void CancelInvokes(const Component* owner);

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneLoader;

  struct PendingLoad {
    int index;
  };
  // Appends the live components of OBJECT and of everything below it, in scene order.
  static void CollectComponents(const GameObject& object, std::vector<Component*>& out);
  // The components one walk visits, in registration order.
  struct Walk {
    std::vector<Component*> members;
    Component::FrameCallback callback;
  };

  bool LoadBuildList(const std::string& name, std::string& error);
  int IndexOfScene(std::string_view name) const;
  bool ReplaceScene(int index);
  // INCOMING: the trees of a scene about to be attached, whose references are cleared too.
  void UnloadScene(const std::vector<std::unique_ptr<GameObject>>* incoming = nullptr);
  void Attach(GameObject* root);
  void BecameVisible(GameObject* object);
  void BecameHidden(GameObject* object);
  void AwakeAndEnable(Component* c);
  void DisableComponent(Component* c);
  // The one way a component goes: sequences and invocations stopped, OnDisable, OnDestroy.
  void TearDown(Component* c);
  void QueueStart(Component* c);
  // The start queue is a min-heap by registration order.
  static bool StartsLater(const Component* a, const Component* b) { return a->serial_ > b->serial_; }
  void RunStarts();
  void FixedSteps();
  void RunWalk(Walk& walk, void (Component::*callback)());
  // Drops destroyed components, and those whose type has no callback for the walk.
  void PruneWalks();
  void ApplyRemovals();
  void RegisterComponent(Component* c);
  // FN on ROOT and every object below it, parents first; by index, as FN may add children.
  template <class Fn>
  static void ForEachInTree(GameObject* root, const Fn& fn);
  void ForEachHook(void (FrameHook::*call)());
  void DestroyTree(GameObject* object);

  Options options_;
  std::vector<SceneEntry> buildList_;
  std::string buildName_;
  std::vector<std::unique_ptr<GameObject>> kept_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;  // removed objects, freed with the scene
  std::vector<Component*> live_;                        // every component, creation order
  Walk updates_{{}, Component::kUpdate};
  Walk fixedUpdates_{{}, Component::kFixedUpdate};
  Walk lateUpdates_{{}, Component::kLateUpdate};
  // Components waiting for Start, a heap by registration order: the order one pass over every
  // component would start them in.
  std::vector<Component*> startQueue_;
  std::vector<Component*> startsNextFrame_;  // enabled during the start pass, behind it
  std::unordered_map<std::type_index, uint8_t> typeLacks_;  // the frame callbacks each component type lacks
  const std::type_info* lastRegisteredType_ = nullptr;      // and its entry of the type registered last
  uint8_t* lastTypeLacks_ = nullptr;
  std::vector<GameObject*> toRemove_;
  std::vector<Component*> componentsToRemove_;
  std::unique_ptr<Sequencer> sequencer_;
  std::vector<SceneOverride> overrides_;
  std::vector<FrameHook*> hooks_;
  std::unique_ptr<SettingsStore> prefs_;
  std::optional<PendingLoad> pendingLoad_;
  int activeScene_ = -1;
  uint64_t nextSerial_ = 1;
  bool liveDirty_ = false;
  bool walksStale_ = false;  // a walk learnt that a type has no callback for it
};

template <class T>
T* Engine::FindFirst() const {
  // Whether a component is a T depends on its type alone: asked once per type, not per component.
  std::unordered_map<std::type_index, bool> isT;
  const std::type_info* lastType = nullptr;
  bool lastIsT = false;
  auto search = [&](auto& self, GameObject* o) -> T* {
    for (const auto& c : o->components_) {
      if (c->destroyed_) continue;
      const Component& component = *c;
      const std::type_info& type = typeid(component);
      if (&type != lastType) {
        auto [at, added] = isT.try_emplace(std::type_index(type), false);
        if (added) at->second = dynamic_cast<T*>(c.get()) != nullptr;
        lastType = &type;
        lastIsT = at->second;
      }
      if (lastIsT) return dynamic_cast<T*>(c.get());
    }
    for (const auto& child : o->children_)
      if (T* found = self(self, child.get())) return found;
    return nullptr;
  };
  for (const auto* trees : {&kept_, &roots_})
    for (const auto& root : *trees)
      if (T* found = search(search, root.get())) return found;
  return nullptr;
}

}  // namespace engine
