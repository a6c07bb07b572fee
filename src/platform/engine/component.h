// Behaviour components and their lifecycle.
//
// Created (Awake) the first time its object is visible; OnEnable each time it becomes
// visible and enabled; Start before its first update; Update every frame, FixedUpdate every
// physics step, LateUpdate after the timed sequences; OnDisable, OnDestroy. Trigger,
// collision and application-pause callbacks reach every component of the objects involved.
//
// The engine's per-frame walks visit only components whose type has its own Update,
// FixedUpdate or LateUpdate: the base versions tell the engine, the first time one runs,
// that the type has none, and the walks pass that type by from then on.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"

namespace engine {

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* gameObject() const { return object_; }
  Transform* transform() const { return &object_->transform; }
  Engine& engine() const { return object_->engine(); }
  const TypeInfo* type() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return activeAndEnabled_; }
  bool destroyed() const { return destroyed_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update();
  virtual void FixedUpdate();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerStay(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}
  virtual void OnCollisionEnter(GameObject& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  // Runs CO at once up to its first wait; it stops when this object stops being visible.
  SequenceRef StartCoroutine(Co co);
  void StopCoroutine(SequenceRef sequence);
  void StopAllCoroutines();
  // Calls the reflected operation OP after DELAY seconds of game time.
  void Invoke(std::string_view op, float delay);
  void CancelInvoke();

 private:
  friend class Engine;
  friend class SceneLoader;
  friend class GameObject;
  enum Walk : uint8_t { kUpdateWalk = 1, kFixedUpdateWalk = 2, kLateUpdateWalk = 4 };
  // The base callback of WALK ran: this type has none of its own.
  void LacksCallback(Walk walk);

  GameObject* object_ = nullptr;
  uint8_t* typeLacks_ = nullptr;  // the walks this component's type has no callback for (kept by the engine)
  uint64_t serial_ = 0;           // order of registration with the engine: the order of every walk
  bool queuedForStart_ = false;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool activeAndEnabled_ = false;
  bool destroyed_ = false;
};

}  // namespace engine
