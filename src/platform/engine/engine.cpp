// The engine: build lists and scene loads, objects and the component lifecycle, the frame.
#include "platform/engine/engine.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/reference_sweep.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/sequence.h"

namespace engine {
namespace {

// The engine built last or the one that last began a frame; null once that one is destroyed.
Engine* g_current = nullptr;

}  // namespace

Engine* Engine::Current() { return g_current; }

// Parents come before their children. The index loop lets FN append children to the object being
// walked, and those are visited too.
template <class Fn>
void Engine::ForEachInTree(GameObject* root, const Fn& fn) {
  fn(root);
  for (size_t i = 0; i < root->children_.size(); ++i) ForEachInTree(root->children_[i].get(), fn);
}

Engine::Engine(Options options) : options_(std::move(options)) {
  g_current = this;
  // Made before anything can own a component, since every teardown calls into the sequencer.
  sequencer_ = std::make_unique<Sequencer>(*this);
  app.dataPath_ = options_.dataPath;
  std::error_code ec;
  // The log and the settings are both opened inside this directory, so it comes first. With an
  // error code passed, a failure to create it does not throw.
  std::filesystem::create_directories(options_.dataPath, ec);
  Log::SetStderr(options_.logToStderr);
  Log::SetFile(options_.dataPath / "haybarrow.log");
  prefs_ = std::make_unique<SettingsStore>(options_.dataPath / "prefs.db");
  std::string error;
  // A bad build list is logged and leaves the list empty; the engine still runs, but each scene
  // load is then refused.
  if (!LoadBuildList(options_.build, error)) Log::Error(error);
}

Engine::~Engine() {
  // The objects go first: their OnDestroy may still use sequences and settings. The sequencer is
  // dropped after the last teardown, and the commit comes after that, so settings written by an
  // OnDestroy are saved.
  UnloadScene();
  for (auto& k : kept_) DestroyTree(k.get());
  kept_.clear();
  graveyard_.clear();
  sequencer_.reset();
  prefs_->Commit();
  Log::SetFile({});
  if (g_current == this) g_current = nullptr;
}

// A hook may come or go from inside another hook's call: the slot is emptied, not erased.
void Engine::RemoveHook(FrameHook* hook) { std::replace(hooks_.begin(), hooks_.end(), hook, static_cast<FrameHook*>(nullptr)); }

// A hook added during the pass is called in the same pass, and emptied slots are skipped. RunFrame
// takes the empty slots out when no pass is running.
void Engine::ForEachHook(void (FrameHook::*call)()) {
  for (size_t i = 0; i < hooks_.size(); ++i)
    if (FrameHook* h = hooks_[i]) (h->*call)();
}

// --- build list and scenes ------------------------------------------------------------

// build.json holds either one list, {"scenes": [...]} (the main build), or several,
// {"builds": {"main": [...], "farm": [...]}}.
bool Engine::LoadBuildList(const std::string& name, std::string& error) {
  std::filesystem::path file = options_.assets / "scenes" / "build.json";
  std::ifstream in(file);
  if (!in) {
    error = "build list " + file.string() + ": cannot be read";
    return false;
  }
  // Filled apart and moved into place only at the end, so a file that fails half-way leaves the
  // previous list and name in use.
  std::vector<SceneEntry> list;
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    const nlohmann::json* scenes = nullptr;
    // With a "builds" key, any top-level "scenes" is ignored. Without one, only the name "main"
    // can succeed.
    if (j.contains("builds")) {
      if (j.at("builds").contains(name)) scenes = &j.at("builds").at(name);
    } else if (name == "main") {
      scenes = &j.at("scenes");
    }
    if (!scenes) {
      error = "build list " + file.string() + ": no build named '" + name + "'";
      return false;
    }
    for (const auto& e : *scenes) {
      // The index is the position in the list, from 0; activeSceneName and ReplaceScene use it
      // directly as a subscript.
      SceneEntry entry{int(list.size()), e.at("name").get<std::string>(),
                       options_.assets / "scenes" / e.at("file").get<std::string>()};
      list.push_back(std::move(entry));
    }
  } catch (const std::exception& e) {
    // Covers malformed JSON as well as a missing key or a value of the wrong type, which at() and
    // get() throw for.
    error = "build list " + file.string() + ": " + e.what();
    return false;
  }
  buildList_ = std::move(list);
  buildName_ = name;
  return true;
}

