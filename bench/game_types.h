// What a benchmark of the game's scenes needs first: every component type registered, once.
#pragma once
#include <filesystem>

#include "game/GameTypes.h"
#include "platform/engine/builtin.h"
#include "platform/engine/reflect.h"
#include "platform/physics/physics_types.h"
#include "platform/vehicle/vehicle_types.h"

namespace bench {

inline const std::filesystem::path kAssets = HB_ASSETS_DIR;

inline void RegisterGameTypesOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  engine::Registry& r = engine::Registry::Get();
  engine::RegisterBuiltinTypes(r);
  physics::RegisterPhysicsTypes(r);
  vehicle::RegisterVehicleTypes(r);
  RegisterGameTypes(r);
}

}  // namespace bench
