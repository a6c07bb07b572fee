/*
 * Draws one frame of a 3D scene with OpenGL: opaque meshes first, then the sky, then see-through
 * meshes. Draw gathers the camera, sun and mesh renderers, turns each submesh in view into an
 * item, sorts the items and draws them with one of three variants of the mesh shader. The meshes
 * come from caches that fill on first use: by name for built-in shapes and their coarse copies, by
 * scene object for terrains and for copies without their buried triangles. Items point into those
 * caches, so no entry may be freed between gathering and drawing. SceneUnloading has to run before
 * the objects used as keys are gone for good, and every method that touches GL needs its context
 * current.
 */
#include "platform/render/scene_renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <sched.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/engine/component_cast.h"
#include "platform/engine/log.h"
#include "platform/engine/terrain.h"

namespace render {

using engine::Vec3;
using engine::Vec4;

namespace {

// Raising this takes more than the number: the fragment shader has four samplers and two vec4 of
// tile sizes, and vLayerMix holds just the three weights above the first layer.
constexpr int kMaxTerrainLayers = 4;  // texture units 1 to 4

// A software rasteriser's threads start on what is flushed while the calling thread goes on
// with the next draws; without a flush they wait for the whole scene. A flush wakes every raster
// thread, so the more there are, the fewer and larger the flushes: 3,000 triangles for two threads.
size_t FlushEveryTriangles() {
  // Stays 0 when neither source gives a count, and the clamp at the end then makes it 2.
  int threads = 0;
  // The variable wins over the CPU count, as it sets the rasteriser's own number of threads. Text
  // that is no number reads as 0.
  if (const char* set = std::getenv("LP_NUM_THREADS")) {
    threads = std::atoi(set);
  } else {
    // The affinity mask counts the CPUs this process may run on, which can be fewer than the
    // machine has.
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) threads = CPU_COUNT(&cpus);
  }
  // Eight threads give 12,000 triangles between flushes; one thread counts as two (3,000), and
  // anything above 16 stays at 24,000.
  return size_t(1500 * std::clamp(threads, 2, 16));
}

// Light, specular and the layer mix are worked out per vertex, where the eye cannot tell them
// from per-pixel work on these meshes; only the fog, which changes fast along long road pieces,
// stays per pixel (from the interpolated eye offset, which is exact).
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uEye;
out vec3 vFromEye;
out vec3 vLight;
out vec2 vUv;
#ifdef UNTEXTURED
// The colour is the same over the whole mesh: light and highlight are mixed into one colour here.
uniform vec4 uColor;
#else
out float vSpecular;  // of the sun's colour
#endif
#ifdef TERRAIN
// The first layer covers the lowest ground, each later one higher ground, and steep slopes take
// the last: the weights of layers 1..3 over the ones below.
uniform int uLayerCount;
uniform vec2 uLayerHeights;
out vec3 vLayerMix;
out vec2 vGround;
#endif
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  float diffuse = max(dot(n, uToSun), 0.0);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 toEye = normalize(uEye - world.xyz);
  // pow(h, 48) as h^32 * h^16: squaring costs a vertex less than pow's exp2 and log2.
  float h = max(dot(n, normalize(toEye + uToSun)), 0.0);
  float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8;
  float specular = h16 * h16 * h16 * 0.18 * diffuse;
#ifdef UNTEXTURED
  vLight = uColor.rgb * (ambient + uSunColor * diffuse) + uSunColor * specular;
#else
  vLight = ambient + uSunColor * diffuse;
  vSpecular = specular;
#endif
  vFromEye = world.xyz - uEye;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#ifdef TERRAIN
  vGround = world.xz;
  float last = float(max(uLayerCount - 1, 0));
  float t = clamp((world.y - uLayerHeights.x) / max(uLayerHeights.y - uLayerHeights.x, 0.001), 0.0, 1.0) * last;
  t = max(t, smoothstep(0.96, 0.82, n.y) * last);
  vLayerMix = smoothstep(0.0, 1.0, clamp(vec3(t) - vec3(0.0, 1.0, 2.0), 0.0, 1.0));
#endif
  gl_Position = uViewProj * world;
}
)";

// The defines that BuildMeshProgram puts in front choose the variant. The factor 1.442695 is 1 /
// ln 2, so the exp2 yields e to the minus (distance * density) squared. Draw sets the density to
// 1.6 / farClip, so at a far plane of 1 or more the fog covers 1 - e^-2.56, about 92 percent.
const char* kMeshFragment = R"(
in vec3 vFromEye;
in vec3 vLight;
#ifndef UNTEXTURED
in float vSpecular;
in vec2 vUv;
uniform vec3 uSunColor;
#endif
uniform vec4 uColor;
uniform vec3 uFogColor;
uniform float uFogDensity;
#ifdef TERRAIN
in vec3 vLayerMix;
in vec2 vGround;
uniform int uLayerCount;
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec4 uLayerTiles01;
uniform vec4 uLayerTiles23;
#elif !defined(UNTEXTURED)
uniform sampler2D uTex;
#endif
out vec4 fragColor;
void main() {
#ifdef TERRAIN
  // A layer with no weight here is not sampled.
  vec4 c = texture(uLayer0, vGround / uLayerTiles01.xy);
  if (uLayerCount > 1 && vLayerMix.x > 0.0) c = mix(c, texture(uLayer1, vGround / uLayerTiles01.zw), vLayerMix.x);
  if (uLayerCount > 2 && vLayerMix.y > 0.0) c = mix(c, texture(uLayer2, vGround / uLayerTiles23.xy), vLayerMix.y);
  if (uLayerCount > 3 && vLayerMix.z > 0.0) c = mix(c, texture(uLayer3, vGround / uLayerTiles23.zw), vLayerMix.z);
  vec4 base = uColor * c;
#elif defined(UNTEXTURED)
  vec4 base = uColor;  // a material without a texture: sampling white would change nothing
#else
  vec4 base = uColor * texture(uTex, vUv);
#endif
#ifdef UNTEXTURED
  vec3 color = vLight;
#else
  vec3 color = base.rgb * vLight + uSunColor * vSpecular;
#endif
  float d2 = dot(vFromEye, vFromEye) * uFogDensity * uFogDensity;
  color = mix(color, uFogColor, 1.0 - exp2(-1.442695 * d2));
  fragColor = vec4(color, base.w);
}
)";

