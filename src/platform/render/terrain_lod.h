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
};

constexpr int kTerrainChunkCells = 16;  // a chunk's cells along each side

// Replaces the indices of DATA, a whole ROWS x COLUMNS height field as BuildTerrain makes it, by
// each chunk's levels: level 0 of every chunk in order (neighbours next to each other), then
// level 1 of every chunk that has one, and so on. No chunks when DATA is not such a field.
std::vector<TerrainChunk> SplitTerrain(MeshData& data, int rows, int columns);

// What a level may move on the screen and still look the same.
struct TerrainLodLimits {
  float pixels = 0.25f;  // the outline and the ground, in pixels of the drawn picture
  float light = 0.02f;   // an interpolated normal, as far as fog leaves it to be seen
};

// The coarsest level of CHUNK that stays within LIMITS, seen where a metre across covers
// PIXELS_PER_METRE pixels (at the chunk's nearest point) and VISIBLE of its colour is left under fog.
size_t TerrainLevelFor(const TerrainChunk& chunk, float pixelsPerMetre, float visible,
                       const TerrainLodLimits& limits = {});

}  // namespace render
