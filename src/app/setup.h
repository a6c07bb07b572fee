// What a run of the game sets up around the engine: the types, the platform hooks, the console words.
#pragma once
#include <memory>

#include "app/options.h"
#include "platform/console/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_reload.h"
#include "platform/ui/pad_navigator.h"

namespace adnet {
class EngineLink;
}
namespace adnet2 {
class EngineLink;
}
namespace analytics_sdk {
class EngineLink;
}
namespace physics {
class World;
}
namespace net {
class HttpClient;
}

namespace app {

void RegisterAllTypes();

// The platform parts attached to one engine for the length of a run.
class Session {
 public:
  Session(engine::Engine& engine, const Options& options);
  ~Session();
  void AddConsoleWords(console::Console& console);
  // While a script runs frames faster than real time, the ad network and the analytics SDK
  // answer within each frame.
  void SetScripted(bool scripted);

 private:
  engine::Engine& engine_;
  Options options_;
  std::unique_ptr<physics::World> physics_;
  std::unique_ptr<adnet::EngineLink> ads_;                // the simulated ad network
  std::unique_ptr<adnet2::EngineLink> ads2_;              // the simulated secondary ad network
  std::unique_ptr<analytics_sdk::EngineLink> analytics_;  // the analytics and messaging SDK
  std::unique_ptr<net::HttpClient> http_;                // HTTP for the promotion handlers
  std::unique_ptr<engine::SceneReload> reload_;          // F5 and `reload`: the open scene from its file again
  std::unique_ptr<ui::PadNavigator> pads_;               // the game controller on the panels
};

}  // namespace app