bool Engine::UseBuild(const std::string& name, std::string& error) {
  // activeScene_ and pendingLoad_ are positions in the current list; with another list they would
  // mean other scenes.
  if (activeScene_ >= 0 || pendingLoad_) {
    error = "the build list can only be chosen before the first scene is loaded";
    return false;
  }
  return LoadBuildList(name, error);
}

int Engine::IndexOfScene(std::string_view name) const {
  // When two entries share a name, the first one wins.
  for (const SceneEntry& e : buildList_)
    if (e.name == name) return e.index;
  return -1;
}

std::string Engine::activeSceneName() const {
  return activeScene_ >= 0 && activeScene_ < int(buildList_.size()) ? buildList_[size_t(activeScene_)].name : "";
}

// Only notes the request. RunFrame carries it out after the frame's callbacks, so the caller's
// objects last until then. The latest valid request of a frame wins, and a bad index leaves an
// earlier one standing.
void Engine::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
    Log::Error("scene " + std::to_string(buildIndex) + " is not in the build list");
    return;
  }
  pendingLoad_ = PendingLoad{buildIndex};
}

void Engine::LoadScene(std::string_view name) {
  int index = IndexOfScene(name);
  if (index < 0) {
    Log::Error("scene '" + std::string(name) + "' is not in the build list");
    return;
  }
  pendingLoad_ = PendingLoad{index};
}

bool Engine::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= int(buildList_.size())) {
    Log::Error("scene " + std::to_string(buildIndex) + " is not in the build list");
    return false;
  }
  // An immediate load overrides a noted one, which would otherwise replace this scene at the end
  // of the frame.
  pendingLoad_.reset();
  return ReplaceScene(buildIndex);
}

bool Engine::LoadSceneNow(std::string_view name) {
  int index = IndexOfScene(name);
  if (index < 0) {
    Log::Error("scene '" + std::string(name) + "' is not in the build list");
    return false;
  }
  return LoadSceneNow(index);
}

bool Engine::ReplaceScene(int index) {
  const SceneEntry& entry = buildList_[size_t(index)];
  std::vector<std::unique_ptr<GameObject>> loaded;
  // The new scene is read completely before the old one is touched, so a failed load leaves the
  // current scene running.
  if (!SceneLoader::Load(*this, entry.file, loaded)) return false;  // the loader logged why
  ForEachHook(&FrameHook::SceneUnloading);
  UnloadScene(&loaded);
  // Set before Attach, so that an Awake of the new scene already sees its own scene as the active
  // one.
  activeScene_ = index;
  for (auto& root : loaded) {
    GameObject* r = root.get();
    // Owned by roots_ before its callbacks run, so they can find their own tree by name or path.
    roots_.push_back(std::move(root));
    Attach(r);
  }
  return true;
}

void Engine::UnloadScene(const std::vector<std::unique_ptr<GameObject>>* incoming) {
  // By index: an OnDestroy may create objects, and they go with the scene too.
  for (size_t i = 0; i < roots_.size(); ++i) DestroyTree(roots_[i].get());
  // What stays (kept objects, and the incoming scene, whose paths may name objects of this one)
  // must not hold on to what goes.
  GoneObjects gone;
  // The graveyard counts as well: its objects were removed earlier but their memory is freed only
  // below.
  for (const auto* trees : {&roots_, &graveyard_})
    for (const auto& root : *trees) ForEachInTree(root.get(), [&](GameObject* o) { gone.Add(o); });
  // live_ knows only registered components. Those of the incoming scene are registered later, by
  // Attach, so they are added by hand.
  std::vector<Component*> holders = live_;
  if (incoming)
    for (const auto& root : *incoming)
      ForEachInTree(root.get(), [&](GameObject* o) {
        for (auto& c : o->components_) holders.push_back(c.get());
      });
  ForgetReferences(holders, gone);
  // live_ and the walks hold plain pointers, so the destroyed entries must leave them before
  // clearing roots_ and graveyard_ frees the components.
  std::erase_if(live_, [](Component* c) { return c->destroyed_; });
  PruneWalks();
  toRemove_.clear();
  componentsToRemove_.clear();
  roots_.clear();
  graveyard_.clear();
}

