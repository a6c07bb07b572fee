// The simulated secondary ad network as a part of the engine's frame: one Simulator for the
// engine's run, its answers posted to the engine's dispatcher, its placements pausing and
// resuming the application, and its clock ticked with the engine's real time every frame.
#pragma once
#include <functional>
#include <string>

#include "platform/adnet2/simulator.h"
#include "platform/engine/engine.h"

namespace adnet2 {

class EngineLink : public engine::FrameHook {
 public:
  // HEADLESS runs wait for the SDK's worker after each tick. ON_LOAD_REQUESTED hears of every
  // load asked for (for a record shared with another network), on the asking thread.
  EngineLink(engine::Engine& engine, bool headless, std::function<void(const std::string&)> onLoadRequested = {});
  ~EngineLink() override;
  EngineLink(const EngineLink&) = delete;
  EngineLink& operator=(const EngineLink&) = delete;

  Simulator& simulator() { return simulator_; }
  void SetDeterministic(bool on) { headless_ = on; }

  void BeforeFrame() override;

 private:
  engine::Engine& engine_;
  bool headless_;
  Simulator simulator_;
};

}  // namespace adnet2
