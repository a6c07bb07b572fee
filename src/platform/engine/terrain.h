// A terrain's surface: the texture layers it is painted with, drawn by the renderer over the
// terrain mesh of the same object (the first layer covers the low ground, later ones the higher).
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace engine {

// An image asset under assets/textures, named without its extension; empty: none.
struct Texture {
  std::string name;
};
template <>
struct Codec<Texture> {
  static TypeDesc Desc() { return {Kind::String}; }
  static Value Get(const Texture& m) { return m.name; }
  static std::string Set(Texture& m, const Value& v) { return Codec<std::string>::Set(m.name, v); }
};

struct TerrainLayer {
  Texture diffuseTexture;
  Vec2 tileSize{10, 10};  // metres of ground one repeat of the texture covers
  static void Reflect(RecordBuilder<TerrainLayer>& r) {
    r.Field("diffuseTexture", &TerrainLayer::diffuseTexture).Field("tileSize", &TerrainLayer::tileSize);
  }
};

struct TerrainData {
  std::vector<TerrainLayer> terrainLayers;
  static void Reflect(RecordBuilder<TerrainData>& r) { r.Field("terrainLayers", &TerrainData::terrainLayers); }
};

class Terrain : public Component {
 public:
  TerrainData terrainData;
};

void RegisterTerrainTypes(Registry& registry);

}  // namespace engine
