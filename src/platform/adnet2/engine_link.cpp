/*
 * Ties a Simulator to the engine's frame: its hooks post work and pause the application through
 * the engine, and BeforeFrame drives its clock.
 */
#include "platform/adnet2/engine_link.h"

#include <utility>

namespace adnet2 {

EngineLink::EngineLink(engine::Engine& engine, bool headless, std::function<void(const std::string&)> onLoadRequested)
    : engine_(engine),
      headless_(headless),
      simulator_(Hooks{
          [&engine](std::function<void()> work) { engine.dispatcher.Post(std::move(work)); },
          [&engine](bool paused) { engine.SetApplicationPaused(paused); },
          std::move(onLoadRequested),
      }) {
  // Last, so a Simulator that throws leaves no hook registered.
  engine_.AddHook(this);
}

EngineLink::~EngineLink() { engine_.RemoveHook(this); }

void EngineLink::BeforeFrame() {
  simulator_.Tick(engine_.time.realtimeSinceStartup());
  // Worker answers finish before the frame goes on.
  if (headless_) simulator_.WaitIdle();
}

}  // namespace adnet2
