/*
 * Prepares what the game needs around an engine: component types go into the shared registry
 * first, then a Session attaches physics, ads, analytics, HTTP, scene reload and controller
 * navigation to one engine. The Session owns those parts, offers them to a console as commands and
 * switches the ad and analytics parts in and out of deterministic answers. Engine and Session must
 * outlive a console that was given the words.
 */
#include "app/setup.h"

#include "game/ads/AdInspectorWords.h"
#include "game/GameTypes.h"
#include "game/missions/DrivingBot.h"
#include "platform/adnet/console_words.h"
#include "platform/adnet/engine_link.h"
#include "platform/adnet2/console_words.h"
#include "platform/adnet2/engine_link.h"
#include "platform/analytics_sdk/console_words.h"
#include "platform/analytics_sdk/engine_link.h"
#include "platform/console/reload_words.h"
#include "platform/engine/builtin.h"
#include "platform/net/console_words.h"
#include "platform/net/http_client.h"
#include "platform/physics/console_words.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/world.h"
#include "platform/terrain/console_words.h"
#include "platform/ui/console_words.h"
#include "platform/vehicle/console_words.h"
#include "platform/vehicle/vehicle_types.h"

namespace app {

void RegisterAllTypes() {
  engine::Registry& registry = engine::Registry::Get();
  engine::RegisterBuiltinTypes(registry);
  physics::RegisterPhysicsTypes(registry);
  vehicle::RegisterVehicleTypes(registry);
  RegisterGameTypes(registry);
}

// The members are built in the order the header declares them. ads_ has to come before ads2_,
// whose callback writes to the first network's simulator, and the reverse order of destruction
// removes the callback before its target. A placement P is noted there as "adnet2:P".
Session::Session(engine::Engine& engine, const Options& options)
    : engine_(engine),
      options_(options),
      physics_(physics::World::Install(engine)),
      ads_(std::make_unique<adnet::EngineLink>(engine, options.headless)),
      ads2_(std::make_unique<adnet2::EngineLink>(engine, options.headless, [this](const std::string& placement) {
        // One record of load order across both networks.
        ads_->simulator().NoteRequest("adnet2:" + placement);
      })),
      analytics_(std::make_unique<analytics_sdk::EngineLink>(engine, options.headless)),
      http_(net::HttpClient::Install(engine)),
      reload_(engine::SceneReload::Install(engine)),
      pads_(ui::PadNavigator::Install(engine)) {
  http_->SetPaceFrames(options.headless);
  http_->SetLoopbackOnly(options.headless);
  if (options.bot) SetBotEnabled(engine, true);
  if (options.analyticsDebug) analytics_sdk::PrintEventsToStdout(true);
}

// The printing switch is a plain function with no engine argument, so its setting would carry past
// this Session if it were left on.
Session::~Session() {
  if (options_.analyticsDebug) analytics_sdk::PrintEventsToStdout(false);
}

void Session::SetScripted(bool scripted) {
  // A headless run stays deterministic when a script ends, because that flag is or-ed in.
  ads_->SetDeterministic(scripted || options_.headless);
  ads2_->SetDeterministic(scripted || options_.headless);
  analytics_->SetDeterministic(scripted || options_.headless);
}

void Session::AddConsoleWords(console::Console& console) {
  physics::AddPhysicsWords(console);
  vehicle::AddVehicleWords(console);
  adnet::AddAdnetWords(console, ads_->simulator());
  net::AddHttpWords(console, *http_);
  adnet2::AddAdnet2Words(console, ads2_->simulator());
  analytics_sdk::AddAnalyticsWords(console, analytics_->service());
  terrain::AddTerrainWords(console);
  AddInspectorWords(console);
  console::AddReloadWords(console, *reload_);
  ui::AddPadWords(console, *pads_);
  console.AddCommand("bot", [this](const console::Line& line) {
    bool on = false;
    // words[0] is the command itself, so one argument makes two words.
    if (line.words.size() != 2 || !console::Console::ParseBool(line.words[1], on))
      return console::Outcome::Error("usage: bot on|off");
    SetBotEnabled(engine_, on);
    return console::Outcome::Done();
  });
  console.AddCommand("build", [this](const console::Line& line) {
    if (line.words.size() != 2) return console::Outcome::Error("usage: build main|farm");
    std::string error;
    if (!engine_.UseBuild(line.words[1], error)) return console::Outcome::Error(error);
    return console::Outcome::Done();
  });
}

}  // namespace app
