#include "platform/engine/engine.h"

#include <algorithm>
#include <fstream>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/reference_sweep.h"
#include "platform/engine/scene_loader.h"
#include "platform/engine/sequence.h"

namespace engine {
namespace {

Engine* g_current = nullptr;
// Waits are given in float seconds: 0.1f is 0.1000000015, which fifty-odd frames of 0.02 s must still reach.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

Engine* Engine::Current() { return g_current; }

Engine::Engine(Options options) : options_(std::move(options)) {
  g_current = this;
  app.dataPath_ = options_.dataPath;
  std::error_code ec;
  std::filesystem::create_directories(options_.dataPath, ec);
  Log::SetStderr(options_.logToStderr);
  Log::SetFile(options_.dataPath / "haybarrow.log");
  prefs_ = std::make_unique<SettingsStore>(options_.dataPath / "prefs.db");
  std::string error;
  if (!LoadBuildList(options_.build, error)) Log::Error(error);
}

Engine::~Engine() {
  UnloadScene();
  for (auto& k : kept_) DestroyTree(k.get());
  kept_.clear();
  graveyard_.clear();
  for (auto& s : sequences_)
    if (s->handle) s->handle.destroy();
  sequences_.clear();
  prefs_->Commit();
  Log::SetFile({});
  if (g_current == this) g_current = nullptr;
}

// A hook may come or go from inside another hook's call: the slot is emptied, not erased.
void Engine::RemoveHook(FrameHook* hook) { std::replace(hooks_.begin(), hooks_.end(), hook, static_cast<FrameHook*>(nullptr)); }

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
  std::vector<SceneEntry> list;
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    const nlohmann::json* scenes = nullptr;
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
      SceneEntry entry{int(list.size()), e.at("name").get<std::string>(),
                       options_.assets / "scenes" / e.at("file").get<std::string>()};
      list.push_back(std::move(entry));
    }
  } catch (const std::exception& e) {
    error = "build list " + file.string() + ": " + e.what();
    return false;
  }
  buildList_ = std::move(list);
  buildName_ = name;
  return true;
}

bool Engine::UseBuild(const std::string& name, std::string& error) {
  if (activeScene_ >= 0 || pendingLoad_) {
    error = "the build list can only be chosen before the first scene is loaded";
    return false;
  }
  return LoadBuildList(name, error);
}

int Engine::IndexOfScene(std::string_view name) const {
  for (const SceneEntry& e : buildList_)
    if (e.name == name) return e.index;
  return -1;
}

std::string Engine::activeSceneName() const {
  return activeScene_ >= 0 && activeScene_ < int(buildList_.size()) ? buildList_[size_t(activeScene_)].name : "";
}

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
  if (!SceneLoader::Load(*this, entry.file, loaded)) return false;  // the loader logged why
  ForEachHook(&FrameHook::SceneUnloading);
  UnloadScene(&loaded);
  activeScene_ = index;
  for (auto& root : loaded) {
    GameObject* r = root.get();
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
  std::unordered_set<const GameObject*> gone;
  for (const auto* trees : {&roots_, &graveyard_})
    for (const auto& root : *trees) ForEachInTree(root.get(), [&](GameObject* o) { gone.insert(o); });
  std::vector<Component*> holders = live_;
  if (incoming)
    for (const auto& root : *incoming)
      ForEachInTree(root.get(), [&](GameObject* o) {
        for (auto& c : o->components_) holders.push_back(c.get());
      });
  ForgetReferences(holders, gone);
  std::erase_if(live_, [](Component* c) { return c->destroyed_; });
  toRemove_.clear();
  componentsToRemove_.clear();
  roots_.clear();
  graveyard_.clear();
}

void Engine::Attach(GameObject* root) {
  ForEachInTree(root, [&](GameObject* o) {
    o->attached_ = true;
    for (auto& c : o->components_) RegisterComponent(c.get());
  });
  if (root->activeInHierarchy()) BecameVisible(root);
}

void Engine::RegisterComponent(Component* c) { live_.push_back(c); }

void Engine::ForEachInTree(GameObject* root, const std::function<void(GameObject*)>& fn) {
  fn(root);
  for (size_t i = 0; i < root->children_.size(); ++i) ForEachInTree(root->children_[i].get(), fn);
}

// --- objects -------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(this, std::move(name));
  GameObject* o = object.get();
  o->attached_ = true;
  o->parent_ = parent;
  if (parent) parent->children_.push_back(std::move(object));
  else roots_.push_back(std::move(object));
  return o;
}

