// A running timed sequence, as the engine keeps it.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/engine/coroutine.h"

namespace engine {

struct Sequence {
  uint64_t id = 0;
  Engine* engine = nullptr;
  Component* owner = nullptr;
  Co::Handle handle;
  WaitKind wait = WaitKind::None;
  double until = 0;
  uint64_t frame = 0;  // frame in which it suspended
  uint64_t other = 0;  // the sequence waited for
  std::function<bool()> condition;
  bool running = false;  // inside resume right now
  bool ended = false;    // finished or stopped; the frame is gone
  bool stopRequested = false;
  bool waitedOn = false;  // another sequence waits for this one to end
};

}  // namespace engine
