// A coarse copy of a mesh for drawing it far away: vertices that fall in one cell of a grid over
// the mesh's bounds merge into one (mean position and normal), and triangles that fold away go.
#pragma once
#include "platform/render/mesh.h"

namespace render {

// CELLS along each side of the bounds; the submeshes stay, each with its own triangles.
MeshData SimplifiedMesh(const MeshData& mesh, int cells);

// Projected radius, in pixels, below which a mesh is drawn from its coarse copy.
constexpr float kCoarseBelowPixels = 28;

}  // namespace render
