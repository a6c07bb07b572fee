// The dropped-load watcher: a load ("droping" or "Cargo") touching it fails the collection
// level, once.
#pragma once
#include "platform/engine/component.h"

class LevelFail : public engine::Component {
 public:
  bool flag = true;  // no failure reported yet

  void OnCollisionEnter(engine::GameObject& other) override;
};
