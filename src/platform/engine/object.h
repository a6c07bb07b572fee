// Scene objects: name, tag, own active flag, parent, ordered children, transform, components.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/reflect.h"

namespace engine {

class Component;
class Engine;
class GameObject;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;
  size_t childCount() const;
  Transform* GetChild(size_t index) const;

  // Written directly only while an object is being built; afterwards through the setters, which
  // count the change (the physics moves its static colliders and trigger volumes by the count).
  Vec3 localPosition{0, 0, 0};
  Quat localRotation = IdentityQuat();
  Vec3 localScale{1, 1, 1};
  void SetLocalPosition(Vec3 local) {
    localPosition = local;
    Changed();
  }
  void SetLocalRotation(Quat local) {
    localRotation = local;
    Changed();
  }
  void SetLocalScale(Vec3 local) {
    localScale = local;
    Changed();
  }
  // While watched, changes() grows whenever a setter (or a new parent) moves, turns or scales this
  // transform or an ancestor. Unwatched ones count nothing, so moving a big tree with nothing
  // watched in it costs nothing more. Watches nest.
  void WatchChanges() { AddWatchers(1); }
  void UnwatchChanges() { AddWatchers(-1); }
  uint64_t changes() const { return changes_; }
  // Grows whenever any watched transform, of any engine, counts a change.
  static uint64_t WatchedChanges();

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  // Both at once, counted as one change (the same local values as the two setters give).
  void SetPositionAndRotation(Vec3 world, Quat worldRotation);
  Vec3 eulerAngles() const { return EulerFromQuat(rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  Vec3 localEulerAngles() const { return EulerFromQuat(localRotation); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  void LookAt(Vec3 worldTarget, Vec3 worldUp = {0, 1, 0});
  void LookAt(const Transform& target, Vec3 worldUp = {0, 1, 0}) { LookAt(target.position(), worldUp); }
  // Turns the transform by DEGREES about the world axis through POINT (position and rotation).
  void RotateAround(Vec3 point, Vec3 axis, float degrees);
  void Rotate(Vec3 eulerDegrees) { SetLocalRotation(localRotation * QuatFromEuler(eulerDegrees)); }
  void Translate(Vec3 world) { SetPosition(position() + world); }

  glm::mat4 localToWorld() const;

 private:
  friend class GameObject;
  struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
  };
  // Counts a change of this transform and of every watched one below it.
  void Changed();
  void CountChange();
  // N more watched transforms at or below this one, and below each ancestor.
  void AddWatchers(int n);
  // Brings the world matrix and rotation up to date with this transform and the chain above it,
  // and returns the stamp that names them. Only what changed since the last call is built again.
  uint64_t Resolve() const;
  // The inverse of the world matrix, built once per stamp.
  const glm::mat4& WorldToLocal() const;

  GameObject* owner_;
  uint64_t changes_ = 0;
  int watchers_ = 0;  // watches of this transform and of those below it

  // The world pose as last built, made the first time it is asked for (most objects never are).
  // The local fields are public, so it is checked against their bits, not told of changes: a stale
  // entry can never be read.
  struct WorldCache {
    Pose built{};                 // the local values local was built from
    glm::mat4 local{1};
    glm::mat4 world{1};
    Quat rotation = IdentityQuat();
    glm::mat4 worldToLocal{1};
    uint64_t stamp = 0;           // unique to each world built; 0 before the first
    uint64_t parentStamp = 0;     // the parent's stamp world was built on; 0: a root
    uint64_t inverseStamp = 0;    // the stamp worldToLocal was built for
  };
  mutable std::unique_ptr<WorldCache> cache_;
};

class GameObject {
 public:
  GameObject(Engine* engine, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";
  Transform transform{this};

  Engine& engine() const { return *engine_; }
  bool activeSelf() const { return active_; }
  // It and all its ancestors are shown.
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool CompareTag(std::string_view t) const { return tag == t; }
  // Removal was asked for; it takes effect at the end of the frame.
  bool removed() const { return removed_; }

  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  GameObject* FindChild(std::string_view childName) const;
  // Moves this object under NEWPARENT (nullptr: make it a root of the scene), keeping its world pose.
  void SetParent(GameObject* newParent);

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T> T* GetComponent() const;
  template <class T> std::vector<T*> GetComponents() const;
  template <class T> T* GetComponentInChildren(bool includeHidden = false) const;
  template <class T> T* AddComponent();
  Component* AddComponent(std::unique_ptr<Component> component);

  // Path of names from the scene root, such as "/Canvas/Panel/Text".
  std::string Path() const;

 private:
  friend class Engine;
  friend class SceneLoader;
  friend class Component;
  friend class Transform;

  Engine* engine_;
  bool active_ = true;
  bool removed_ = false;
  bool attached_ = false;  // part of the running scene (callbacks flow)
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// The object at PATH ("/Root/Child") under the first of ROOTS with the path's first name.
GameObject* FindByPath(const std::vector<GameObject*>& roots, std::string_view path);

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeHidden) const {
  if (!includeHidden && !activeInHierarchy()) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& ch : children_)
    if (T* t = ch->GetComponentInChildren<T>(includeHidden)) return t;
  return nullptr;
}

template <class T>
T* GameObject::AddComponent() {
  return static_cast<T*>(AddComponent(std::unique_ptr<Component>(new T())));
}

template <class T>
std::string Codec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>>::Set(T*& m, const Value& v) {
  if (v.is<GameObject*>()) {
    GameObject* o = v.as<GameObject*>();
    if (!o) {
      m = nullptr;
      return {};
    }
    if (T* c = o->GetComponent<T>()) {
      m = c;
      return {};
    }
    return ObjectLabel(o) + " has no " + Desc().component;
  }
  if (v.empty()) {
    m = nullptr;
    return {};
  }
  return SetError(Desc(), v);
}

}  // namespace engine