// One triangle over the screen, drawn last at the far plane: only pixels no mesh covers take the
// sky. The view ray is affine across the screen, so it is worked out at the corners.
const char* kSkyVertex = R"(#version 330 core
uniform mat4 uInverseViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 nearPoint = uInverseViewProj * vec4(p, -1.0, 1.0);
  vec4 farPoint = uInverseViewProj * vec4(p, 1.0, 1.0);
  vDir = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Both branches give uHorizon at up = 0, so no seam shows there, and pow never sees a negative
// base. Below the horizon the ground colour is reached in full at up = -1/6, about 10 degrees
// down.
const char* kSkyFragment = R"(#version 330 core
in vec3 vDir;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vDir);
  float up = dir.y;
  vec3 color = up > 0.0 ? mix(uHorizon, uZenith, pow(up, 0.55)) : mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
  // The sun's disc and glow, sun^900 and sun^12, by squaring: two pow() a pixel cost more.
  float sun = max(dot(dir, uToSun), 0.0);
  float s4 = sun * sun;
  s4 *= s4;
  float s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32, s128 = s64 * s64, s256 = s128 * s128;
  float s900 = s256 * s256 * s256 * s128 * s4;
  color += uSunColor * (s900 * 2.0 + s8 * s4 * 0.18);
  fragColor = vec4(color, 1.0);
}
)";

// NAME "mesh", "untextured mesh" or "terrain".
GLuint BuildMeshProgram(const Gl& gl, const std::string& name) {
  // GLSL wants #version ahead of everything but comments and blanks, so the mesh sources carry
  // none and the defines go between it and them. A name that matches neither test builds the plain
  // textured variant.
  std::string header = "#version 330 core\n";
  if (name == "terrain") header += "#define TERRAIN\n";
  if (name == "untextured mesh") header += "#define UNTEXTURED\n";
  return BuildProgram(gl, name.c_str(), (header + kMeshVertex).c_str(), (header + kMeshFragment).c_str());
}

// Calls UPLOAD with VALUE when it differs from what LAST holds, and keeps it there.
template <class T, class Upload>
void SetOnChange(T& last, const T& value, Upload upload) {
  // This works only while LAST mirrors the uniform. Uniforms belong to a program, so each
  // MeshProgram keeps its own last values, and code that sets such a uniform directly must update
  // them too.
  if (last == value) return;
  last = value;
  upload(value);
}

// The six planes of the view volume, pointing inwards (a, b, c, d).
std::array<Vec4, 6> FrustumPlanes(const glm::mat4& m) {
  // glm stores columns, so m[c][r] collects row r across the four columns.
  auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  // A point is in view when -w <= x <= w, and likewise for y and z. As clip x is row 0 times the
  // point and w is row 3, the left test reads (row 3 + row 0) * point >= 0, which is the first
  // plane.
  std::array<Vec4, 6> planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  // With unit normals, a plane's product with a point is its signed distance in world units,
  // positive inside.
  for (Vec4& p : planes) p /= glm::length(Vec3(p));
  return planes;
}

// Whether the box LOW..HIGH, placed by MODEL, lies wholly outside one of PLANES.
bool BoxOutside(const std::array<Vec4, 6>& planes, const glm::mat4& model, Vec3 low, Vec3 high) {
  // The test errs towards drawing: a box near a corner of the view can lie outside it without
  // being wholly behind a single plane, and then counts as visible.
  Vec3 center = Vec3(model * Vec4((low + high) * 0.5f, 1));
  Vec3 half = (high - low) * 0.5f;
  Vec3 axes[3] = {Vec3(model[0]) * half.x, Vec3(model[1]) * half.y, Vec3(model[2]) * half.z};
  return std::any_of(planes.begin(), planes.end(), [&](const Vec4& p) {
    Vec3 n(p);
    // The furthest the box extends from its centre along the plane's normal; abs lets a half axis
    // point either way. With half axes (2,0,0), (0,1,0), (0,0,1) and the normal (0.6, 0.8, 0) it
    // is 1.2 + 0.8 + 0 = 2, so the box is out once its centre lies more than 2 behind the plane.
    float reach = std::abs(glm::dot(n, axes[0])) + std::abs(glm::dot(n, axes[1])) + std::abs(glm::dot(n, axes[2]));
    return glm::dot(n, center) + p.w < -reach;
  });
}

// The columns of MODEL are the placed unit axes, so their lengths are the scales: (1, 3, 2) gives
// 3. Taking the largest keeps a bounding radius big enough when the scale is uneven.
float LargestScale(const glm::mat4& model) {
  return std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
}

}  // namespace

