// The simulated ad network as a part of the engine's frame: one Simulator for the engine's
// run, its completions posted to the engine's dispatcher, its full-screen ads pausing and
// resuming the application, and its clock ticked with the engine's real time every frame.
#pragma once
#include "platform/adnet/simulator.h"
#include "platform/engine/engine.h"

namespace adnet {

class EngineLink : public engine::FrameHook {
 public:
  // HEADLESS runs wait for the SDK's worker after each tick, so what a frame delivers never
  // depends on thread timing. Reads the fill plan from the engine's data folder, if there is one.
  EngineLink(engine::Engine& engine, bool headless);
  ~EngineLink() override;
  EngineLink(const EngineLink&) = delete;
  EngineLink& operator=(const EngineLink&) = delete;

  Simulator& simulator() { return simulator_; }
  // A script run in the window runs its frames at once: it waits for the worker like a headless run.
  void SetDeterministic(bool on) { headless_ = on; }

  void BeforeFrame() override;

 private:
  engine::Engine& engine_;
  bool headless_;
  Simulator simulator_;
};

}  // namespace adnet