void Engine::Attach(GameObject* root) {
  // Every component of the tree is registered before the first Awake, so serials follow tree order
  // whatever the callbacks do. A hidden root is registered too but gets no Awake here.
  ForEachInTree(root, [&](GameObject* o) {
    o->attached_ = true;
    for (auto& c : o->components_) RegisterComponent(c.get());
  });
  if (root->activeInHierarchy()) BecameVisible(root);
}

void Engine::RegisterComponent(Component* c) {
  c->serial_ = nextSerial_++;
  // Components come in runs of one type (a scene's many mesh renderers): the last entry is at hand.
  if (const std::type_info& type = typeid(*c); &type != lastRegisteredType_) {
    // The type_info address serves as a cheap key; a miss costs just one map lookup.
    lastRegisteredType_ = &type;
    lastTypeLacks_ = &typeLacks_[std::type_index(type)];
  }
  // Points into typeLacks_, so that container must not move its values when it grows. All
  // components of a type share the value: a bit set later also counts for those already
  // registered, and PruneWalks then drops them.
  c->typeLacks_ = lastTypeLacks_;
  live_.push_back(c);
  for (Walk* walk : {&updates_, &fixedUpdates_, &lateUpdates_})
    if (!(*c->typeLacks_ & walk->callback)) walk->members.push_back(c);
}


// --- objects -------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(this, std::move(name));
  GameObject* o = object.get();
  // Attached from the start: it has no components yet, so there is nothing to register. The raw
  // pointer stays good when ownership moves to the parent or to roots_.
  o->attached_ = true;
  o->parent_ = parent;
  if (parent) parent->children_.push_back(std::move(object));
  else roots_.push_back(std::move(object));
  return o;
}

void Engine::Destroy(GameObject* object) {
  if (!object || object->removed_) return;
  // The object stays in its tree until ApplyRemovals. The mark makes a second call do nothing and
  // stops queued enters and collisions from reaching it.
  object->removed_ = true;
  toRemove_.push_back(object);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  // No mark is set here, so a component may be queued twice; TearDown returns at once the second
  // time.
  componentsToRemove_.push_back(component);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  while (object->parent_) object = object->parent_;
  // The whole tree is kept, not just the object named. A root that is already in kept_ is not
  // found here, and nothing changes.
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == object) {
      kept_.push_back(std::move(*it));
      roots_.erase(it);
      return;
    }
}

