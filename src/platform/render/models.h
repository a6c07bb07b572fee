// Meshes for the world's props and vehicles, generated on the CPU like the built-in primitives
// (render/mesh.h), so the scenes stay plain data and need no model files or loader:
//   arrow3d  a guidance arrow 1 long and 1 wide pointing +Z, 0.3 thick: a solid arrow shape
//   roof     a gable roof 1 x 1 x 1, its ridge along Z at the top, the eaves at y 0
//   cabin    a car's glasshouse 1 x 1 x 1: the top narrower in Z, sloping screens front (+Z) and back
//   crown    a tree's crown about 1 across: a sphere with lumps
//   hedge    a hedge block 1 x 1 x 1 whose sides and top bulge in leafy lumps
//   ripples  a water surface 10 x 10 facing +Y (like the plane) in a grid, so its texture can move
#pragma once
#include <string_view>

#include "platform/render/mesh.h"

namespace render {

// A generated model by name into OUT; false for a name that is none.
bool BuildModel(std::string_view name, MeshData& out);

}  // namespace render
