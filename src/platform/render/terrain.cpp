/*
 * Reads an object's physics terrain for the renderer, either sampled into a square grid of heights
 * or hashed, so that a change can be noticed without sampling again.
 */
#include <cstring>
#include <functional>

#include "platform/physics/terrain_collider.h"
#include "platform/render/scene_renderer.h"

namespace render {

namespace {

void Mix(uint64_t& h, uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); }
void Mix(uint64_t& h, float f) {
  uint32_t bits = 0;
  std::memcpy(&bits, &f, sizeof bits);
  Mix(h, uint64_t(bits));
}

}  // namespace

uint64_t TerrainFingerprint(const engine::GameObject& object) {
  auto* terrain = object.GetComponent<physics::TerrainCollider>();
  if (!terrain) return 0;
  uint64_t h = 1;
  Mix(h, uint64_t(terrain->resolution));
  Mix(h, terrain->size.x);
  Mix(h, terrain->size.y);
  float sum = 0;
  // The factor makes the order count: heights 1, 2 sum to 3.0001, but 2, 1 to 3.0002.
  for (float v : terrain->heights) sum = sum * 1.0001f + v;
  Mix(h, uint64_t(terrain->heights.size()));
  Mix(h, sum);
  for (const engine::Vec4& hill : terrain->hills)
    for (int i = 0; i < 4; ++i) Mix(h, hill[i]);
  Mix(h, uint64_t(bool(terrain->heightFunction)));
  return h;
}

bool TerrainOf(const engine::GameObject& object, TerrainShape& shape) {
  auto* terrain = object.GetComponent<physics::TerrainCollider>();
  if (!terrain) return false;
  // One cell needs two samples a side, so a resolution of 0 or 1 gives a 2 x 2 grid.
  int n = terrain->resolution < 2 ? 2 : terrain->resolution;
  shape.rows = shape.columns = n;
  // The collider's size.y is its extent along Z; the vertical scale of 1 leaves sampled heights as
  // they are.
  shape.size = {terrain->size.x, 1, terrain->size.y};
  shape.heights.resize(size_t(n) * size_t(n));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) shape.heights[size_t(r) * size_t(n) + size_t(c)] = terrain->Sample(c, r);
  return true;
}

}  // namespace render
