// Keeps its object alive across every later scene load.
#pragma once
#include "platform/engine/component.h"

class DontDes : public engine::Component {
 public:
  void Awake() override;
};
