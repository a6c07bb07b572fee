#include "platform/analytics_sdk/engine_link.h"

#include <utility>

namespace analytics_sdk {

EngineLink::EngineLink(engine::Engine& engine, bool deterministic)
    : engine_(engine),
      deterministic_(deterministic),
      service_(Hooks{[&engine](std::function<void()> work) { engine.dispatcher.Post(std::move(work)); }}) {
  engine_.AddHook(this);
}

EngineLink::~EngineLink() { engine_.RemoveHook(this); }

void EngineLink::BeforeFrame() {
  service_.Tick(engine_.time.realtimeSinceStartup());
  if (deterministic_) service_.WaitIdle();
}

// Work the frame's components handed over (a dependency check started in Start) is done
// before the frame ends.
void EngineLink::AfterUpdate() {
  if (deterministic_) service_.WaitIdle();
}

}  // namespace analytics_sdk