// The mirror in the view reverses the winding of faces, which Draw answers with FrontFace(GL_CW);
// the two have to change together.
ViewSetup MakeView(const engine::Camera& camera, float aspect) {
  const engine::Transform& t = *camera.transform();
  ViewSetup v;
  v.eye = t.position();
  glm::mat4 pose = glm::translate(glm::mat4(1), v.eye) * glm::mat4_cast(t.rotation());
  // The scene's forward is +Z; GL looks down -Z: a mirror in Z between them.
  v.view = glm::scale(glm::mat4(1), Vec3(1, 1, -1)) * glm::inverse(pose);
  // Equal near and far planes would divide by zero in the projection, and a near of 0 would give
  // all points the same depth. A near of 5 with a far of 2 becomes 5 to 5.1. HidingGround repeats
  // the limits on near and angle and has to keep to the same values.
  float nearClip = std::max(camera.nearClip, 0.01f);
  float farClip = std::max(camera.farClip, nearClip + 0.1f);
  float fov = std::clamp(camera.fieldOfView, 1.0f, 179.0f);
  v.projection = glm::perspective(glm::radians(fov), std::max(aspect, 0.01f), nearClip, farClip);
  return v;
}

SceneRenderer::SceneRenderer(const Gl& gl, TextureCache& textures)
    : gl_(gl), textures_(textures), flushEveryTriangles_(FlushEveryTriangles()) {
  mesh_.id = BuildMeshProgram(gl_, "mesh");
  untextured_.id = BuildMeshProgram(gl_, "untextured mesh");
  terrain_.id = BuildMeshProgram(gl_, "terrain");
  skyProgram_ = BuildProgram(gl_, "sky", kSkyVertex, kSkyFragment);
  // The sky's corners come from gl_VertexID, so this array holds no attributes, but the core
  // profile refuses to draw without a vertex array bound.
  gl_.GenVertexArrays(1, &skyVao_);
  for (MeshProgram* program : {&mesh_, &untextured_, &terrain_}) program->Find(gl_);
  if (skyProgram_) {
    auto at = [&](const char* name) { return gl_.GetUniformLocation(skyProgram_, name); };
    sky_ = {at("uInverseViewProj"), at("uToSun"), at("uSunColor"), at("uZenith"), at("uHorizon"), at("uGround")};
  }
}

// A uniform that a variant lacks gets the location -1, which GL ignores when it is set. So Draw
// can send the same values to all three programs, though uTex, for one, exists in the textured
// variant alone.
void SceneRenderer::MeshProgram::Find(const Gl& gl) {
  if (!id) return;
  auto at = [&](const char* name) { return gl.GetUniformLocation(id, name); };
  viewProj = at("uViewProj");
  model = at("uModel");
  normalMatrix = at("uNormalMatrix");
  uvTransform = at("uUvTransform");
  color = at("uColor");
  toSun = at("uToSun");
  sunColor = at("uSunColor");
  skyAmbient = at("uSkyAmbient");
  groundAmbient = at("uGroundAmbient");
  eye = at("uEye");
  fogColor = at("uFogColor");
  fogDensity = at("uFogDensity");
  texture = at("uTex");
  layerCount = at("uLayerCount");
  layerHeights = at("uLayerHeights");
  layerTiles01 = at("uLayerTiles01");
  layerTiles23 = at("uLayerTiles23");
  for (int k = 0; k < 4; ++k) layers[k] = at(("uLayer" + std::to_string(k)).c_str());
}

// The GL objects are given back here, so the context that made them must still be current.
SceneRenderer::~SceneRenderer() {
  for (auto& [name, mesh] : builtin_) Free(mesh);
  for (auto& [name, mesh] : coarse_) Free(mesh);
  for (auto& [object, mesh] : terrains_) Free(mesh);
  for (auto& [key, cut] : cuts_) Free(cut.mesh);
  if (skyVao_) gl_.DeleteVertexArrays(1, &skyVao_);
  for (const MeshProgram* program : {&mesh_, &untextured_, &terrain_})
    if (program->id) gl_.DeleteProgram(program->id);
  if (skyProgram_) gl_.DeleteProgram(skyProgram_);
}

// Leaves positions, indices, facing groups and chunks unset: MeshFor adds them where they are
// wanted, and drawItem picks its way of drawing by which of them are there.
SceneRenderer::GpuMesh SceneRenderer::Upload(const MeshData& data) {
  GpuMesh m;
  m.submeshes = data.submeshes;
  m.boundsMin = data.boundsMin;
  m.boundsMax = data.boundsMax;
  gl_.GenBuffers(1, &m.vbo);
  gl_.GenBuffers(1, &m.ibo);
  gl_.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 GL_STATIC_DRAW);
  m.vao = VertexArray(m.vbo, m.ibo, data.indices);
  return m;
}

// Takes the vertex buffer as it is but fills IBO, so several vertex arrays can draw different
// triangles from the same vertices, as the buried cuts do.
GLuint SceneRenderer::VertexArray(GLuint vbo, GLuint ibo, const std::vector<uint32_t>& indices) {
  GLuint vao = 0;
  gl_.GenVertexArrays(1, &vao);
  gl_.BindVertexArray(vao);  // first: the index buffer's binding belongs to the vertex array
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  // VertexAttribPointer records whichever buffer is bound here at the time of the call, so this
  // comes before the three pointers. Their numbers 0 to 2 match the layout locations in
  // kMeshVertex.
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo);
  for (GLuint i = 0; i < 3; ++i) gl_.EnableVertexAttribArray(i);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
  gl_.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // Unbound so that a later binding of an index buffer cannot change this vertex array.
  gl_.BindVertexArray(0);
  return vao;
}

void SceneRenderer::Free(GpuMesh& m) {
  // A cut's vertices are its source's: its vbo stays 0.
  if (m.vbo) gl_.DeleteBuffers(1, &m.vbo);
  if (m.ibo) gl_.DeleteBuffers(1, &m.ibo);
  if (m.vao) gl_.DeleteVertexArrays(1, &m.vao);
  // With the ids back at 0 a second Free does nothing, so WithoutBuried may free a cut that was
  // never made.
  m = {};
}

