// render_shot: opens a scene of the game in the window for a number of frames, for pictures
// and frame times without the game's command line.
//
//   render_shot [--scene N] [--size WxH] [--frames N] [--screenshot FILE] [--bench-frames N]
//               [--exec "console line"]... [--data-dir DIR] [--msaa N] [--ad interstitial|rewarded]
//               [--render-scale S]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "platform/adnet/engine_link.h"
#include "platform/console/console.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/world.h"
#include "platform/render/window.h"
#include "platform/vehicle/vehicle_types.h"

int main(int argc, char** argv) {
  render::WindowOptions options;
  options.maxFps = 0;
  int scene = 0;
  std::vector<std::string> lines;
  std::string ad;
  std::filesystem::path data = std::filesystem::temp_directory_path() / "render_shot";
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string a = argv[i], v = argv[i + 1];
    if (a == "--scene") scene = std::atoi(v.c_str());
    else if (a == "--size") std::sscanf(v.c_str(), "%dx%d", &options.width, &options.height);
    else if (a == "--frames") options.frames = std::atoi(v.c_str());
    else if (a == "--screenshot") options.screenshot = v;
    else if (a == "--bench-frames") options.benchFrames = std::atoi(v.c_str());
    else if (a == "--exec") lines.push_back(v);
    else if (a == "--data-dir") data = v;
    else if (a == "--msaa") options.msaa = std::atoi(v.c_str());
    else if (a == "--ad") ad = v;
    else if (a == "--render-scale") options.renderScale = float(std::atof(v.c_str()));
    else {
      std::fprintf(stderr, "render_shot: unknown option %s\n", a.c_str());
      return 2;
    }
  }
  engine::Registry& registry = engine::Registry::Get();
  engine::RegisterBuiltinTypes(registry);
  physics::RegisterPhysicsTypes(registry);
  vehicle::RegisterVehicleTypes(registry);
  RegisterGameTypes(registry);
  std::filesystem::create_directories(data);
  engine::Engine engine({HB_ASSETS_DIR, data, true});
  auto world = physics::World::Install(engine);
  adnet::EngineLink ads(engine, false);
  ads.simulator().SetThread(adnet::Delivery::Main);
  // A test ad of the simulated network, shown as soon as it has loaded.
  std::shared_ptr<adnet::FullScreenAd> shown;
  if (ad == "interstitial")
    adnet::InterstitialAd::Load("render-shot-interstitial", {}, [&](auto loaded, auto) {
      if (loaded) loaded->Show();
      shown = loaded;
    });
  else if (ad == "rewarded")
    adnet::RewardedAd::Load("render-shot-rewarded", {}, [&](auto loaded, auto) {
      if (loaded) loaded->Show([](const adnet::Reward&) { std::puts("render_shot: reward earned"); });
      shown = loaded;
    });
  if (!engine.LoadSceneNow(scene)) return 1;
  render::ConsoleTranscript transcript(&std::cout);
  console::Console console(engine, transcript.stream());
  for (size_t i = 0; i < lines.size(); ++i) console.Execute(lines[i], int(i + 1));
  return render::RunWindow(engine, console, transcript, options);
}
