/*
 * Ties one simulator to the engine's frames: the fill plan is applied before the frame hook is
 * added, so it already holds at the first tick.
 */
#include "platform/adnet/engine_link.h"

#include <utility>

#include "platform/engine/log.h"

namespace adnet {

EngineLink::EngineLink(engine::Engine& engine, bool headless)
    : engine_(engine),
      headless_(headless),
      simulator_(Hooks{
          [&engine](std::function<void()> work) { engine.dispatcher.Post(std::move(work)); },
          [&engine](bool paused) { engine.SetApplicationPaused(paused); },
      }) {
  Result plan = simulator_.LoadFillPlan(engine.app.dataPath() / Simulator::kFillPlanFile);
  // A bad plan is only logged. It is read in full before any of it is applied, so the simulator
  // keeps its defaults.
  if (!plan) engine::Log::Error("adnet: fill plan: " + plan.message);
  engine_.AddHook(this);
}

// This body runs before the members are destroyed, so no frame hook is left pointing at a dead
// simulator.
EngineLink::~EngineLink() { engine_.RemoveHook(this); }

void EngineLink::BeforeFrame() {
  simulator_.Tick(engine_.time.realtimeSinceStartup());
  if (headless_) simulator_.WaitIdle();
}

}  // namespace adnet
