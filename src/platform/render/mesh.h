// The built-in meshes, built on the CPU: vertices with normals and texture coordinates, in
// submeshes that take the renderer's materials in order.
//
// Sizes follow the usual editor primitives: cube 1, sphere diameter 1, cylinder and capsule
// 1 wide and 2 tall, plane 10 x 10 facing +Y; cone 1 wide and 1 tall pointing +Y; wheel 1 across
// with its axle along X (tyre, then hub); arrow 1 long pointing +Z.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"

namespace render {

struct Vertex {
  engine::Vec3 position;
  engine::Vec3 normal;
  engine::Vec2 uv;
};

struct Submesh {
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<Submesh> submeshes;
  engine::Vec3 boundsMin{0, 0, 0}, boundsMax{0, 0, 0};
};

// A built-in mesh by name; false for a name that is none.
bool BuildMesh(std::string_view name, MeshData& out);

// A height field of ROWS x COLUMNS samples (row-major, rows along Z) over SIZE (x, y, z), its
// origin at the corner, heights scaled by SIZE.y; texture coordinates span 0..1.
MeshData BuildTerrain(const std::vector<float>& heights, int rows, int columns, engine::Vec3 size);

}  // namespace render
