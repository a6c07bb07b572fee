// Holds a reference to a mesh holder (a model's renderer), for tools that size it; no behaviour.
#pragma once
#include "platform/engine/builtin.h"
#include "platform/engine/component.h"

class MeshSize : public engine::Component {
 public:
  engine::MeshRenderer* meshFilter = nullptr;
};
