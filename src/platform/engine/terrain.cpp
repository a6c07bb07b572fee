// Registration of the terrain surface's reflected types.
#include "platform/engine/terrain.h"

namespace engine {

void RegisterTerrainTypes(Registry& r) {
  r.Register<Terrain>("Terrain", [](TypeBuilder<Terrain>& t) { t.Field("terrainData", &Terrain::terrainData); });
}

}  // namespace engine