void Engine::Destroy(GameObject* object) {
  if (!object || object->removed_) return;
  object->removed_ = true;
  toRemove_.push_back(object);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  componentsToRemove_.push_back(component);
}

void Engine::DontDestroyOnLoad(GameObject* object) {
  while (object->parent_) object = object->parent_;
  for (auto it = roots_.begin(); it != roots_.end(); ++it)
    if (it->get() == object) {
      kept_.push_back(std::move(*it));
      roots_.erase(it);
      return;
    }
}

std::vector<GameObject*> Engine::Roots() const {
  std::vector<GameObject*> out;
  for (const auto& k : kept_) out.push_back(k.get());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

GameObject* Engine::Find(std::string_view name) const {
  std::function<GameObject*(GameObject*)> search = [&](GameObject* o) -> GameObject* {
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

std::vector<Component*> Engine::AllComponents() const {
  std::vector<Component*> out;
  std::function<void(GameObject*)> walk = [&](GameObject* o) {
    for (const auto& c : o->components_)
      if (!c->destroyed_) out.push_back(c.get());
    for (const auto& ch : o->children_) walk(ch.get());
  };
  for (GameObject* r : Roots()) walk(r);
  return out;
}

// --- visibility and the component lifecycle ----------------------------------------------

void Engine::AwakeAndEnable(Component* c) {
  if (c->destroyed_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  if (c->enabled_ && !c->activeAndEnabled_ && !c->destroyed_ && c->object_->activeInHierarchy()) {
    c->activeAndEnabled_ = true;
    c->OnEnable();
  }
}

void Engine::DisableComponent(Component* c) {
  if (!c->activeAndEnabled_) return;
  c->activeAndEnabled_ = false;
  c->OnDisable();
}

void Engine::BecameVisible(GameObject* object) {
  std::vector<GameObject*> shown;
  std::function<void(GameObject*)> collect = [&](GameObject* o) {
    if (!o->active_) return;
    shown.push_back(o);
    for (const auto& c : o->children_) collect(c.get());
  };
  collect(object);
  for (GameObject* o : shown) {
    if (o->removed_ && !o->attached_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      if (!o->activeInHierarchy()) break;  // a callback hid it again
      AwakeAndEnable(o->components_[i].get());
    }
  }
}

void Engine::BecameHidden(GameObject* object) {
  std::vector<GameObject*> hidden;
  std::function<void(GameObject*)> collect = [&](GameObject* o) {
    if (o != object && !o->active_) return;  // was hidden already
    hidden.push_back(o);
    for (const auto& c : o->children_) collect(c.get());
  };
  collect(object);
  for (GameObject* o : hidden) {
    contacts.Forget(*o);
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      StopSequencesOf(c);
      DisableComponent(c);
    }
  }
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!object_ || !object_->attached_ || destroyed_) return;
  if (enabled) {
    if (object_->activeInHierarchy()) object_->engine_->AwakeAndEnable(this);
  } else {
    object_->engine_->DisableComponent(this);
  }
}

void Engine::DestroyTree(GameObject* object) {
  ForEachInTree(object, [&](GameObject* o) {
    o->removed_ = true;
    contacts.Forget(*o);
    for (auto& c : o->components_) {
      if (c->destroyed_) continue;
      StopSequencesOf(c.get());
      CancelInvokes(c.get());
      DisableComponent(c.get());
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
    }
  });
  liveDirty_ = true;
}

void Engine::ApplyRemovals() {
  for (Component* c : componentsToRemove_) {
    if (c->destroyed_) continue;
    StopSequencesOf(c);
    CancelInvokes(c);
    DisableComponent(c);
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    liveDirty_ = true;
  }
  componentsToRemove_.clear();

  // Removals may ask for more removals (OnDestroy): take them in rounds.
  while (!toRemove_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(toRemove_);
    std::unordered_set<const GameObject*> gone;
    for (GameObject* o : batch)
      if (o->attached_) ForEachInTree(o, [&](GameObject* d) { gone.insert(d); });
    for (GameObject* o : batch) {
      if (!o->attached_) continue;  // inside an object removed earlier in this batch
      DestroyTree(o);
      ForEachInTree(o, [](GameObject* d) { d->attached_ = false; });
      std::vector<std::unique_ptr<GameObject>>* owner = o->parent_ ? &o->parent_->children_ : nullptr;
      auto detach = [&](std::vector<std::unique_ptr<GameObject>>& from) {
        for (auto it = from.begin(); it != from.end(); ++it)
          if (it->get() == o) {
            graveyard_.push_back(std::move(*it));
            from.erase(it);
            return true;
          }
        return false;
      };
      if (owner) detach(*owner);
      else if (!detach(roots_)) detach(kept_);
    }
    ForgetReferences(live_, gone);
  }
  if (liveDirty_) {
    std::erase_if(live_, [](Component* c) { return c->destroyed_; });
    liveDirty_ = false;
  }
}

// --- the frame -------------------------------------------------------------------------

void Engine::RunFrame(double realSeconds) {
  g_current = this;
  time.frameCount_++;
  time.unscaledDeltaTime_ = float(realSeconds);
  time.realtime_ += realSeconds;
  double scaled = std::min(realSeconds, double(Time::kMaximumDeltaTime)) * double(time.timeScale_);
  time.deltaTime_ = float(scaled);
  time.time_ += scaled;

  dispatcher.RunPending();
  ForEachHook(&FrameHook::BeforeFrame);
  RunStarts();
  time.fixedAccumulator_ += scaled;
  FixedSteps();

  for (size_t i = 0, n = live_.size(); i < n && i < live_.size(); ++i) {
    Component* c = live_[i];
    if (c->activeAndEnabled_ && c->started_) c->Update();
  }
  ResumeSequences();
  RunInvocations();
  for (size_t i = 0, n = live_.size(); i < n && i < live_.size(); ++i) {
    Component* c = live_[i];
    if (c->activeAndEnabled_ && c->started_) c->LateUpdate();
  }
  ForEachHook(&FrameHook::AfterUpdate);
  input.touches.clear();

  ApplyRemovals();
  std::erase(hooks_, nullptr);
  prefs_->Commit();
  if (pendingLoad_) {
    int index = pendingLoad_->index;
    pendingLoad_.reset();
    ReplaceScene(index);
  }
}

void Engine::RunStarts() {
  for (size_t i = 0; i < live_.size(); ++i) {
    Component* c = live_[i];
    if (c->activeAndEnabled_ && !c->started_) {
      c->started_ = true;
      c->Start();
    }
  }
}

void Engine::FixedSteps() {
  constexpr double step = 0.02;  // the exact step, so the accumulator never drifts
  // A huge time scale or a stalled frame would never catch up: steps beyond the cap are dropped.
  constexpr int kMaxStepsPerFrame = 100;
  if (time.fixedAccumulator_ > kMaxStepsPerFrame * step) time.fixedAccumulator_ = kMaxStepsPerFrame * step;
  while (time.fixedAccumulator_ >= step - kTimeEpsilon) {
    time.fixedAccumulator_ -= step;
    time.inFixedStep_ = true;
    for (size_t i = 0, n = live_.size(); i < n && i < live_.size(); ++i) {
      Component* c = live_[i];
      if (c->activeAndEnabled_ && c->started_) c->FixedUpdate();
    }
    for (size_t k = 0; k < hooks_.size(); ++k)
      if (FrameHook* h = hooks_[k]) h->PhysicsStep(Time::kFixedDeltaTime);
    contacts.DeliverStep();
    time.inFixedStep_ = false;
  }
}

void Engine::SetApplicationPaused(bool paused) {
  if (app.paused_ == paused) return;
  app.paused_ = paused;
  for (Component* c : AllComponents())
    if (c->awoken_ && c->object_->activeInHierarchy()) c->OnApplicationPause(paused);
}

// --- timed sequences ---------------------------------------------------------------------

SequenceRef Engine::StartSequence(Component* owner, Co co) {
  Co::Handle h = co.Release();
  if (!h) return {};
  if (!owner || owner->destroyed_ || !owner->object_->activeInHierarchy()) {
    Log::Warning("a timed sequence cannot start: " + ObjectLabel(owner ? owner->object_ : nullptr) +
                 " is not visible");
    h.destroy();
    return {};
  }
  auto s = std::make_unique<Sequence>();
  s->id = nextSequenceId_++;
  s->engine = this;
  s->owner = owner;
  s->handle = h;
  h.promise().sequence = s.get();
  Sequence* raw = s.get();
  sequences_.push_back(std::move(s));
  Resume(raw);
  return SequenceRef(this, raw->id);
}

void Engine::SetWait(Sequence* s, WaitKind kind, double until, uint64_t other, std::function<bool()> cond) {
  s->wait = kind;
  s->until = until;
  s->other = other;
  s->frame = time.frameCount_;
  s->condition = std::move(cond);
  if (kind == WaitKind::Sequence) {  // ids grow in the order sequences are kept
    auto target = std::lower_bound(sequences_.begin(), sequences_.end(), other,
                                   [](const std::unique_ptr<Sequence>& q, uint64_t id) { return q->id < id; });
    if (target != sequences_.end() && (*target)->id == other) (*target)->waitedOn = true;
  }
}

void Engine::Resume(Sequence* s) {
  s->running = true;
  s->wait = WaitKind::None;
  s->handle.resume();
  s->running = false;
  if (s->handle.done() || s->stopRequested) {
    s->handle.destroy();
    s->handle = {};
    s->ended = true;
    s->condition = nullptr;
    // Whoever waits for this sequence goes on in the same frame (a scan only when someone does:
    // thousands of sequences ending in one frame stay linear).
    for (size_t i = 0; s->waitedOn && i < sequences_.size(); ++i) {
      Sequence* w = sequences_[i].get();
      if (!w->ended && !w->running && w->wait == WaitKind::Sequence && w->other == s->id) Resume(w);
    }
  }
}

bool Engine::WaitSatisfied(const Sequence& s) const {
  switch (s.wait) {
    case WaitKind::None: return true;
    case WaitKind::GameTime: return time.time_ >= s.until - kTimeEpsilon;
    case WaitKind::RealTime: return time.realtime_ >= s.until - kTimeEpsilon;
    case WaitKind::NextFrame: return time.frameCount_ > s.frame;
    case WaitKind::Sequence: return !SequenceRunning(s.other);
    case WaitKind::Until: return s.condition && s.condition();
  }
  return true;
}

void Engine::ResumeSequences() {
  // Sequences started during this pass have run their first steps already.
  for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
    Sequence* s = sequences_[i].get();
    if (s->ended || s->running || s->frame == time.frameCount_) continue;  // a wait lasts at least a frame
    if (WaitSatisfied(*s)) Resume(s);
  }
  std::erase_if(sequences_, [](const std::unique_ptr<Sequence>& s) { return s->ended; });
}

void Engine::StopSequence(uint64_t id) {
  for (auto& s : sequences_) {
    if (s->id != id || s->ended) continue;
    if (s->running) {
      s->stopRequested = true;  // ends when it next waits
    } else {
      s->handle.destroy();
      s->handle = {};
      s->ended = true;
      s->condition = nullptr;
    }
    return;
  }
}

void Engine::StopSequencesOf(const Component* owner) {
  for (size_t i = 0; i < sequences_.size(); ++i)
    if (sequences_[i]->owner == owner && !sequences_[i]->ended) StopSequence(sequences_[i]->id);
}

bool Engine::SequenceRunning(uint64_t id) const {
  for (const auto& s : sequences_)
    if (s->id == id) return !s->ended && !s->stopRequested;
  return false;
}

size_t Engine::runningSequences() const {
  return size_t(std::count_if(sequences_.begin(), sequences_.end(), [](const auto& s) { return !s->ended; }));
}

void Engine::InvokeLater(Component* owner, std::string op, float delay) {
  invocations_.push_back({owner, std::move(op), time.time_ + double(delay)});
}

void Engine::CancelInvokes(const Component* owner) {
  std::erase_if(invocations_, [owner](const Invocation& inv) { return inv.owner == owner; });
}

void Engine::RunInvocations() {
  std::vector<Invocation> due;
  std::erase_if(invocations_, [&](const Invocation& inv) {
    if (time.time_ < inv.due - kTimeEpsilon) return false;
    due.push_back(inv);
    return true;
  });
  for (const Invocation& inv : due) {
    if (inv.owner->destroyed_) continue;
    const TypeInfo* type = inv.owner->type();
    const OpInfo* op = type ? type->FindOp(inv.op) : nullptr;
    if (!op || op->arg != ArgKind::None) {
      Log::Error("delayed invocation: " + (type ? type->name : std::string("component")) + " has no operation " +
                 inv.op);
      continue;
    }
    op->call(inv.owner, {});
  }
}

// --- component helpers ------------------------------------------------------------------

SequenceRef Component::StartCoroutine(Co co) { return engine().StartSequence(this, std::move(co)); }
void Component::StopCoroutine(SequenceRef sequence) {
  if (sequence) engine().StopSequence(sequence.id());
}
void Component::StopAllCoroutines() { engine().StopSequencesOf(this); }
void Component::Invoke(std::string_view op, float delay) { engine().InvokeLater(this, std::string(op), delay); }
void Component::CancelInvoke() { engine().CancelInvokes(this); }

}  // namespace engine