std::vector<GameObject*> Engine::Roots() const {
  std::vector<GameObject*> out;
  // Kept objects come first, so Find prefers them to a scene object of the same name.
  for (const auto& k : kept_) out.push_back(k.get());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

GameObject* Engine::Find(std::string_view name) const {
  std::function<GameObject*(GameObject*)> search = [&](GameObject* o) -> GameObject* {
    // A hidden object hides its whole subtree from the search: a visible child of a hidden parent
    // is not found.
    if (!o->active_) return nullptr;
    if (o->name == name) return o;
    for (const auto& c : o->children_)
      if (GameObject* hit = search(c.get())) return hit;
    return nullptr;
  };
  for (GameObject* r : Roots())
    if (GameObject* hit = search(r)) return hit;
  return nullptr;
}

GameObject* Engine::FindPath(std::string_view path) const { return FindByPath(Roots(), path); }

void Engine::CollectComponents(const GameObject& object, std::vector<Component*>& out) {
  for (const auto& c : object.components_)
    if (!c->destroyed_) out.push_back(c.get());
  for (const auto& child : object.children_) CollectComponents(*child, out);
}

std::vector<Component*> Engine::AllComponents() const {
  // Walked several times a frame by the window: a plain recursion, no std::function call per object.
  std::vector<Component*> out;
  for (const auto& k : kept_) CollectComponents(*k, out);
  for (const auto& r : roots_) CollectComponents(*r, out);
  return out;
}

// --- visibility and the component lifecycle ----------------------------------------------

void Engine::AwakeAndEnable(Component* c) {
  if (c->destroyed_) return;
  if (!c->awoken_) {
    // Set before the call, so showing the object again from inside Awake does not run it twice.
    c->awoken_ = true;
    c->Awake();
  }
  // Tested after Awake, which may have disabled or destroyed the component or hidden its object.
  if (c->enabled_ && !c->activeAndEnabled_ && !c->destroyed_ && c->object_->activeInHierarchy()) {
    // Set before OnEnable, so that a disable from inside it is answered by OnDisable.
    c->activeAndEnabled_ = true;
    QueueStart(c);
    c->OnEnable();
  }
}

void Engine::QueueStart(Component* c) {
  // One entry per component at most. The heap keeps the lowest serial on top, as RunStarts
  // expects.
  if (c->started_ || c->queuedForStart_) return;
  c->queuedForStart_ = true;
  startQueue_.push_back(c);
  std::push_heap(startQueue_.begin(), startQueue_.end(), StartsLater);
}

void Engine::TearDown(Component* c) {
  if (c->destroyed_) return;
  // Sequences and delayed calls stop before the callbacks, then OnDisable precedes OnDestroy. A
  // component that never awoke gets no OnDestroy. Nothing is freed here; liveDirty_ makes
  // ApplyRemovals sweep the lists later.
  StopSequencesOf(c);
  CancelInvokes(c);
  DisableComponent(c);
  if (c->awoken_) c->OnDestroy();
  c->destroyed_ = true;
  liveDirty_ = true;
}

void Engine::DisableComponent(Component* c) {
  if (!c->activeAndEnabled_) return;
  // Cleared first, so a nested disable does not call OnDisable again.
  c->activeAndEnabled_ = false;
  c->OnDisable();
}

void Engine::BecameVisible(GameObject* object) {
  // Gathered before any callback runs, as callbacks may add, hide or move children while the list
  // is worked through.
  std::vector<GameObject*> shown;
  auto collect = [&](auto& self, GameObject* o) -> void {
    if (!o->active_) return;
    shown.push_back(o);
    for (const auto& c : o->children_) self(self, c.get());
  };
  collect(collect, object);
  for (GameObject* o : shown) {
    // Removed by an earlier round and already out of its tree.
    if (o->removed_ && !o->attached_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      if (!o->activeInHierarchy()) break;  // a callback hid it again
      AwakeAndEnable(o->components_[i].get());
    }
  }
}

void Engine::BecameHidden(GameObject* object) {
  std::vector<GameObject*> hidden;
  auto collect = [&](auto& self, GameObject* o) -> void {
    // The top object is exempt from the test, because its own flag may already be off when this is
    // called.
    if (o != object && !o->active_) return;  // was hidden already
    hidden.push_back(o);
    for (const auto& c : o->children_) self(self, c.get());
  };
  collect(collect, object);
  for (GameObject* o : hidden) {
    contacts.Forget(*o);
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      // Done for every component, as a disabled one may still own running sequences.
      StopSequencesOf(c);
      DisableComponent(c);
    }
  }
}

void Engine::DestroyTree(GameObject* object) {
  ForEachInTree(object, [&](GameObject* o) {
    // Must come before Forget, which cuts running deliveries only for objects marked as removed.
    o->removed_ = true;
    contacts.Forget(*o);
    // By index: an OnDestroy may add components to an object of the tree.
    for (size_t i = 0; i < o->components_.size(); ++i) TearDown(o->components_[i].get());
  });
}

