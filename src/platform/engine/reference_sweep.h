// Clears reflected references to objects that are going away, so a held reference reads as absent.
#pragma once
#include <vector>

namespace engine {

class Component;
class GameObject;

// The objects going away, sorted by address (a scene's thousands are gathered faster than hashed).
class GoneObjects {
 public:
  void Add(const GameObject* object) { objects_.push_back(object); }
  void Seal();  // before the first contains()
  bool contains(const GameObject* object) const;
  bool empty() const { return objects_.empty(); }

 private:
  std::vector<const GameObject*> objects_;
};

// In every field of HOLDERS (configured and run-time, lists and records included) and in every
// class-wide field, a reference to an object in GONE, or to a component on one, becomes nullptr.
// Runs while the objects of GONE are still in memory: component references are read through them.
void ForgetReferences(const std::vector<Component*>& holders, GoneObjects& gone);

}  // namespace engine