// Both caches are keyed by addresses of scene objects, and a new scene may reuse an address. The
// built-in and coarse meshes are keyed by name and stay for the next scene.
void SceneRenderer::SceneUnloading() {
  for (auto& [object, mesh] : terrains_) Free(mesh);
  terrains_.clear();
  for (auto& [key, cut] : cuts_) Free(cut.mesh);
  cuts_.clear();

}

// Returns a mesh owned by a cache, built on first use, or null for an unknown name. A terrain
// belongs to its game object and is rebuilt when its fingerprint changes.
const SceneRenderer::GpuMesh* SceneRenderer::MeshFor(const engine::MeshRenderer& renderer) {
  const std::string& name = renderer.mesh;
  if (name == "terrain") {
    const engine::GameObject* object = renderer.gameObject();
    uint64_t fingerprint = TerrainFingerprint(*object);
    auto it = terrains_.find(object);
    if (it != terrains_.end() && it->second.fingerprint == fingerprint) return &it->second;
    // The assignment further down overwrites the old ids, so their GL objects have to be deleted
    // first.
    if (it != terrains_.end()) Free(it->second);
    TerrainShape shape;
    MeshData data;
    std::vector<TerrainChunk> chunks;
    if (TerrainOf(*object, shape)) {
      data = BuildTerrain(shape.heights, shape.rows, shape.columns, shape.size);
      chunks = SplitTerrain(data, shape.rows, shape.columns);
    } else {
      BuildMesh("plane", data);  // no physics terrain: flat ground
    }
    GpuMesh& mesh = terrains_[object] = Upload(data);
    // The cover holds for this placement alone; HidingGround compares it with the current one and
    // does without the cover when the terrain has moved since.
    mesh.groundModel = renderer.transform()->localToWorld();
    // Needs the chunks before the next line moves them away. The flat plane has none and so gets
    // no cover.
    if (!chunks.empty()) mesh.ground = GroundCover(data, shape.rows, shape.columns, chunks, mesh.groundModel);
    mesh.chunks = std::move(chunks);
    mesh.fingerprint = fingerprint;
    return &mesh;
  }
  auto it = builtin_.find(name);
  if (it != builtin_.end()) return &it->second;
  MeshData data;
  if (!BuildMesh(name, data)) {
    // insert reports true the first time only, so a bad name is logged once and not in each frame.
    if (unknown_.insert(name).second)
      engine::Log::Error("render: " + renderer.gameObject()->Path() + " asks for mesh \"" + name + "\", which is none");
    return nullptr;
  }
  // A mesh of 300 triangles gets no coarse copy, one of 301 does.
  constexpr size_t kCoarseAbove = 300;  // triangles
  // Below this, a mesh's buried part is not worth a draw of its own.
  constexpr size_t kCutAbove = 100;  // triangles
  // A mesh of up to 100 triangles keeps its indices and facing groups empty. WithoutBuried takes
  // empty indices as a sign to leave the mesh alone, and drawItem then draws its submeshes whole.
  auto upload = [&](MeshData& from) {
    if (from.indices.size() / 3 <= kCutAbove) return Upload(from);
    std::vector<Vec3> positions;
    for (const Vertex& v : from.vertices) positions.push_back(v.position);
    // The groups are runs of the index list, and FacingRuns draws them straight from the uploaded
    // buffer. So the grouping, the upload and the kept copy must all go by the same order of
    // indices.
    FacingGroups facing = GroupByFacing(positions, from.indices, from.submeshes);
    GpuMesh mesh = Upload(from);
    mesh.positions = std::move(positions);
    mesh.indices = from.indices;
    mesh.facing = std::move(facing);
    return mesh;
  };
  if (data.indices.size() / 3 > kCoarseAbove) {
    MeshData coarse = SimplifiedMesh(data, 5);
    coarse_[name] = upload(coarse);
  }
  return &(builtin_[name] = upload(data));
}

// Lists the index runs of submesh SUB whose groups may face the eye. It only spares work: within a
// group, GL's face culling still drops the triangles that face away.
void SceneRenderer::FacingRuns(const GpuMesh& mesh, size_t sub, const glm::mat4& model, Vec3 eye,
                               std::vector<IndexRun>& runs) {
  runs.clear();
  const FacingGroups& facing = mesh.facing;
  // The eye goes into the mesh's own space once, so the groups need no transforming.
  const Vec3 eyeInside = Vec3(glm::inverse(model) * Vec4(eye, 1));
  // A negative determinant, as from the scale (-1, 1, 1), swaps front and back.
  const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
  // The groups of SUB end where those of the next submesh begin, so firstGroupOf needs one entry
  // more than there are submeshes.
  for (uint32_t g = facing.firstGroupOf[sub]; g < facing.firstGroupOf[sub + 1]; ++g) {
    const FacingGroups::Group& group = facing.groups[g];
    if (!MayFace(facing, group, eyeInside, mirrored)) continue;
    // Groups that touch in the index buffer become one run: 0..29 and 30..41 give {0, 42}. A group
    // left out between them starts a new run.
    if (!runs.empty() && runs.back().first + runs.back().count == group.firstIndex) runs.back().count += group.indexCount;
    else runs.push_back({group.firstIndex, group.indexCount});
  }
}