void Engine::ApplyRemovals() {
  // By index: an OnDestroy may ask for more component removals.
  for (size_t i = 0; i < componentsToRemove_.size(); ++i) TearDown(componentsToRemove_[i]);
  componentsToRemove_.clear();

  // Removals may ask for more removals (OnDestroy): take them in rounds.
  while (!toRemove_.empty()) {
    std::vector<GameObject*> batch;
    // A Destroy made by an OnDestroy lands in the emptied list and is taken in the next round.
    batch.swap(toRemove_);
    GoneObjects gone;
    // Collected before any teardown, while the trees are still whole.
    for (GameObject* o : batch)
      if (o->attached_) ForEachInTree(o, [&](GameObject* d) { gone.Add(d); });
    for (GameObject* o : batch) {
      // With a parent and then its child in one batch, the parent's turn detaches both, and the
      // child is skipped here.
      if (!o->attached_) continue;  // inside an object removed earlier in this batch
      DestroyTree(o);
      ForEachInTree(o, [](GameObject* d) { d->attached_ = false; });
      std::vector<std::unique_ptr<GameObject>>* owner = o->parent_ ? &o->parent_->children_ : nullptr;
      auto detach = [&](std::vector<std::unique_ptr<GameObject>>& from) {
        for (auto it = from.begin(); it != from.end(); ++it)
          if (it->get() == o) {
            // Moved, not freed: pointers still held by running code stay valid until the graveyard
            // is cleared, as UnloadScene does.
            graveyard_.push_back(std::move(*it));
            from.erase(it);
            return true;
          }
        return false;
      };
      if (owner) detach(*owner);
      else if (!detach(roots_)) detach(kept_);
    }
    // Run once per round, while the gone objects still exist in the graveyard.
    ForgetReferences(live_, gone);
  }
  if (liveDirty_) {
    std::erase_if(live_, [](Component* c) { return c->destroyed_; });
    PruneWalks();
    liveDirty_ = false;
  }
}

void Engine::PruneWalks() {
  for (Walk* walk : {&updates_, &fixedUpdates_, &lateUpdates_})
    std::erase_if(walk->members, [callback = walk->callback](const Component* c) {
      // Also drops live components whose type has been found to lack this callback, so later walks
      // need not visit them.
      return c->destroyed_ || (*c->typeLacks_ & callback);
    });
  // The heap stays a heap when entries go: rebuilt, it is cheap (the queue is short between loads).
  if (std::erase_if(startQueue_, [](const Component* c) { return c->destroyed_; }))
    std::make_heap(startQueue_.begin(), startQueue_.end(), StartsLater);
  std::erase_if(startsNextFrame_, [](const Component* c) { return c->destroyed_; });
  walksStale_ = false;
}

// --- the frame -------------------------------------------------------------------------

void Engine::RunFrame(double realSeconds) {
  g_current = this;
  // Counters and clocks move first, so everything called in the frame sees the same time.
  time.frameCount_++;
  time.unscaledDeltaTime_ = float(realSeconds);
  time.realtime_ += realSeconds;
  // The cap comes before the scale: at scale 2, a stalled frame advances game time by twice the
  // cap. realtime_ takes the full length.
  double scaled = std::min(realSeconds, double(Time::kMaximumDeltaTime)) * double(time.timeScale_);
  time.deltaTime_ = float(scaled);
  time.time_ += scaled;

  dispatcher.RunPending();
  ForEachHook(&FrameHook::BeforeFrame);
  // Before the fixed steps and Update, because RunWalk passes over components that have not
  // started.
  RunStarts();
  time.fixedAccumulator_ += scaled;
  FixedSteps();
  RunWalk(updates_, &Component::Update);
  // After Update and before LateUpdate, so LateUpdate sees what the sequences changed this frame.
  sequencer_->ResumeWaiting();
  sequencer_->RunDueInvocations();
  RunWalk(lateUpdates_, &Component::LateUpdate);
  ForEachHook(&FrameHook::AfterUpdate);
  // Cleared only after every callback of the frame had its chance to read them.
  input.touches.clear();

  ApplyRemovals();
  std::erase(hooks_, nullptr);
  prefs_->Commit();
  if (pendingLoad_) {
    int index = pendingLoad_->index;
    // Reset before the switch, so a load asked for by an Awake of the new scene is kept for the
    // next frame.
    pendingLoad_.reset();
    ReplaceScene(index);
  }
}

