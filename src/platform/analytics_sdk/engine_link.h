// The analytics SDK as a part of the engine's frame: one Service for the engine's run, its
// main-thread work posted to the engine's dispatcher, its clock ticked with the engine's real time.
#pragma once
#include "platform/analytics_sdk/service.h"
#include "platform/engine/engine.h"

namespace analytics_sdk {

class EngineLink : public engine::FrameHook {
 public:
  // DETERMINISTIC runs (headless, or a script in the window) wait for the SDK's worker before
  // and after each frame's updates, so what a frame sees never depends on thread timing.
  EngineLink(engine::Engine& engine, bool deterministic);
  ~EngineLink() override;
  EngineLink(const EngineLink&) = delete;
  EngineLink& operator=(const EngineLink&) = delete;

  Service& service() { return service_; }
  void SetDeterministic(bool on) { deterministic_ = on; }

  void BeforeFrame() override;
  void AfterUpdate() override;

 private:
  engine::Engine& engine_;
  bool deterministic_;
  Service service_;
};

}  // namespace analytics_sdk
