// Clears reflected references to objects that are going away, so a held reference reads as absent.
#pragma once
#include <unordered_set>
#include <vector>

namespace engine {

class Component;
class GameObject;

// In every field of HOLDERS (configured and run-time, lists and records included) and in every
// class-wide field, a reference to an object in GONE, or to a component on one, becomes nullptr.
// Runs while the objects of GONE are still in memory: component references are read through them.
void ForgetReferences(const std::vector<Component*>& holders, const std::unordered_set<const GameObject*>& gone);

}  // namespace engine
