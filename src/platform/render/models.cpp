/*
 * Generates the props and vehicle parts that BuildModel knows by name. BuildModel clears the
 * output, lets one function per shape append to it through a ModelBuilder, then covers all indices
 * with a single submesh and takes the bounds. The shapes come from flat polygons, a lathe or grids
 * of points, and the inherited Triangle winds each triangle by its normals, so these must point
 * outwards.
 */
#include "platform/render/models.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/mesh_builder.h"

namespace render {
namespace {

using engine::Vec2;
using engine::Vec3;
using engine::kPi;

class ModelBuilder : public MeshBuilder {
 public:
  using MeshBuilder::MeshBuilder;
  // A flat polygon (convex, corners in order) with one normal.
  void Face(const std::vector<Vec3>& corners, Vec3 normal) {
    // Cuts the polygon into a fan from corner 0, n - 2 triangles for n corners, which covers the
    // shape only if it is convex. The corners may run either way round, since Triangle follows
    // NORMAL.
    uint32_t first = uint32_t(m_.vertices.size());
    for (size_t k = 0; k < corners.size(); ++k) {
      float a = 2 * kPi * float(k) / float(corners.size());
      Vertex(corners[k], normal, {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
    }
    for (uint32_t k = 1; k + 1 < corners.size(); ++k) Triangle(first, first + k, first + k + 1);
  }
  // A surface of revolution about Y: (radius, y) points with their (radial, y) normals; RADIUS_AT
  // may vary the radius round the axis.
  template <class RadiusAt>
  void Lathe(const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, int segments, RadiusAt radiusAt) {
    uint32_t base = uint32_t(m_.vertices.size());
    for (size_t i = 0; i < profile.size(); ++i)
      for (int s = 0; s <= segments; ++s) {
        // The last column wraps to column 0 for its angle and its radius, so the seam closes
        // exactly even when RADIUS_AT gives each column another radius; only u differs, 1 against
        // 0.
        float a = 2 * kPi * float(s % segments) / float(segments);
        Vec3 dir(std::sin(a), 0, std::cos(a));
        float r = profile[i].x * radiusAt(i, s % segments);
        Vertex(dir * r + Vec3(0, profile[i].y, 0), dir * normals[i].x + Vec3(0, normals[i].y, 0),
               {float(s) / float(segments), float(i) / float(profile.size() - 1)});
      }
    uint32_t row = uint32_t(segments + 1);
    for (uint32_t i = 0; i + 1 < profile.size(); ++i)
      for (uint32_t s = 0; s < uint32_t(segments); ++s) {
        uint32_t a = base + i * row + s, b = a + 1, c = a + row + 1, d = a + row;
        // The test reads the profile's own radius, not the one scaled by RADIUS_AT, so a whole row
        // counts as a pole or none of it does.
        if (profile[i].x < 1e-6f) Triangle(a, c, d);
        else if (profile[i + 1].x < 1e-6f) Triangle(a, b, c);
        else Quad(a, b, c, d);
      }
  }
  void Lathe(const std::vector<Vec2>& profile, const std::vector<Vec2>& normals, int segments) {
    Lathe(profile, normals, segments, [](size_t, int) { return 1.0f; });
  }
  void Disc(float y, float r, float up, int segments) {
    uint32_t centre = Vertex({0, y, 0}, {0, up, 0}, {0.5f, 0.5f});
    uint32_t first = uint32_t(m_.vertices.size());
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * float(s) / float(segments);
      Vertex({std::sin(a) * r, y, std::cos(a) * r}, {0, up, 0}, {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
    }
    for (uint32_t s = 0; s < uint32_t(segments); ++s) Triangle(centre, first + s, first + s + 1);
  }
  // A grid over one face of the unit box, each point pushed out along the face by BULGE(point).
  template <class Bulge>
  void BulgingFace(Vec3 normal, int cells, Bulge bulge) {
    Vec3 u = std::abs(normal.y) > 0.5f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    Vec3 w = glm::cross(normal, u);
    uint32_t first = uint32_t(m_.vertices.size());
    for (int j = 0; j <= cells; ++j)
      for (int i = 0; i <= cells; ++i) {
        float su = float(i) / float(cells) - 0.5f, sw = float(j) / float(cells) - 0.5f;
        Vec3 p = normal * 0.5f + u * su + w * sw;
        // Edges stay on the box so neighbouring faces meet without gaps.
        bool edge = i == 0 || j == 0 || i == cells || j == cells;
        float push = edge ? 0.0f : bulge(p);
        // Waves tilt the normal along the face, by at most 0.35 on each axis, so the light varies
        // between points. Its part along the face normal stays 1, so it still faces outwards.
        Vec3 n = normal + (u * std::sin(p.x * 23 + p.y * 17) + w * std::cos(p.z * 19 + p.y * 13)) * 0.35f;
        Vertex(p + normal * push, n, {su + 0.5f, sw + 0.5f});
      }
    uint32_t row = uint32_t(cells + 1);
    for (uint32_t j = 0; j < uint32_t(cells); ++j)
      for (uint32_t i = 0; i < uint32_t(cells); ++i) {
        uint32_t a = first + j * row + i;
        Quad(a, a + 1, a + row + 1, a + row);
      }
  }
};

// A repeatable value in -1..1 for a point, for lumps that look random but never change.
float Lumpiness(Vec3 p) {
  return std::sin(p.x * 12.9898f + p.y * 78.233f + p.z * 37.719f) * 0.5f + std::sin(p.x * 5.1f - p.z * 7.3f + p.y * 3.7f) * 0.5f;
}

void Bounds(MeshData& m) {
  if (m.vertices.empty()) return;
  m.boundsMin = m.boundsMax = m.vertices[0].position;
  for (const Vertex& v : m.vertices) {
    m.boundsMin = glm::min(m.boundsMin, v.position);
    m.boundsMax = glm::max(m.boundsMax, v.position);
  }
}

void Arrow(ModelBuilder& b) {
  // An arrow outline pointing +Z, extruded: the head and the shaft share the edges where they
  // meet, so the solid has no cracks.
  const float shaft = 0.18f, head = 0.5f, neck = 0.05f, tail = -0.5f, tip = 0.5f, half = 0.15f;
  const Vec3 t(0, 0, tip), hl(-head, 0, neck), sl(-shaft, 0, neck), sr(shaft, 0, neck), hr(head, 0, neck);
  const Vec3 tl(-shaft, 0, tail), tr(shaft, 0, tail);
  // sl and sr lie on the straight back edge of the head, so cutting the head into three there
  // makes its edges end where those of the shaft do.
  const std::vector<std::vector<Vec3>> pieces = {{t, sl, sr}, {t, hl, sl}, {t, sr, hr}, {sl, tl, tr, sr}};
  for (float y : {half, -half})
    for (const auto& piece : pieces) {
      std::vector<Vec3> lifted;
      for (Vec3 p : piece) lifted.push_back(p + Vec3(0, y, 0));
      b.Face(lifted, {0, y > 0 ? 1.0f : -1.0f, 0});
    }
  const Vec3 outline[7] = {t, hr, sr, tr, tl, sl, hl};
  for (int k = 0; k < 7; ++k) {
    // The % 7 joins hl back to t. For t to hr the cross product below is (0.45, 0, 0.5) before
    // normalising, towards +X and +Z.
    Vec3 p = outline[k], q = outline[(k + 1) % 7];
    Vec3 n = glm::normalize(glm::cross(q - p, Vec3(0, 1, 0)));  // outward: the outline runs clockwise from above
    b.Face({p + Vec3(0, -half, 0), q + Vec3(0, -half, 0), q + Vec3(0, half, 0), p + Vec3(0, half, 0)}, n);
  }
}

void Roof(ModelBuilder& b) {
  const Vec3 l0(-0.5f, 0, -0.5f), r0(0.5f, 0, -0.5f), t0(0, 1, -0.5f);
  const Vec3 l1(-0.5f, 0, 0.5f), r1(0.5f, 0, 0.5f), t1(0, 1, 0.5f);
  // The slope goes 0.5 across for 1 up, so (-1, 0.5) is square to it: -1 * 0.5 + 0.5 * 1 = 0.
  b.Face({l0, l1, t1, t0}, glm::normalize(Vec3(-1, 0.5f, 0)));
  b.Face({r0, t0, t1, r1}, glm::normalize(Vec3(1, 0.5f, 0)));
  b.Face({l0, t0, r0}, {0, 0, -1});
  b.Face({l1, r1, t1}, {0, 0, 1});
  b.Face({l0, r0, r1, l1}, {0, -1, 0});
}

void Cabin(ModelBuilder& b) {
  // The roof is shorter than the floor: the front screen slopes more than the back.
  const float front = 0.5f, back = -0.5f, roofFront = 0.12f, roofBack = -0.38f;
  auto corner = [](float x, float y, float z) { return Vec3(x, y, z); };
  Vec3 fl = corner(-0.5f, -0.5f, front), fr = corner(0.5f, -0.5f, front), bl = corner(-0.5f, -0.5f, back),
       br = corner(0.5f, -0.5f, back);
  Vec3 tfl = corner(-0.5f, 0.5f, roofFront), tfr = corner(0.5f, 0.5f, roofFront), tbl = corner(-0.5f, 0.5f, roofBack),
       tbr = corner(0.5f, 0.5f, roofBack);
  // The front screen leans back 0.5 - 0.12 = 0.38 over a height of 1, which makes (0, 0.38, 1)
  // square to it; the back leans only -0.38 + 0.5 = 0.12. Both normals use the constants above, so
  // they follow a change to the roof's edges.
  b.Face({fl, fr, tfr, tfl}, glm::normalize(Vec3(0, front - roofFront, 1)));
  b.Face({bl, tbl, tbr, br}, glm::normalize(Vec3(0, roofBack - back, -1)));
  b.Face({bl, fl, tfl, tbl}, {-1, 0, 0});
  b.Face({br, tbr, tfr, fr}, {1, 0, 0});
  b.Face({tbl, tfl, tfr, tbr}, {0, 1, 0});
  b.Face({bl, br, fr, fl}, {0, -1, 0});
}

void Crown(ModelBuilder& b) {
  const int rings = 10, segments = 18;
  std::vector<Vec2> profile, normals;
  for (int i = 0; i <= rings; ++i) {
    float a = kPi * float(i) / float(rings);
    profile.push_back({0.5f * std::sin(a), -0.5f * std::cos(a)});
    normals.push_back({std::sin(a), -std::cos(a)});
  }
  // Scales the radius by 0.8 to 1, so the lumps only cut into the sphere and the crown stays
  // within radius 0.5. The poles keep 1, and the normals stay those of the smooth sphere.
  b.Lathe(profile, normals, segments, [&](size_t ring, int segment) {
    if (ring == 0 || ring == profile.size() - 1) return 1.0f;
    return 0.9f + 0.1f * Lumpiness({float(ring), float(segment), 0.5f});
  });
}

void Hedge(ModelBuilder& b) {
  const Vec3 normals[5] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, -1}};  // no underside
  // The bulge runs from 0 to 0.07 as Lumpiness goes from -1 to 1, so the faces never sink into the
  // box, but the bounds may pass 0.5.
  for (const Vec3& n : normals)
    b.BulgingFace(n, 8, [](Vec3 p) { return 0.035f * (1 + Lumpiness(p * 3.0f)); });
}

void Ripples(ModelBuilder& b) {
  const int cells = 16;
  uint32_t first = 0;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      float u = float(i) / float(cells), v = float(j) / float(cells);
      uint32_t k = b.Vertex({u * 10 - 5, 0, v * 10 - 5}, {0, 1, 0}, {u, v});
      if (i == 0 && j == 0) first = k;
    }
  uint32_t row = uint32_t(cells + 1);
  for (uint32_t j = 0; j < uint32_t(cells); ++j)
    for (uint32_t i = 0; i < uint32_t(cells); ++i) {
      // 17 x 17 points make 16 x 16 quads. Row j starts at first + 17 * j, so the cell at j 1, i 2
      // begins at first + 19.
      uint32_t a = first + j * row + i;
      b.Quad(a, a + 1, a + row + 1, a + row);
    }
}

}  // namespace

// OUT is emptied before the name is looked up, so a false return leaves it with no vertices or
// submeshes and with zero bounds.
bool BuildModel(std::string_view name, MeshData& out) {
  out = {};
  ModelBuilder b(out);
  if (name == "arrow3d") Arrow(b);
  else if (name == "roof") Roof(b);
  else if (name == "cabin") Cabin(b);
  else if (name == "crown") Crown(b);
  else if (name == "hedge") Hedge(b);
  else if (name == "ripples") Ripples(b);
  else return false;
  out.submeshes.push_back({0, uint32_t(out.indices.size())});
  Bounds(out);
  return true;
}

}  // namespace render