// Returns the first terrain's mesh when its ground can hide buried parts from this eye, else null.
// It reads renderers_, so Draw has to fill that first.
const SceneRenderer::GpuMesh* SceneRenderer::HidingGround(const engine::Camera& camera, const ViewSetup& view,
                                                          float aspect) {
  // How far the near plane's corners lie from the eye.
  float nearClip = std::max(camera.nearClip, 0.01f);
  float halfHeight = std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f);
  // A corner lies at (aspect * halfHeight, halfHeight, 1) times the near distance. A near of 0.1,
  // an angle of 90 degrees and an aspect of 1 give 0.1 * sqrt(3), about 0.17.
  float reach = nearClip * std::sqrt(1 + halfHeight * halfHeight * (1 + aspect * aspect));
  for (const engine::MeshRenderer* renderer : renderers_) {
    if (renderer->mesh != "terrain") continue;
    // Draw counts on this call: for the first terrain it reads terrains_ directly, which needs the
    // entry to be there and up to date. Both loops walk renderers_ in the same order, so they mean
    // the same renderer.
    const GpuMesh* terrain = MeshFor(*renderer);
    // Ground one can see through hides nothing.
    bool opaque = std::all_of(renderer->materials.begin(), renderer->materials.end(),
                              [](const engine::Material& m) { return m.color.w >= 0.999f; });
    if (terrain && opaque && !terrain->ground.empty() &&
        terrain->groundModel == renderer->transform()->localToWorld() && terrain->ground.HidesFrom(view.eye, reach))
      return terrain;
    return nullptr;  // the first terrain only
  }
  return nullptr;
}

// Returns MESH itself or a copy without the triangles under the ground. While a mesh moves, each
// frame just notes the new pose and draws the shared mesh. The first frame that finds the pose
// unchanged tries the cut, and later frames reuse the result until the pose or the ground changes.
const SceneRenderer::GpuMesh* SceneRenderer::WithoutBuried(const engine::MeshRenderer& renderer, const GpuMesh* mesh,
                                                           const glm::mat4& model, const GpuMesh& groundMesh) {
  // Small meshes and terrains keep no indices on this side, so there is nothing to cut.
  if (mesh->indices.empty()) return mesh;
  // The mesh is part of the key, so the full and the coarse form of one renderer each keep their
  // own cut as the distance changes.
  BuriedCut& cut = cuts_[{&renderer, mesh}];
  if (cut.made && cut.model == model && cut.ground == groundMesh.fingerprint) return &cut.mesh;
  // A made cut also ends up here with its pose unchanged when the ground's fingerprint differs:
  // its triangles were chosen against the old ground.
  if (cut.model != model || cut.made) {
    // Moved (or new): wait until it stands still.
    Free(cut.mesh);
    cut.made = false;
    cut.model = model;
    cut.ground = 0;
    return mesh;
  }
  if (cut.ground == groundMesh.fingerprint) return mesh;  // cut before, and not worth it
  // Noted before the outcome is known, so a cut that is not worth it is not worked out again in
  // each frame.
  cut.ground = groundMesh.fingerprint;
  std::vector<uint32_t> kept;
  std::vector<Submesh> submeshes;
  for (const Submesh& sub : mesh->submeshes) {
    std::vector<uint32_t> part = groundMesh.ground.Unburied(mesh->positions, mesh->indices, sub, model);
    // A submesh that is wholly buried still gets its entry, with a count of 0, because Draw
    // matches materials to submeshes by position.
    submeshes.push_back({uint32_t(kept.size()), uint32_t(part.size())});
    kept.insert(kept.end(), part.begin(), part.end());
  }
  // An eighth buried at least, or the draw stays the shared mesh's.
  if (kept.size() * 8 > mesh->indices.size() * 7) return mesh;
  // Reached when at least an eighth is gone: of 2,400 indices at most 2,100 are left, as 2,100 * 8
  // = 2,400 * 7.
  cut.mesh.facing = GroupByFacing(mesh->positions, kept, submeshes);
  cut.mesh.submeshes = std::move(submeshes);
  cut.mesh.boundsMin = mesh->boundsMin;
  cut.mesh.boundsMax = mesh->boundsMax;
  gl_.GenBuffers(1, &cut.mesh.ibo);
  // The cut draws from the source's vertex buffer and owns only its index buffer, so the source
  // mesh has to outlive it.
  cut.mesh.vao = VertexArray(mesh->vbo, cut.mesh.ibo, kept);
  cut.made = true;
  return &cut.mesh;
}

// Lists the index runs of the chunks in view, each at the level TerrainLevelFor picks for it.
void SceneRenderer::TerrainRuns(const GpuMesh& mesh, const glm::mat4& model, const std::array<Vec4, 6>& planes,
                                const TerrainView& world, std::vector<IndexRun>& runs) const {
  runs.clear();
  // Chunk data is in the terrain's own space, so the eye and the sun's direction are taken there.
  // The direction goes through the 3x3 part, which leaves out the translation, and is normalised
  // again because a scale changes its length.
  const glm::mat4 toLocal = glm::inverse(model);
  TerrainView view = world;
  view.eye = Vec3(toLocal * Vec4(world.eye, 1));
  view.toSun = glm::normalize(glm::mat3(toLocal) * world.toSun);
  view.scale = LargestScale(model);
  for (const TerrainChunk& chunk : mesh.chunks) {
    if (BoxOutside(planes, model, chunk.boundsMin, chunk.boundsMax)) continue;
    const TerrainChunk::Level& level = chunk.levels[TerrainLevelFor(chunk, view)];
    // Neighbouring chunks whose chosen levels touch in the index buffer share a run, which keeps
    // the number of runs down.
    if (!runs.empty() && runs.back().first + runs.back().count == level.firstIndex) {
      runs.back().count += level.indexCount;
      continue;
    }
    runs.push_back({level.firstIndex, level.indexCount});
  }
}

// Null for a mesh too small for a coarse copy and for a terrain, which has its chunk levels
// instead. MeshFor makes the copies, so it has to come first.
const SceneRenderer::GpuMesh* SceneRenderer::CoarseFor(const std::string& name) const {
  auto it = coarse_.find(name);
  return it == coarse_.end() ? nullptr : &it->second;
}

