/*
 * Generates the built-in meshes as vertex and index arrays. BuildMesh opens a submesh, picks a
 * shape by name and has the helpers append to the output through one Builder; names it does not
 * know go on to BuildModel. The helpers supply positions and normals, and the base class's
 * Triangle takes the winding from those normals, so a normal pointing the wrong way turns its face
 * inside out. A submesh is a range of the index list, closed after its last triangle, and bounds
 * are taken once positions are final. BuildTerrain works without the Builder and winds its
 * triangles itself.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/render/mesh_builder.h"
#include "platform/render/models.h"

namespace render {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::kPi;

class Builder : public MeshBuilder {
 public:
  using MeshBuilder::MeshBuilder;
  // Closes the range before, if there is one, and starts another at the current end of the
  // indices. Its count stays 0 until it is closed too, so the last submesh needs a CloseSubmesh of
  // its own.
  void BeginSubmesh() {
    if (!m_.submeshes.empty()) CloseSubmesh();
    m_.submeshes.push_back({uint32_t(m_.indices.size()), 0});
  }
  void CloseSubmesh() { m_.submeshes.back().indexCount = uint32_t(m_.indices.size()) - m_.submeshes.back().firstIndex; }

  void Box(Vec3 lo, Vec3 hi) {
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
      // Two axes across the face, so the corners go round it.
      Vec3 u = std::abs(n.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
      Vec3 w = glm::cross(n, u);
      // Vec3 products go component by component, so this moves from the middle of the box to the
      // middle of the face. For the cube's +X face it is (0.5, 0, 0), u is Y, w is Z, and corner 0
      // lands on (0.5, -0.5, -0.5).
      Vec3 center = (lo + hi) * 0.5f + n * (hi - lo) * 0.5f;
      Vec3 half = (hi - lo) * 0.5f;
      uint32_t corner[4];
      const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k = 0; k < 4; ++k) {
        float su = (k == 1 || k == 2) ? 1.0f : -1.0f, sw = (k >= 2) ? 1.0f : -1.0f;
        corner[k] = Vertex(center + u * half * su + w * half * sw, n, uv[k]);
      }
      Quad(corner[0], corner[1], corner[2], corner[3]);
    }
  }

  // A surface of revolution about Y: PROFILE points (radius, y) with their normals (nr, ny).
  void Lathe(const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, int segments) {
    uint32_t base = uint32_t(m_.vertices.size());
    // Each row has segments + 1 vertices: the last repeats the first place with u 1 instead of 0,
    // or the texture would run backwards across the closing segment. PROFILE needs at least two
    // points, because v divides by its size less one.
    for (size_t i = 0; i < profile.size(); ++i)
      for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * float(s) / float(segments);
        Vec3 dir(std::sin(a), 0, std::cos(a));
        Vec3 n = dir * normals[i].x + Vec3(0, normals[i].y, 0);
        Vertex(dir * profile[i].x + Vec3(0, profile[i].y, 0), n,
               {float(s) / float(segments), float(i) / float(profile.size() - 1)});
      }
    uint32_t row = uint32_t(segments + 1);
    for (uint32_t i = 0; i + 1 < profile.size(); ++i)
      for (uint32_t s = 0; s < uint32_t(segments); ++s) {
        uint32_t a = base + i * row + s, b = a + 1, c = a + row + 1, d = a + row;
        // At a pole two corners of the quad share one place, and half of it would have no area.
        // The test allows a small radius because the sine of a rounded pi, at the sphere's top, is
        // not exactly 0.
        if (profile[i].x < 1e-6f) Triangle(a, c, d);  // a pole: the quad folds to a triangle
        else if (profile[i + 1].x < 1e-6f) Triangle(a, b, c);
        else Quad(a, b, c, d);
      }
  }

  // A flat disc at height Y facing UP (+1) or down (-1), radius R (and a hole of radius INNER).
  void Disc(float y, float r, float inner, float up, int segments) {
    uint32_t center = Vertex({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
    uint32_t first = uint32_t(m_.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * float(s) / float(segments);
      Vec3 dir(std::sin(a), 0, std::cos(a));
      Vertex(dir * r + Vec3(0, y, 0), {0, up, 0}, {0.5f + 0.5f * dir.x, 0.5f + 0.5f * dir.z});
      if (inner > 0) Vertex(dir * inner + Vec3(0, y, 0), {0, up, 0}, {0.5f + 0.5f * dir.x * inner / r, 0.5f + 0.5f * dir.z * inner / r});
    }
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      if (inner > 0) {
        // With a hole the vertices alternate outer and inner, so segment 3 uses first + 6 to first
        // + 9.
        uint32_t o0 = first + 2 * s, i0 = o0 + 1, o1 = o0 + 2, i1 = o0 + 3;
        Quad(o0, o1, i1, i0);
      } else {
        Triangle(center, first + s, first + s + 1);
      }
    }
  }
};

void Sphere(Builder& b, float radius, float yLow, float yHigh, int rings, int segments, float a0, float a1) {
  // Rings from angle A0 to A1 (radians from the south pole) on a sphere centred between YLOW and YHIGH.
  std::vector<Vec2> profile, normals;
  for (int i = 0; i <= rings; ++i) {
    float a = a0 + (a1 - a0) * float(i) / float(rings);
    float r = std::sin(a), y = -std::cos(a);
    profile.push_back({radius * r, (y < 0 ? yLow : yHigh) + radius * y});
    normals.push_back({r, y});
  }
  b.Lathe(profile, normals, segments);
}

void Cylinder(Builder& b, float radius, float height, int segments, bool caps) {
  float h = height * 0.5f;
  b.Lathe({{radius, -h}, {radius, h}}, {{1, 0}, {1, 0}}, segments);
  if (caps) {
    b.Disc(h, radius, 0, 1, segments);
    b.Disc(-h, radius, 0, -1, segments);
  }
}

// Turns a mesh built about Y so that its axis lies along X.
void AxisToX(MeshData& m) {
  // A quarter turn that takes +Y to +X. The minus sign keeps it a rotation; a plain swap of x and
  // y would mirror the mesh and leave the triangles wound the wrong way.
  for (Vertex& v : m.vertices) {
    v.position = {v.position.y, -v.position.x, v.position.z};
    v.normal = {v.normal.y, -v.normal.x, v.normal.z};
  }
}

void Bounds(MeshData& m) {
  if (m.vertices.empty()) return;
  m.boundsMin = m.boundsMax = m.vertices[0].position;
  for (const Vertex& v : m.vertices) {
    m.boundsMin = glm::min(m.boundsMin, v.position);
    m.boundsMax = glm::max(m.boundsMax, v.position);
  }
}

// A box of SIZE centred on CENTRE, turned by YAW radians about Y.
void TurnedBox(Builder& b, Vec3 centre, Vec3 size, float yaw) {
  const float c = std::cos(yaw), s = std::sin(yaw);
  // Takes +Z to (sin yaw, 0, cos yaw), so size.z of a spoke runs along its radius.
  auto turn = [&](Vec3 v) { return Vec3(v.x * c + v.z * s, v.y, -v.x * s + v.z * c); };
  const Vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float sign : {1.0f, -1.0f}) {
      Vec3 n = axes[a] * sign;
      Vec3 u = axes[(a + 1) % 3], w = axes[(a + 2) % 3];
      Vec3 h = size * 0.5f;
      Vec3 face = n * h;
      uint32_t corner[4];
      const float su[4] = {-1, 1, 1, -1}, sw[4] = {-1, -1, 1, 1};
      for (int k = 0; k < 4; ++k)
        corner[k] = b.Vertex(centre + turn(face + u * h * su[k] + w * h * sw[k]), turn(n),
                             {0.5f + 0.5f * su[k], 0.5f + 0.5f * sw[k]});
      b.Quad(corner[0], corner[1], corner[2], corner[3]);
    }
}

}  // namespace

bool BuildMesh(std::string_view name, MeshData& out) {
  out = {};
  Builder b(out);
  b.BeginSubmesh();
  if (name == "cube") {
    b.Box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
  } else if (name == "sphere") {
    Sphere(b, 0.5f, 0, 0, 16, 32, 0, kPi);
  } else if (name == "cylinder") {
    Cylinder(b, 0.5f, 2, 32, true);
  } else if (name == "capsule") {
    // The lower half sphere, the side and the upper half span y -1 to -0.5, -0.5 to 0.5 and 0.5 to
    // 1. They share the radius and the 32 segments, so their rims meet.
    Sphere(b, 0.5f, -0.5f, -0.5f, 8, 32, 0, kPi / 2);
    b.Lathe({{0.5f, -0.5f}, {0.5f, 0.5f}}, {{1, 0}, {1, 0}}, 32);
    Sphere(b, 0.5f, 0.5f, 0.5f, 8, 32, kPi / 2, kPi);
  } else if (name == "plane") {
    uint32_t v0 = b.Vertex({-5, 0, -5}, {0, 1, 0}, {0, 0}), v1 = b.Vertex({5, 0, -5}, {0, 1, 0}, {1, 0});
    uint32_t v2 = b.Vertex({5, 0, 5}, {0, 1, 0}, {1, 1}), v3 = b.Vertex({-5, 0, 5}, {0, 1, 0}, {0, 1});
    b.Quad(v0, v1, v2, v3);
  } else if (name == "cone") {
    // The slant length, about 1.118. The side goes in 0.5 for 1 up, so (1, 0.5) stands square to
    // it, and dividing by the length gives (0.894, 0.447).
    float slope = std::sqrt(1.25f);  // side normal of a cone 1 tall with radius 0.5
    b.Lathe({{0.5f, -0.5f}, {0, 0.5f}}, {{1 / slope, 0.5f / slope}, {1 / slope, 0.5f / slope}}, 32);
    b.Disc(-0.5f, 0.5f, 0, -1, 32);
  } else if (name == "wheel") {
    // Tyre: tread and sidewalls; then the hub, set a little into the tyre.
    const float width = 0.35f, hub = 0.3f;
    b.Lathe({{0.47f, -width / 2}, {0.5f, -width / 2 + 0.04f}, {0.5f, width / 2 - 0.04f}, {0.47f, width / 2}},
            {{0.3f, -1}, {1, -0.2f}, {1, 0.2f}, {0.3f, 1}}, 40);
    b.Disc(width / 2, 0.47f, hub, 1, 40);
    b.Disc(-width / 2, 0.47f, hub, -1, 40);
    b.BeginSubmesh();
    b.Disc(width / 2 - 0.03f, hub, 0, 1, 24);
    b.Disc(-width / 2 + 0.03f, hub, 0, -1, 24);
    // The walls of the recess, between the tyre's side and the hub, face the axle.
    b.Lathe({{hub, width / 2 - 0.03f}, {hub, width / 2}}, {{-1, 0}, {-1, 0}}, 24);
    b.Lathe({{hub, -width / 2}, {hub, -width / 2 + 0.03f}}, {{-1, 0}, {-1, 0}}, 24);
    b.CloseSubmesh();
    AxisToX(out);
    Bounds(out);
    return true;
  } else if (name == "spokes") {
    // Five spokes and a cap, for a rim inside a wheel of diameter 1; the axle along X, as the wheel's.
    for (int k = 0; k < 5; ++k) {
      float a = 2 * kPi * float(k) / 5;
      // A spoke reaches from 0.27 - 0.21 = 0.06 to 0.48 along the radius: its inner end is buried
      // in the cap of radius 0.12 and its outer end stays within the wheel's 0.5.
      TurnedBox(b, Vec3(std::sin(a), 0, std::cos(a)) * 0.27f, {0.14f, 0.5f, 0.42f}, a);
    }
    Cylinder(b, 0.12f, 0.6f, 16, true);
    AxisToX(out);
    Bounds(out);
    b.CloseSubmesh();
    return true;
  } else if (name == "flag") {
    // Cloth from the pole (x 0) to x 1, y from -0.5 to 0.5, rippling in z; both faces drawn, u along x.
    const int columns = 16;
    for (float side : {1.0f, -1.0f}) {
      uint32_t first = uint32_t(out.vertices.size());
      for (int i = 0; i <= columns; ++i) {
        float x = float(i) / float(columns);
        float z = 0.06f * x * std::sin(x * 3 * kPi);
        // The slope of z by the product rule, which makes (-dz, 0, 1) square to the cloth. The
        // factor x in z holds the cloth still at the pole.
        float dz = 0.06f * (std::sin(x * 3 * kPi) + x * 3 * kPi * std::cos(x * 3 * kPi));
        Vec3 n = glm::normalize(Vec3(-dz, 0, 1)) * side;
        b.Vertex({x, -0.5f, z}, n, {x, 0});
        b.Vertex({x, 0.5f, z}, n, {x, 1});
      }
      for (uint32_t i = 0; i < uint32_t(columns); ++i) {
        uint32_t a = first + 2 * i;
        b.Quad(a, a + 2, a + 3, a + 1);
      }
    }
  } else if (name == "arrow") {
    b.Box({-0.15f, -0.075f, -0.5f}, {0.15f, 0.075f, 0.1f});
    // The head: a flat triangular prism.
    const Vec3 tip(0, 0, 0.5f), left(-0.35f, 0, 0.1f), right(0.35f, 0, 0.1f);
    for (float y : {0.075f, -0.075f}) {
      Vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
      b.Triangle(b.Vertex(tip + Vec3(0, y, 0), n, {0.5f, 1}), b.Vertex(left + Vec3(0, y, 0), n, {0, 0}),
                 b.Vertex(right + Vec3(0, y, 0), n, {1, 0}));
    }
    const Vec3 edges[3][2] = {{left, tip}, {tip, right}, {right, left}};
    for (const auto& e : edges) {
      Vec3 n = glm::normalize(glm::cross(e[1] - e[0], Vec3(0, 1, 0)));
      uint32_t a = b.Vertex(e[0] + Vec3(0, -0.075f, 0), n, {0, 0}), c = b.Vertex(e[1] + Vec3(0, -0.075f, 0), n, {1, 0});
      uint32_t d = b.Vertex(e[1] + Vec3(0, 0.075f, 0), n, {1, 1}), f = b.Vertex(e[0] + Vec3(0, 0.075f, 0), n, {0, 1});
      b.Quad(a, c, d, f);
    }
  } else {
    // BuildModel clears OUT, with the submesh begun above, and sets submeshes and bounds itself.
    // An unknown name thus leaves OUT empty.
    return BuildModel(name, out);  // the world's generated props and vehicle parts
  }
  b.CloseSubmesh();
  Bounds(out);
  return true;
}

MeshData BuildTerrain(const std::vector<float>& heights, int rows, int columns, engine::Vec3 size) {
  MeshData m;
  // One row or column makes no cell and would divide by 0 below, and missing samples would be read
  // past the end. Such input gets the 10 x 10 plane, whatever SIZE says.
  if (rows < 2 || columns < 2 || heights.size() < size_t(rows) * size_t(columns)) {
    BuildMesh("plane", m);
    return m;
  }
  auto at = [&](int r, int c) {
    r = std::clamp(r, 0, rows - 1);
    c = std::clamp(c, 0, columns - 1);
    return heights[size_t(r) * size_t(columns) + size_t(c)] * size.y;
  };
  float dx = size.x / float(columns - 1), dz = size.z / float(rows - 1);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) {
      // Central differences: ground that rises 1 for each 1 of x gives (-1, 1, 0) before
      // normalising, leaning downhill. At the border the clamp in the lookup above hands back the
      // edge sample.
      Vec3 n = glm::normalize(Vec3((at(r, c - 1) - at(r, c + 1)) / (2 * dx), 1, (at(r - 1, c) - at(r + 1, c)) / (2 * dz)));
      m.vertices.push_back({{float(c) * dx, at(r, c), float(r) * dz}, n,
                            {float(c) / float(columns - 1), float(r) / float(rows - 1)}});
    }
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < columns; ++c) {
      // These indices do not pass through Triangle, so their order alone decides which way they
      // face. With 3 columns the first cell has a 0, b 1, d 3, e 4, giving 0 3 1 and 1 3 4.
      uint32_t a = uint32_t(r * columns + c), b = a + 1, d = a + uint32_t(columns), e = d + 1;
      // Counter-clockwise seen from above (+Y).
      m.indices.insert(m.indices.end(), {a, d, b, b, d, e});
    }
  m.submeshes.push_back({0, uint32_t(m.indices.size())});
  Bounds(m);
  return m;
}

}  // namespace render
