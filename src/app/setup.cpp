#include "app/setup.h"

#include "game/GameTypes.h"
#include "platform/engine/builtin.h"

namespace app {

void RegisterAllTypes() {
  engine::Registry& registry = engine::Registry::Get();
  engine::RegisterBuiltinTypes(registry);
  RegisterGameTypes(registry);
}

Session::Session(engine::Engine& engine, const Options& options) : engine_(engine), options_(options) {}

Session::~Session() = default;

void Session::AddConsoleWords(console::Console&) {}

}  // namespace app
