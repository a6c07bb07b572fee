// A terrain's triangles in square chunks, each culled on its own and drawn from every 2nd or
// 4th sample where the coarser surface cannot be told from the full one at its distance.
//
// A coarse chunk keeps every sample along its edges and fills the ring between them and its
// coarse inside with a strip, so chunks of any levels meet edge to edge without a crack. The
// vertices stay the full-detail ones: a kept sample has the normal (and so the light) of the
// full surface.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/mesh.h"

namespace render {

struct TerrainChunk {
  struct Level {
    uint32_t firstIndex = 0, indexCount = 0;
    // The most the surface moves from the full one (metres, along Y), and the most an
    // interpolated normal (so the light) moves.
    float heightError = 0, normalError = 0;
  };
  engine::Vec3 boundsMin, boundsMax;  // in the terrain's own space
  std::vector<Level> levels;          // [0] every sample, then every 2nd, every 4th where the chunk is big enough
  // The normals' mean direction and the widest angle (radians) from it.
  engine::Vec3 normalAxis{0, 1, 0};
  float normalSpread = 0;
};

constexpr int kTerrainChunkCells = 16;  // a chunk's cells along each side

// Replaces the indices of DATA, a whole ROWS x COLUMNS height field as BuildTerrain makes it, by
// each chunk's levels: level 0 of every chunk in order (neighbours next to each other), then
// level 1 of every chunk that has one, and so on. No chunks when DATA is not such a field.
std::vector<TerrainChunk> SplitTerrain(MeshData& data, int rows, int columns);

// What a level may move on the screen and still look the same.
struct TerrainLodLimits {
  float pixels = 0.25f;     // the outline and the ground, in pixels of the drawn picture
  float light = 0.02f;      // an interpolated normal, as far as fog leaves it to be seen
  float specular = 0.004f;  // the sun's highlight, which follows the eye (of the colour, 1 a level)
};

// Where a terrain is seen from, all in its own space but for the metres.
struct TerrainView {
  engine::Vec3 eye{0, 0, 0};
  engine::Vec3 toSun{0, 1, 0};  // unit
  float pixelsPerMetre = 1;     // the pixels a metre across covers one metre from the eye
  float fogDensity = 0;         // per metre: exp(-(distance x density)^2) of a colour is left
  float scale = 1;              // metres a unit of the terrain's space
};

// The coarsest level of CHUNK that stays within LIMITS seen from VIEW: judged at the chunk's
// nearest point, where it is largest on the screen and least fogged. Near the sun's highlight
// only full detail will do: the highlight moves with the eye from vertex to vertex.
size_t TerrainLevelFor(const TerrainChunk& chunk, const TerrainView& view, const TerrainLodLimits& limits = {});

}  // namespace render
