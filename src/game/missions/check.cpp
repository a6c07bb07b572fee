/*
 * Builds a new layer list at Start and moves it into the terrain's data, so an empty texture list
 * leaves no layers.
 */
#include "game/missions/check.h"

#include "platform/engine/log.h"

void check::Start() {
  if (!Terrainn) {
    engine::Log::Warning("check: no terrain to paint");
    return;
  }
  std::vector<engine::TerrainLayer> layers;
  for (const engine::Texture& texture : tex2) {
    engine::TerrainLayer layer;
    layer.diffuseTexture = texture;
    layers.push_back(layer);
  }
  Terrainn->terrainData.terrainLayers = std::move(layers);
}
