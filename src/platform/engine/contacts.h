// The contact model: which collider is inside which trigger volume, and the contact callbacks.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

class Engine;

// Contacts between a collider and a trigger volume; fed by the physics and by the console.
class ContactModel {
 public:
  explicit ContactModel(Engine& engine) : engine_(engine) {}
  // COLLIDER enters VOLUME: trigger-enter reaches both at once; stays every physics step after.
  void Enter(GameObject& collider, GameObject& volume);
  void Exit(GameObject& collider, GameObject& volume);
  void Collide(GameObject& a, GameObject& b);
  bool Inside(const GameObject& collider, const GameObject& volume) const;
  void DeliverStays();
  // Ends every contact of OBJECT and its descendants, without callbacks.
  void Forget(const GameObject& object);
  size_t size() const { return contacts_.size(); }

 private:
  Engine& engine_;
  std::vector<std::pair<GameObject*, GameObject*>> contacts_;
};

}  // namespace engine