// Without a sun in the scene, a warm light from a fixed direction stands in.
SceneRenderer::Light SceneRenderer::LightOf(const engine::Light* sun) const {
  Light light;
  Vec3 color(1, 0.96f, 0.9f);
  float intensity = 1;
  light.toSun = glm::normalize(Vec3(0.35f, 0.8f, -0.45f));
  if (sun) {
    // A light's forward is the way it shines; the shaders want the direction back to it.
    light.toSun = -glm::normalize(sun->transform()->forward());
    color = Vec3(sun->color);
    intensity = std::max(sun->intensity, 0.0f);
  }
  // Daylight follows the sun's strength and height, so a dim or low sun gives a dusky sky.
  float height = std::clamp(light.toSun.y * 2.5f + 0.2f, 0.15f, 1.0f);
  // A sun on the horizon (y = 0) has a height of 0.2 and full height starts at y = 0.32; below the
  // horizon at least 0.15 remains. The floor of 0.08 keeps the sky from going black when the
  // intensity is 0.
  float day = std::clamp(intensity, 0.08f, 1.4f) * height;
  Vec3 tint = glm::mix(Vec3(1), color, 0.6f);
  // Direct light stops at once when the sun is not above the horizon, while sky and ambient keep
  // what DAY leaves them.
  light.sunColor = color * intensity * std::max(light.toSun.y > 0 ? 1.0f : 0.0f, 0.0f) * 0.95f;
  light.zenith = Vec3(0.26f, 0.47f, 0.82f) * tint * day;
  light.horizon = Vec3(0.72f, 0.82f, 0.90f) * tint * day;
  light.ground = Vec3(0.50f, 0.52f, 0.46f) * day;
  light.skyAmbient = Vec3(0.50f, 0.56f, 0.66f) * tint * day;
  light.groundAmbient = Vec3(0.34f, 0.31f, 0.25f) * day;
  return light;
}

