#include "game/GameTypes.h"

#include "game/shell/ShellTypes.h"

void RegisterGameTypes(engine::Registry& registry) {
  RegisterShellTypes(registry);
}
