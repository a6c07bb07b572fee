// Scene objects and their transforms: visibility, parenting, components, paths.
#include "platform/engine/object.h"

#include <atomic>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"

namespace engine {

// --- Transform ---------------------------------------------------------------------

Transform* Transform::parent() const { return owner_->parent_ ? &owner_->parent_->transform : nullptr; }
size_t Transform::childCount() const { return owner_->childCount(); }
// An index past the last child gives nullptr, because child() checks the range before c is used.
Transform* Transform::GetChild(size_t index) const {
  GameObject* c = owner_->child(index);
  return c ? &c->transform : nullptr;
}

namespace {
// Stamps are unique across all transforms, so a child can tell its parent's world matrix from any
// other, a new parent's included.
std::atomic<uint64_t> g_worldStamps{0};
}  // namespace

// Works from the root down: the parent resolves first, and its stamp tells whether the world it
// handed out last time still stands. Say a root moves and goes from stamp 5 to 7: a child built on
// 5 finds its own pose unchanged, keeps its local matrix, multiplies it with the new parent world
// and takes a fresh stamp, which in turn makes its own children rebuild when they are next asked.
uint64_t Transform::Resolve() const {
  const Transform* p = parent();
  const uint64_t parentStamp = p ? p->Resolve() : 0;
  if (!cache_) cache_ = std::make_unique<WorldCache>();
  WorldCache& c = *cache_;
  const Pose now{localPosition, localRotation, localScale};
  // The comparison is of bits, not values, so a NaN matches itself and -0 against +0 merely costs
  // a rebuild. Stamp 0 means nothing was built yet, whatever the pose holds.
  const bool localSame = c.stamp != 0 && std::memcmp(&now, &c.built, sizeof now) == 0;
  if (localSame && parentStamp == c.parentStamp) return c.stamp;
  if (!localSame) {
    c.local = glm::translate(glm::mat4(1), localPosition) * glm::mat4_cast(localRotation) *
              glm::scale(glm::mat4(1), localScale);
    c.built = now;
  }
  if (p) {
    // The parent's cache exists by now, since its Resolve() above creates it.
    c.world = p->cache_->world * c.local;
    // Rotation is multiplied up separately from the matrix, so scale anywhere in the chain does
    // not enter it.
    c.rotation = p->cache_->rotation * localRotation;
  } else {
    c.world = c.local;
    c.rotation = localRotation;
  }
  c.parentStamp = parentStamp;
  // Adding 1 keeps 0 free for "not built" and "no parent". Relaxed order is enough, as the counter
  // has to give distinct numbers and orders no other memory.
  c.stamp = g_worldStamps.fetch_add(1, std::memory_order_relaxed) + 1;
  return c.stamp;
}

const glm::mat4& Transform::WorldToLocal() const {
  const uint64_t stamp = Resolve();
  WorldCache& c = *cache_;
  // The inverse is built on demand and kept until the stamp moves on, so placing many children
  // under a parent that stands still inverts its matrix once.
  if (c.inverseStamp != stamp) {
    c.worldToLocal = glm::inverse(c.world);
    c.inverseStamp = stamp;
  }
  return c.worldToLocal;
}

glm::mat4 Transform::localToWorld() const {
  Resolve();
  return cache_->world;
}

// Resolves the parent rather than this transform, so asking a leaf for its position does not build
// a cache for it. rotation() does the same.
Vec3 Transform::position() const {
  Transform* p = parent();
  if (!p) return localPosition;
  p->Resolve();
  return Vec3(p->cache_->world * Vec4(localPosition, 1));
}

// The world point goes through the parent's full inverse, scale included: under an unrotated
// parent at x = 10 with scale 2, world x = 14 becomes local x = 2.
void Transform::SetPosition(Vec3 world) {
  Transform* p = parent();
  SetLocalPosition(p ? Vec3(p->WorldToLocal() * Vec4(world, 1)) : world);
}

Quat Transform::rotation() const {
  Transform* p = parent();
  if (!p) return localRotation;
  p->Resolve();
  return p->cache_->rotation * localRotation;
}

void Transform::SetRotation(Quat world) {
  Transform* p = parent();
  // Normalising here stops small length errors from piling up when a rotation is read, turned and
  // written back again and again.
  SetLocalRotation(glm::normalize(p ? glm::inverse(p->rotation()) * world : world));
}

void Transform::SetPositionAndRotation(Vec3 world, Quat worldRotation) {
  if (Transform* p = parent()) {
    // The fields are written directly so that Changed() runs once for the pair; going through the
    // two setters would count two changes.
    localPosition = Vec3(p->WorldToLocal() * Vec4(world, 1));
    localRotation = glm::normalize(glm::inverse(p->rotation()) * worldRotation);
  } else {
    localPosition = world;
    localRotation = glm::normalize(worldRotation);
  }
  Changed();
}

namespace {
std::atomic<uint64_t> g_watchedChanges{0};
}  // namespace

uint64_t Transform::WatchedChanges() { return g_watchedChanges.load(std::memory_order_relaxed); }

// The global counter goes up once for each call, however many transforms below are counted. With
// no watcher at or below this transform, neither counter moves.
void Transform::Changed() {
  if (watchers_ == 0) return;
  g_watchedChanges.fetch_add(1, std::memory_order_relaxed);
  CountChange();
}

void Transform::CountChange() {
  ++changes_;
  // watchers_ covers a whole subtree, so a child at 0 has nothing watched beneath it and its
  // branch is skipped.
  for (const auto& child : owner_->children_)
    if (child->transform.watchers_) child->transform.CountChange();
}

// The sum is kept along the whole chain up to the root: two watches on a grandchild add 2 to it,
// its parent and its grandparent. CountChange() and SetParent() rely on these sums.
void Transform::AddWatchers(int n) {
  for (Transform* t = this; t; t = t->parent()) t->watchers_ += n;
}

void Transform::LookAt(Vec3 worldTarget, Vec3 worldUp) {
  Vec3 dir = worldTarget - position();
  // A target at the transform's own position gives no direction, so the rotation stays as it is.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(LookRotation(dir, worldUp));
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
  Quat q = AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

// --- GameObject --------------------------------------------------------------------

GameObject::GameObject(Engine* engine, std::string objectName) : name(std::move(objectName)), engine_(engine) {}

// Defined here because the header just forward-declares Component, and destroying the owned
// components needs the full type.
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  // Visibility has to be read before the flag changes, as the engine is told about a change in
  // what is shown, not in the flag. Switching on an object under a hidden parent therefore calls
  // nothing.
  bool wasVisible = attached_ && activeInHierarchy();
  active_ = active;
  if (!attached_) return;
  bool nowVisible = activeInHierarchy();
  if (wasVisible == nowVisible) return;
  if (nowVisible)
    engine_->BecameVisible(this);
  else
    engine_->BecameHidden(this);
}

GameObject* GameObject::FindChild(std::string_view childName) const {
  for (const auto& c : children_)
    if (c->name == childName) return c.get();
  return nullptr;
}

void GameObject::SetParent(GameObject* newParent) {
  if (newParent == parent_) return;
  // The walk starts at the new parent itself, so parenting an object to itself is refused as well
  // as to a descendant.
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // would make a cycle
  // The world pose is read while the old parent still applies; after the move it could no longer
  // be worked out.
  Vec3 pos = transform.position();
  Quat rot = transform.rotation();
  bool wasVisible = attached_ && activeInHierarchy();

  // Holds ownership between the two lists, so the object outlives its removal from the first.
  // Siblings keep their order, and the object goes to the end of its new list.
  std::unique_ptr<GameObject> self;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& from) {
    for (auto it = from.begin(); it != from.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        from.erase(it);
        return true;
      }
    return false;
  };
  if (parent_) take(parent_->children_);
  else if (!take(engine_->roots_)) take(engine_->kept_);
  if (!self) return;  // not in the scene (being built): nothing to move

