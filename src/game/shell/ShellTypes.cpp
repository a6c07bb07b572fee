/*
 * Registers the shell components by name; OffLoading exposes its time field, while the others pass
 * nullptr because they have no public fields.
 */
#include "game/shell/ShellTypes.h"

#include "game/shell/DontDes.h"
#include "game/shell/Loading.h"
#include "game/shell/LoadingGame.h"
#include "game/shell/OffLoading.h"

void RegisterShellTypes(engine::Registry& r) {
  r.Register<Loading>("Loading", nullptr);
  r.Register<LoadingGame>("LoadingGame", nullptr);
  r.Register<OffLoading>("OffLoading", [](engine::TypeBuilder<OffLoading>& t) { t.Field("time", &OffLoading::time); });
  r.Register<DontDes>("DontDes", nullptr);
}