// Starts in registration order, as one pass over every component would: a component enabled
// during the pass is started in it when it comes after the one starting now, else next frame.
void Engine::RunStarts() {
  // The serial reached so far. If 5 and 9 wait and the Start of 5 enables 3 and 7, then 7 starts
  // before 9, while 3 is behind and waits for the next frame.
  uint64_t at = 0;
  while (!startQueue_.empty()) {
    std::pop_heap(startQueue_.begin(), startQueue_.end(), StartsLater);
    Component* c = startQueue_.back();
    startQueue_.pop_back();
    if (c->serial_ < at) {
      // queuedForStart_ stays set, so the component cannot be queued a second time meanwhile.
      startsNextFrame_.push_back(c);
      continue;
    }
    at = c->serial_;
    c->queuedForStart_ = false;
    // Disabled since it was queued: queued again when it is enabled.
    if (c->destroyed_ || c->started_ || !c->activeAndEnabled_) continue;
    // Set before the call, so enabling it again from inside Start does not queue another one.
    c->started_ = true;
    c->Start();
  }
  for (Component* c : startsNextFrame_) {
    startQueue_.push_back(c);
    std::push_heap(startQueue_.begin(), startQueue_.end(), StartsLater);
  }
  startsNextFrame_.clear();
}

void Engine::RunWalk(Walk& walk, void (Component::*callback)()) {
  // Components registered during the walk wait for the next one; by index, as a callback may
  // load a scene, which prunes the list.
  for (size_t i = 0, n = walk.members.size(); i < n && i < walk.members.size(); ++i) {
    Component* c = walk.members[i];
    // A component enabled after this frame's starts is passed over until its Start has run.
    if (c->activeAndEnabled_ && c->started_) (c->*callback)();
  }
  // Left until the loop is done, as erasing inside it would shift members under the index.
  if (walksStale_) PruneWalks();
}

void Engine::FixedSteps() {
  constexpr double step = 0.02;  // the exact step, so the accumulator never drifts
  // A huge time scale or a stalled frame would never catch up: steps beyond the cap are dropped.
  constexpr int kMaxStepsPerFrame = 100;
  // At most 100 steps of 0.02, so 2 seconds of game time, are worked off in one frame.
  if (time.fixedAccumulator_ > kMaxStepsPerFrame * step) time.fixedAccumulator_ = kMaxStepsPerFrame * step;
  // An accumulator of 0.05 gives two steps and carries 0.01 over. The epsilon lets a sum that
  // rounding left just short of a step still count; the tiny negative rest is carried too.
  while (time.fixedAccumulator_ >= step - Time::kEpsilon) {
    time.fixedAccumulator_ -= step;
    time.inFixedStep_ = true;
    // FixedUpdate runs before the physics, and the contacts found go out after it, all with
    // inFixedStep_ set.
    RunWalk(fixedUpdates_, &Component::FixedUpdate);
    for (size_t k = 0; k < hooks_.size(); ++k)
      if (FrameHook* h = hooks_[k]) h->PhysicsStep(Time::kFixedDeltaTime);
    contacts.DeliverStep();
    time.inFixedStep_ = false;
  }
}

void Engine::SetApplicationPaused(bool paused) {
  if (app.paused_ == paused) return;
  app.paused_ = paused;
  // Works on a copied list, so handlers may create objects. Disabled components are told too, as
  // long as they have awoken and their object is visible.
  for (Component* c : AllComponents())
    if (c->awoken_ && c->object_->activeInHierarchy()) c->OnApplicationPause(paused);
}

// --- timed sequences ---------------------------------------------------------------------

SequenceRef Engine::StartSequence(Component* owner, Co co) { return sequencer_->Start(owner, std::move(co)); }
// By id, not pointer, so a caller may hold on to it after the sequence has ended.
void Engine::StopSequence(uint64_t id) { sequencer_->Stop(id); }
void Engine::StopSequencesOf(const Component* owner) { sequencer_->StopAllOf(owner); }
bool Engine::SequenceRunning(uint64_t id) const { return sequencer_->Running(id); }
size_t Engine::runningSequences() const { return sequencer_->runningCount(); }
void Engine::InvokeLater(Component* owner, std::string op, float delay) {
  sequencer_->InvokeLater(owner, std::move(op), delay);
}
// TearDown calls this, but BecameHidden does not: hiding an object stops its sequences and leaves
// its delayed calls queued.
void Engine::CancelInvokes(const Component* owner) { sequencer_->CancelInvokes(owner); }

}  // namespace engine