  // The old ancestors give up this subtree's watches and the new ones gain them, each walk made
  // over its own chain. This object's own count stays the same.
  const int watchers = transform.watchers_;
  if (parent_ && watchers) parent_->transform.AddWatchers(-watchers);
  parent_ = newParent;
  if (newParent && watchers) newParent->transform.AddWatchers(watchers);
  if (newParent) newParent->children_.push_back(std::move(self));
  else engine_->roots_.push_back(std::move(self));
  // The setters turn the saved pose into local values under the new parent and count the move for
  // watchers. localScale is left alone, so the size in the world follows the new parent's scale.
  transform.SetPosition(pos);
  transform.SetRotation(rot);

  // The engine hears of it last, when links, ownership and pose already agree.
  bool nowVisible = attached_ && activeInHierarchy();
  if (wasVisible && !nowVisible) engine_->BecameHidden(this);
  if (!wasVisible && nowVisible) engine_->BecameVisible(this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  // The owner is set before the engine sees the component. One added to a hidden object is
  // registered but not awakened here.
  c->object_ = this;
  components_.push_back(std::move(component));
  if (attached_) {
    engine_->RegisterComponent(c);
    if (activeInHierarchy()) engine_->AwakeAndEnable(c);
  }
  return c;
}

std::string GameObject::Path() const {
  std::string path;
  for (const GameObject* o = this; o; o = o->parent_) path = "/" + o->name + path;
  return path;
}

GameObject* FindByPath(const std::vector<GameObject*>& roots, std::string_view path) {
  if (path.empty() || path[0] != '/') return nullptr;
  GameObject* current = nullptr;
  size_t pos = 1;
  // For "/Canvas/Panel" the parts are [1, 7) and [8, 13), then pos = 14 passes the size and ends
  // the loop. A trailing slash leaves one empty part, which matches just an object with an empty
  // name.
  while (pos <= path.size()) {
    size_t end = path.find('/', pos);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(pos, end - pos);
    GameObject* next = nullptr;
    if (!current) {
      for (GameObject* r : roots)
        if (r->name == part) {
          next = r;
          // The first root of that name is final: if the rest of the path is missing below it,
          // later roots of the same name are not tried.
          break;
        }
    } else {
      next = current->FindChild(part);
    }
    if (!next) return nullptr;
    current = next;
    pos = end + 1;
  }
  return current;
}

// --- Codecs that need the full object ------------------------------------------------

std::string Codec<GameObject*>::Set(GameObject*& m, const Value& v) {
  if (v.is<GameObject*>()) m = v.as<GameObject*>();
  else if (v.empty()) m = nullptr;
  else return SetError(Desc(), v);
  return {};
}

// A transform is exchanged as its owning object, and Set() turns that object back into its
// transform.
Value Codec<Transform*>::Get(Transform* const& m) { return m ? m->gameObject() : static_cast<GameObject*>(nullptr); }

std::string Codec<Transform*>::Set(Transform*& m, const Value& v) {
  // A value can hold a null object pointer, which has to be tested before the address of its
  // transform is taken.
  if (v.is<GameObject*>()) m = v.as<GameObject*>() ? &v.as<GameObject*>()->transform : nullptr;
  else if (v.empty()) m = nullptr;
  else return SetError(Desc(), v);
  return {};
}

GameObject* OwnerOf(const Component* c) { return c ? c->gameObject() : nullptr; }
std::string ObjectLabel(const GameObject* o) { return o ? o->Path() : "(none)"; }

}  // namespace engine