// Binds no framebuffer, so the target must be bound beforehand. Without a camera or working
// programs the frame is only cleared to the horizon colour and the stats stay empty.
SceneRenderer::Stats SceneRenderer::Draw(const std::vector<engine::Component*>& components, engine::Vec2 viewport) {
  Stats stats;
  // One walk over the components finds the camera that draws (the highest depth among visible,
  // enabled cameras, the first of equals), the sun and the meshes.
  const engine::Camera* camera = nullptr;
  const engine::Light* sun = nullptr;
  renderers_.clear();
  for (engine::Component* c : components) {
    if (auto* renderer = engine::ComponentCast<const engine::MeshRenderer>(c)) {
      if (renderer->isActiveAndEnabled()) renderers_.push_back(renderer);
    } else if (auto* view = engine::ComponentCast<const engine::Camera>(c)) {
      if (view->isActiveAndEnabled() && (!camera || view->depth > camera->depth)) camera = view;
    } else if (auto* l = engine::ComponentCast<const engine::Light>(c); l && !sun && l->isActiveAndEnabled()) {
      sun = l;
    }
  }
  Light light = LightOf(sun);
  gl_.Viewport(0, 0, GLsizei(viewport.x), GLsizei(viewport.y));
  gl_.ClearColor(light.horizon.x, light.horizon.y, light.horizon.z, 1);
  // A clear obeys the depth mask, so with depth writes off the old depths would stay.
  gl_.DepthMask(GL_TRUE);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!camera || !ok()) return stats;

  ViewSetup view = MakeView(*camera, viewport.x / std::max(viewport.y, 1.0f));
  glm::mat4 viewProj = view.projection * view.view;

  const float fogDensity = 1.6f / std::max(camera->farClip, 1.0f);
  // What each program reads the same way all frame.
  for (MeshProgram* program : {&mesh_, &untextured_, &terrain_}) {
    gl_.UseProgram(program->id);
    program->Forget();
    gl_.UniformMatrix4fv(program->viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    gl_.Uniform3f(program->toSun, light.toSun.x, light.toSun.y, light.toSun.z);
    gl_.Uniform3f(program->sunColor, light.sunColor.x, light.sunColor.y, light.sunColor.z);
    gl_.Uniform3f(program->skyAmbient, light.skyAmbient.x, light.skyAmbient.y, light.skyAmbient.z);
    gl_.Uniform3f(program->groundAmbient, light.groundAmbient.x, light.groundAmbient.y, light.groundAmbient.z);
    gl_.Uniform3f(program->eye, view.eye.x, view.eye.y, view.eye.z);
    gl_.Uniform3f(program->fogColor, light.horizon.x, light.horizon.y, light.horizon.z);
    gl_.Uniform1f(program->fogDensity, fogDensity);
  }
  // Uniform calls go to the program in use, which is terrain_ because the loop above ends with it.
  // Another order there would send these values to the wrong program.
  gl_.Uniform1i(terrain_.layerCount, 0);
  for (int k = 0; k < kMaxTerrainLayers; ++k) {
    gl_.Uniform1i(terrain_.layers[k], 1 + k);
    gl_.BindSampler(GLuint(1 + k), textures_.repeatSampler());
  }
  gl_.UseProgram(mesh_.id);
  gl_.Uniform1i(mesh_.texture, 0);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindSampler(0, textures_.repeatSampler());

  // Lives for one frame: the pointers lead into the mesh caches and the renderers' materials,
  // while the matrix is a copy.
  struct Item {
    const GpuMesh* mesh;
    size_t submesh;
    const engine::Material* material;
    glm::mat4 model;
    float distance;  // of its centre from the eye
    const engine::Terrain* layers;  // a terrain drawn with its texture layers, or null
  };
  static const engine::Material kDefault{};
  std::vector<Item> opaque, transparent;
  auto planes = FrustumPlanes(viewProj);
  // Pixels a metre across covers one metre from the eye.
  float pixelsPerUnitAtOneMetre =
      viewport.y / (2 * std::tan(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)) * 0.5f));
  const GpuMesh* ground = HidingGround(*camera, view, viewport.x / std::max(viewport.y, 1.0f));
  bool firstTerrain = true;  // HidingGround has made its mesh this frame: no second look at its heights
  for (const engine::MeshRenderer* renderer : renderers_) {
    const bool made = firstTerrain && renderer->mesh == "terrain";
    if (made) firstTerrain = false;
    const GpuMesh* mesh = made ? &terrains_.at(renderer->gameObject()) : MeshFor(*renderer);
    if (!mesh) continue;
    glm::mat4 model = renderer->transform()->localToWorld();
    Vec3 center = Vec3(model * Vec4((mesh->boundsMin + mesh->boundsMax) * 0.5f, 1));
    float radius = glm::length(mesh->boundsMax - mesh->boundsMin) * 0.5f * LargestScale(model);
    // Culling comes before the choice of copy and the cut, so a mesh out of view costs no work on
    // its triangles.
    if (BoxOutside(planes, model, mesh->boundsMin, mesh->boundsMax)) {
      // Counts renderers, whereas drawn counts draw calls.
      ++stats.culled;
      continue;
    }
    // In a view 1080 pixels high with an angle of 60 degrees, pixelsPerUnitAtOneMetre is about
    // 935, so a radius of 1 at 100 metres covers some 9 pixels. The test below multiplies by the
    // distance where it could divide, so an eye right at the centre needs no special case.
    float distance = glm::length(center - view.eye);
    // Far and small on the screen: the coarse copy looks the same there.
    if (radius * pixelsPerUnitAtOneMetre < kCoarseBelowPixels * distance)
      if (const GpuMesh* coarse = CoarseFor(renderer->mesh)) mesh = coarse;
    // Comes after the coarse copy is chosen, so the cut is made from the form that is drawn.
    if (ground) mesh = WithoutBuried(*renderer, mesh, model, *ground);
    const engine::Terrain* layers = nullptr;
    if (renderer->mesh == "terrain") {
      layers = renderer->gameObject()->GetComponent<engine::Terrain>();
      if (layers && layers->terrainData.terrainLayers.empty()) layers = nullptr;
    }
    for (size_t s = 0; s < mesh->submeshes.size(); ++s) {
      const auto& materials = renderer->materials;
      // When there are fewer materials than submeshes the last one repeats: three submeshes with
      // two materials use 0, 1 and 1.
      const engine::Material* m = materials.empty() ? &kDefault : &materials[std::min(s, materials.size() - 1)];
      (m->color.w < 0.999f ? transparent : opaque).push_back({mesh, s, m, model, distance, layers});
    }
  }
  // Opaque meshes front to back, so the depth test spares the pixels hidden behind them; the
  // ground after them all, as it lies behind most of what stands on it.
  std::stable_sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
    bool groundA = !a.mesh->chunks.empty(), groundB = !b.mesh->chunks.empty();
    // If just one of the two is ground, the other goes first whatever the distances: with b as the
    // ground, groundB is true and a leads.
    return groundA != groundB ? groundB : a.distance < b.distance;
  });
  // Back to front, because blending mixes with what is already in the picture.
  std::stable_sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });

  // These mirror GL's state so that drawItem can skip needless binds. Code that binds a program or
  // vertex array directly while items are being drawn has to update them.
  GLuint current = mesh_.id, boundTexture = 0, boundVao = 0;
  auto use = [&](GLuint program) {
    if (program != current) gl_.UseProgram(program);
    current = program;
  };

  // The layers' textures on units 1 and up; untextured layers draw white.
  auto bindLayers = [&](const Item& item) {
    const auto& layers = item.layers->terrainData.terrainLayers;
    int count = int(std::min(layers.size(), size_t(kMaxTerrainLayers)));
    float tiles[2 * kMaxTerrainLayers] = {};
    for (int k = 0; k < count; ++k) {
      const engine::TerrainLayer& layer = layers[size_t(k)];
      const Texture* tex = textures_.Get(layer.diffuseTexture.name);
      gl_.ActiveTexture(GLenum(GL_TEXTURE1 + k));
      gl_.BindTexture(GL_TEXTURE_2D, tex ? tex->id : textures_.White().id);
      // The shader divides by the tile size, so it must not be 0.
      tiles[2 * k] = std::max(layer.tileSize.x, 0.01f);
      tiles[2 * k + 1] = std::max(layer.tileSize.y, 0.01f);
    }
    // drawItem binds its texture without choosing a unit and relies on unit 0 being active.
    gl_.ActiveTexture(GL_TEXTURE0);
    float low = (item.model * Vec4(item.mesh->boundsMin, 1)).y;
    float high = (item.model * Vec4(item.mesh->boundsMax, 1)).y;
    gl_.Uniform1i(terrain_.layerCount, count);
    gl_.Uniform4f(terrain_.layerTiles01, tiles[0], tiles[1], tiles[2], tiles[3]);
    gl_.Uniform4f(terrain_.layerTiles23, tiles[4], tiles[5], tiles[6], tiles[7]);
    // The order of the two heights flips under a negative y scale, so they are sorted here.
    gl_.Uniform2f(terrain_.layerHeights, std::min(low, high), std::max(low, high));
    terrain_.lastColor = Vec4(-1);
    // The layers bring the colour, so only the alpha of the material counts.
    gl_.Uniform4f(terrain_.color, 1, 1, 1, item.material->color.w);
  };
  auto drawItem = [&](const Item& item) {
    const engine::Material& m = *item.material;
    const Texture* tex = item.layers ? nullptr : textures_.Get(m.texture);
    // A mesh for which the cache returns no texture goes to the untextured program and shows its
    // plain colour.
    MeshProgram& program = item.layers ? terrain_ : tex ? mesh_ : untextured_;
    use(program.id);
    // The inverse transpose keeps normals upright on their surface under uneven scale. With the
    // scale (2, 1, 1), the slope along (1, -1, 0) becomes (2, -1, 0), and its normal (1, 1, 0)
    // becomes (0.5, 1, 0): still at right angles, as 1 - 1 = 0.
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    gl_.UniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(item.model));
    gl_.UniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    SetOnChange(program.lastUvTransform, Vec4(m.tiling, m.offset), [&](const Vec4& v) {
      gl_.Uniform4f(program.uvTransform, v.x, v.y, v.z, v.w);
    });
    if (item.layers) {
      bindLayers(item);
    } else {
      SetOnChange(program.lastColor, m.color, [&](const Vec4& v) { gl_.Uniform4f(program.color, v.x, v.y, v.z, v.w); });
      if (tex && tex->id != boundTexture) gl_.BindTexture(GL_TEXTURE_2D, tex->id);
      if (tex) boundTexture = tex->id;
    }
    if (item.mesh->vao != boundVao) gl_.BindVertexArray(item.mesh->vao);
    boundVao = item.mesh->vao;
    auto draw = [&](uint32_t first, uint32_t count) {
      // The last argument is an offset in bytes into the index buffer of the bound vertex array:
      // index 300 starts at byte 1,200.
      gl_.DrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(uintptr_t(first) * sizeof(uint32_t)));
      ++stats.drawn;
      stats.triangles += count / 3;
    };
    if (item.mesh->chunks.empty() && item.mesh->facing.empty()) {
      const Submesh& sub = item.mesh->submeshes[item.submesh];
      draw(sub.firstIndex, sub.indexCount);
      return;
    }
    // A terrain: its chunks in view, at their levels; a mesh: its sides that may face the eye.
    if (!item.mesh->chunks.empty())
      TerrainRuns(*item.mesh, item.model, planes, {view.eye, light.toSun, pixelsPerUnitAtOneMetre, fogDensity, 1},
                  runs_);
    else
      FacingRuns(*item.mesh, item.submesh, item.model, view.eye, runs_);
    // Nothing of this item is in view or faces the eye.
    if (runs_.empty()) return;
    if (runs_.size() == 1) {
      draw(runs_[0].first, runs_[0].count);
      return;
    }
    // The lists are members, so clearing them keeps their memory for the next item.
    runCounts_.clear();
    runOffsets_.clear();
    for (const IndexRun& run : runs_) {
      runCounts_.push_back(GLsizei(run.count));
      runOffsets_.push_back(reinterpret_cast<const void*>(uintptr_t(run.first) * sizeof(uint32_t)));
      stats.triangles += run.count / 3;
    }
    // All runs go out in one call, which counts as one draw in the stats.
    gl_.MultiDrawElements(GL_TRIANGLES, runCounts_.data(), GL_UNSIGNED_INT, runOffsets_.data(), GLsizei(runCounts_.size()));
    ++stats.drawn;
  };

  gl_.Enable(GL_DEPTH_TEST);
  // The sky lies at depth 1, the very value the clear leaves, so GL_LESS would reject it
  // everywhere.
  gl_.DepthFunc(GL_LEQUAL);
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_BACK);
  gl_.FrontFace(GL_CW);  // the view's mirror turns counter-clockwise faces clockwise
  gl_.Disable(GL_BLEND);
  size_t flushed = 0;
  for (const Item& item : opaque) {
    drawItem(item);
    // Counts since the last flush, so one mesh above the limit is flushed right after its own
    // draw.
    if (stats.triangles - flushed >= flushEveryTriangles_) {
      gl_.Flush();
      flushed = stats.triangles;
    }
  }

  // The sky where no opaque mesh is, under whatever is see-through.
  gl_.Disable(GL_CULL_FACE);
  // Stays off through the see-through items as well, so that they do not hide one another; the
  // depth test still hides them behind opaque meshes.
  gl_.DepthMask(GL_FALSE);
  gl_.UseProgram(skyProgram_);
  glm::mat4 inverse = glm::inverse(viewProj);
  gl_.UniformMatrix4fv(sky_.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
  gl_.Uniform3f(sky_.toSun, light.toSun.x, light.toSun.y, light.toSun.z);
  gl_.Uniform3f(sky_.sunColor, light.sunColor.x, light.sunColor.y, light.sunColor.z);
  gl_.Uniform3f(sky_.zenith, light.zenith.x, light.zenith.y, light.zenith.z);
  gl_.Uniform3f(sky_.horizon, light.horizon.x, light.horizon.y, light.horizon.z);
  gl_.Uniform3f(sky_.ground, light.ground.x, light.ground.y, light.ground.z);
  gl_.BindVertexArray(skyVao_);
  gl_.DrawArrays(GL_TRIANGLES, 0, 3);
  // The sky was bound without use() or drawItem, so the records are set by hand. Otherwise a
  // see-through item with the last opaque item's program or vertex array would skip a bind it
  // needs.
  current = skyProgram_;
  boundVao = skyVao_;

  gl_.Enable(GL_CULL_FACE);
  gl_.Enable(GL_BLEND);
  // The alpha stays 1: the scene is laid on the window as it is.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  for (const Item& item : transparent) drawItem(item);
  gl_.DepthMask(GL_TRUE);
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_CULL_FACE);
  gl_.BindVertexArray(0);
  // A bound sampler overrides the settings of whatever texture is on its unit, so it is taken off
  // before other code draws with unit 0.
  gl_.BindSampler(0, 0);
  return stats;
}

}  // namespace render
