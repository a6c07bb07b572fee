// Appends vertices and outward-wound triangles to a MeshData: the base of the mesh generators.
#pragma once
#include <cstdint>
#include <utility>

#include "platform/render/mesh.h"

namespace render {

class MeshBuilder {
 public:
  explicit MeshBuilder(MeshData& m) : m_(m) {}
  uint32_t Vertex(engine::Vec3 p, engine::Vec3 n, engine::Vec2 uv) {
    m_.vertices.push_back({p, glm::normalize(n), uv});
    return uint32_t(m_.vertices.size() - 1);
  }
  // Winds every triangle counter-clockwise seen from the side its normals face.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = m_.vertices;
    engine::Vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::dot(face, v[a].normal + v[b].normal + v[c].normal) < 0) std::swap(b, c);
    m_.indices.insert(m_.indices.end(), {a, b, c});
  }
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

 protected:
  MeshData& m_;
};

}  // namespace render
