// The contact model: which collider is inside which trigger volume, and the contact callbacks.
//
// The physics queues what its step found (and the contacts its leaving bodies and volumes end);
// DeliverStep hands it all out once, after the step, in the order Engine's frame comment gives.
// Nothing is delivered while the physics works, so a handler never runs inside it.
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
  ContactModel() = default;

  // At once (the console): COLLIDER enters VOLUME, trigger-enter reaches both; stays every step after.
  void Enter(GameObject& collider, GameObject& volume);
  void Exit(GameObject& collider, GameObject& volume);
  void Collide(GameObject& a, GameObject& b);

  // Queued for the next DeliverStep (the physics). An exit of a contact whose enter is still
  // queued cancels the enter; an exit of a contact that is not there is dropped.
  void QueueEnter(GameObject& collider, GameObject& volume);
  void QueueExit(GameObject& collider, GameObject& volume);
  void QueueCollide(GameObject& a, GameObject& b);
  // After each physics step: the queued exits, then enters and collisions, then every stay.
  // What is queued meanwhile waits for the next step.
  void DeliverStep();

  bool Inside(const GameObject& collider, const GameObject& volume) const;
  // Ends every contact of OBJECT, and drops its queued events, without callbacks.
  void Forget(const GameObject& object);
  size_t size() const { return contacts_.size(); }
  size_t queued() const { return queue_.size(); }

 private:
  enum class Kind { Enter, Exit, Collide };
  struct Event {
    Kind kind;
    GameObject* a;  // nullptr once forgotten
    GameObject* b;
  };
  using Pair = std::pair<GameObject*, GameObject*>;

  // A delivery under way: a scene loaded by its handler tears both objects down mid-way.
  struct Delivery {
    const GameObject* target;
    const GameObject* other;
    bool cut;  // one of them was torn down: not another component of TARGET is reached
  };

  bool Inside(const GameObject* collider, const GameObject* volume) const;
  bool ExitQueued(const GameObject* collider, const GameObject* volume) const;
  // Calls CALLBACK(OTHER) on every live component of TARGET; false when cut short by a teardown.
  bool DeliverToAll(GameObject& target, GameObject& other, void (Component::*callback)(GameObject&));
  // Both sides of a contact, the second only when the first did not tear either down.
  bool DeliverToBoth(GameObject& a, GameObject& b, void (Component::*callback)(GameObject&));
  void Deliver(const Event& e);

  std::vector<Pair> contacts_;  // in the order they began
  std::vector<Event> queue_;    // for the next step
  std::vector<Event> batch_;    // being delivered; an event is cleared as it goes out
  std::vector<Delivery> active_;  // innermost last
};

}  // namespace engine
