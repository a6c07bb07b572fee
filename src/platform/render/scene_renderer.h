// Draws the 3D view of the active camera: the built-in meshes of every visible MeshRenderer with
// their materials, lit by the first Light (sun), hemispheric ambient and fog, under a sky.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/render/mesh.h"
#include "platform/render/facing_groups.h"
#include "platform/render/ground_cover.h"
#include "platform/render/mesh_lod.h"
#include "platform/render/terrain_lod.h"
#include "platform/render/textures.h"

namespace render {

// A terrain's height field, read from the physics terrain on the renderer's object.
struct TerrainShape {
  std::vector<float> heights;  // rows x columns, row-major, rows along +Z, metres times size.y
  int rows = 0, columns = 0;
  engine::Vec3 size{0, 0, 0};
};
// Fills SHAPE from the object's physics terrain; false when it has none.
bool TerrainOf(const engine::GameObject& object, TerrainShape& shape);
// Changes when the physics terrain's heights may have changed; 0 when there is none.
uint64_t TerrainFingerprint(const engine::GameObject& object);

struct ViewSetup {
  glm::mat4 view{1}, projection{1};
  engine::Vec3 eye{0, 0, 0};
};
// World to view maps the camera's forward (+Z) into the screen and its right (+X) to the right.
ViewSetup MakeView(const engine::Camera& camera, float aspect);

class SceneRenderer {
 public:
  SceneRenderer(const Gl& gl, TextureCache& textures);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  bool ok() const { return mesh_.id && untextured_.id && terrain_.id && skyProgram_; }

  struct Stats {
    int drawn = 0, culled = 0;  // draws, and meshes outside the view
    size_t triangles = 0;
  };
  // Clears and draws the scene of COMPONENTS (the engine's, in scene order) into VIEWPORT pixels;
  // the sky alone when no camera is live.
  Stats Draw(const std::vector<engine::Component*>& components, engine::Vec2 viewport);
  // Forgets meshes made for the objects of a scene that is going.
  void SceneUnloading();

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<Submesh> submeshes;
    std::vector<TerrainChunk> chunks;  // a terrain's indices, chunk after chunk
    engine::Vec3 boundsMin, boundsMax;
    uint64_t fingerprint = 0;  // of the terrain it was made from
    // A terrain's surface, for what it hides, as placed by GROUND_MODEL.
    GroundCover ground;
    glm::mat4 groundModel{0};
    // A mesh big enough to be worth cutting its buried triangles from, and to send only its
    // triangles that may face the eye: its data on the CPU, and its triangles by side.
    std::vector<engine::Vec3> positions;
    std::vector<uint32_t> indices;
    FacingGroups facing;
  };
  // A mesh of one renderer without what the ground hides: its own index buffer over the
  // source's vertices (so only the vertex array and index buffer are its own).
  struct BuriedCut {
    glm::mat4 model{0};       // the renderer's placing it was made for, or last seen at
    uint64_t ground = 0;      // the terrain it was cut against
    bool made = false;        // false: not cut yet, or not worth cutting
    GpuMesh mesh;
  };
  struct Light {
    engine::Vec3 toSun, sunColor, zenith, horizon, ground, skyAmbient, groundAmbient;
  };
  // A stretch of a mesh's index buffer drawn in one call.
  struct IndexRun {
    uint32_t first = 0, count = 0;
  };
  // Into RUNS: the chunks of terrain MESH (placed by MODEL) that are in view, each at the level
  // its distance allows, neighbours in the index buffer joined.
  // VIEW in world space.
  void TerrainRuns(const GpuMesh& mesh, const glm::mat4& model, const std::array<engine::Vec4, 6>& planes,
                   const TerrainView& view, std::vector<IndexRun>& runs) const;
  GpuMesh Upload(const MeshData& data);
  // A vertex array over VBO's vertices and IBO, which takes INDICES.
  GLuint VertexArray(GLuint vbo, GLuint ibo, const std::vector<uint32_t>& indices);
  // MESH, as RENDERER places it by MODEL, without the triangles GROUND hides (the ground of
  // terrain GROUND_MESH); MESH itself until the renderer has stood still a frame, or when too
  // little is buried.
  const GpuMesh* WithoutBuried(const engine::MeshRenderer& renderer, const GpuMesh* mesh, const glm::mat4& model,
                               const GpuMesh& groundMesh);
  // Into RUNS: the groups of submesh SUB of MESH (placed by MODEL) that may face EYE.
  static void FacingRuns(const GpuMesh& mesh, size_t sub, const glm::mat4& model, engine::Vec3 eye,
                         std::vector<IndexRun>& runs);
  // The terrain whose ground hides what is under it from the eye this frame, or null.
  const GpuMesh* HidingGround(const engine::Camera& camera, const ViewSetup& view, float aspect);
  void Free(GpuMesh& mesh);
  const GpuMesh* MeshFor(const engine::MeshRenderer& renderer);
  // The coarse copy of a built-in mesh MeshFor has made, or null when it has few triangles anyway.
  const GpuMesh* CoarseFor(const std::string& name) const;
  // SUN: the first visible, enabled Light, or null.
  Light LightOf(const engine::Light* sun) const;

  // A mesh or terrain program's uniform locations, looked up once, and the per-draw values it was
  // last given, so a draw uploads only what differs from the draw before.
  struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, model = -1, normalMatrix = -1, uvTransform = -1, color = -1;
    GLint toSun = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1, eye = -1, fogColor = -1, fogDensity = -1;
    GLint texture = -1, layerCount = -1, layerHeights = -1, layerTiles01 = -1, layerTiles23 = -1;
    GLint layers[4] = {-1, -1, -1, -1};
    engine::Vec4 lastUvTransform{0}, lastColor{-1};  // values no material has before the first draw
    void Find(const Gl& gl);
    void Forget() { lastUvTransform = engine::Vec4(0), lastColor = engine::Vec4(-1); }
  };

  const Gl& gl_;
  TextureCache& textures_;
  const size_t flushEveryTriangles_;

  MeshProgram mesh_, untextured_, terrain_;
  GLuint skyProgram_ = 0, skyVao_ = 0;
  struct SkyUniforms {
    GLint inverseViewProj = -1, toSun = -1, sunColor = -1, zenith = -1, horizon = -1, ground = -1;
  } sky_;
  std::map<std::string, GpuMesh> builtin_, coarse_;
  std::map<const engine::GameObject*, GpuMesh> terrains_;
  std::map<std::pair<const engine::MeshRenderer*, const GpuMesh*>, BuriedCut> cuts_;
  std::set<std::string> unknown_;  // mesh names already reported
  std::vector<const engine::MeshRenderer*> renderers_;  // this frame's visible ones, kept for its memory
  std::vector<IndexRun> runs_;         // one draw's chunks or facing groups, kept for its memory
  std::vector<GLsizei> runCounts_;     // and the same as MultiDrawElements takes them
  std::vector<const void*> runOffsets_;
};

}  // namespace render
