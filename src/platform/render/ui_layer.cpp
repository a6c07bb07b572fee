/*
 * Keeps the UI in an off-screen texture, works out which parts of it look different from the last
 * frame, and lays it over the window. UiTiles goes through Begin, then Add and AddOpaque for the
 * quads, then Changed, which compares the tile hashes with those saved the frame before; its
 * coverage lists describe the quads added since Begin. UiLayer owns the texture: Bind sends
 * drawing into it, and either Composite returns to the window and draws tile rectangles from it. A
 * Composite needs an earlier successful Bind, whose size it uses.
 */
#include "platform/render/ui_layer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"

namespace render {
namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vUv = aPos / uScreen;
  gl_Position = vec4(vUv * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The layer and the window have the same pixels: one texel each, nearest (no filtering). A plain
// sample, which the software rasteriser has a fast path for.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uLayer;
out vec4 fragColor;
void main() { fragColor = texture(uLayer, vUv); }
)";

// The scene, stretched (linear) where it is drawn at a lower resolution. Its alpha is 1 everywhere
// (see-through meshes keep what is there), so a plain sample.
const char* kSceneFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = texture(uScene, vUv); }
)";

// The hash a tile starts each frame with, so a tile without quads compares equal from one frame to
// the next.
constexpr uint64_t kEmptyTile = 0x9e3779b97f4a7c15ull;

}  // namespace

void UiTiles::Begin(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // The tile count alone would not show a new size: 64x32 and 32x64 both make two tiles. An empty
  // last_ makes Changed report them all.
  if (width != width_ || height != height_) last_.clear();
  width_ = width;
  height_ = height;
  // Rounded up: 100 pixels make 4 columns, the last one 4 pixels wide.
  columns_ = (width + kTile - 1) / kTile;
  rows_ = (height + kTile - 1) / kTile;
  hashes_.assign(size_t(columns_) * size_t(rows_), kEmptyTile);
  covered_.assign(hashes_.size(), 0);
  opaque_.assign(hashes_.size(), 0);
}

// Rounds inwards, with c1 and r1 exclusive: a quad from 10 to 100 fills tiles 1 and 2 (pixels 32
// to 96), not 0 or 3. It does not mark the tiles covered, so the same quad has to go through Add
// as well; otherwise its tiles would be in both Opaque and Uncovered.
void UiTiles::AddOpaque(engine::Vec2 min, engine::Vec2 max) {
  int c0 = std::max(int(std::ceil(min.x)) + kTile - 1, 0) / kTile, c1 = std::min(int(std::floor(max.x)) / kTile, columns_);
  int r0 = std::max(int(std::ceil(min.y)) + kTile - 1, 0) / kTile, r1 = std::min(int(std::floor(max.y)) / kTile, rows_);
  // The last column and row end at the screen's edge, not a tile's.
  if (max.x >= float(width_)) c1 = columns_;
  if (max.y >= float(height_)) r1 = rows_;
  for (int r = r0; r < r1; ++r)
    for (int c = c0; c < c1; ++c) opaque_[size_t(r) * size_t(columns_) + size_t(c)] = 1;
}

// Rounds outwards, with c1 and r1 inclusive: a quad from 10 to 100 marks tiles 0 to 3, and one
// ending exactly at 64 stops at tile 1. The test for being on screen is written as a negation, so
// a NaN corner drops the quad.
void UiTiles::Add(engine::Vec2 min, engine::Vec2 max, uint64_t hash) {
  // Pixels whose centres the quad can reach; a quad touching a tile at all marks it.
  if (!(max.x > 0 && max.y > 0 && min.x < float(width_) && min.y < float(height_))) return;
  int c0 = std::max(int(std::floor(min.x)), 0) / kTile, c1 = std::min((int(std::ceil(max.x)) - 1) / kTile, columns_ - 1);
  int r0 = std::max(int(std::floor(min.y)), 0) / kTile, r1 = std::min((int(std::ceil(max.y)) - 1) / kTile, rows_ - 1);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      size_t t = size_t(r) * size_t(columns_) + size_t(c);
      hashes_[t] = (hashes_[t] ^ hash) * 0x100000001b3ull + (hashes_[t] >> 29);  // the order counts
      covered_[t] = 1;
    }
}

std::vector<PixelRect> UiTiles::Changed() {
  std::vector<uint8_t> changed(hashes_.size(), 1);
  if (last_.size() == hashes_.size())
    for (size_t t = 0; t < hashes_.size(); ++t) changed[t] = hashes_[t] != last_[t];
  // Saved on the spot, so a second call in the same frame would report nothing.
  last_ = hashes_;
  std::vector<PixelRect> rects = Merge(changed);
  if (rects.size() > kMaxRects) {
    PixelRect around = rects.front();
    for (const PixelRect& r : rects) {
      // The far edges are taken before x and y move, since width and height still count from the
      // old corner.
      int x1 = std::max(around.x + around.width, r.x + r.width), y1 = std::max(around.y + around.height, r.y + r.height);
      around.x = std::min(around.x, r.x);
      around.y = std::min(around.y, r.y);
      around.width = x1 - around.x;
      around.height = y1 - around.y;
    }
    rects = {around};
  }
  return rects;
}

std::vector<PixelRect> UiTiles::Covered() const { return Merge(covered_); }

std::vector<PixelRect> UiTiles::SeeThrough() const {
  std::vector<uint8_t> marked(covered_.size());
  for (size_t t = 0; t < covered_.size(); ++t) marked[t] = covered_[t] && !opaque_[t];
  return Merge(marked);
}

std::vector<PixelRect> UiTiles::Uncovered() const {
  std::vector<uint8_t> open(covered_.size());
  for (size_t t = 0; t < covered_.size(); ++t) open[t] = !covered_[t];
  return Merge(open);
}

// Runs of marked tiles along each row, joined with the same run of the row below.
std::vector<PixelRect> UiTiles::Merge(const std::vector<uint8_t>& marked) const {
  // Bounds in tiles; c1 and r1 are exclusive.
  struct Run {
    int c0, c1, r0, r1;
  };
  // The runs in open reach down to the row just handled and may still grow; those in done are
  // finished.
  std::vector<Run> done, open;
  for (int r = 0; r < rows_; ++r) {
    std::vector<Run> next;
    for (int c = 0; c < columns_;) {
      if (!marked[size_t(r) * size_t(columns_) + size_t(c)]) {
        ++c;
        continue;
      }
      int c0 = c;
      while (c < columns_ && marked[size_t(r) * size_t(columns_) + size_t(c)]) ++c;
      // Both ends must match: columns 2 to 5 in two rows become one rectangle, but 2 to 5 followed
      // by 2 to 6 stay two. Every marked tile lands in exactly one rectangle, which blending
      // relies on, as an overlap would lay the layer down twice.
      auto same = std::find_if(open.begin(), open.end(), [&](const Run& o) { return o.c0 == c0 && o.c1 == c; });
      if (same != open.end()) {
        next.push_back({c0, c, same->r0, r + 1});
        open.erase(same);
      } else {
        next.push_back({c0, c, r, r + 1});
      }
    }
    // What is left in open found no equal run in this row and ends here.
    done.insert(done.end(), open.begin(), open.end());
    open = std::move(next);
  }
  done.insert(done.end(), open.begin(), open.end());
  std::vector<PixelRect> rects;
  rects.reserve(done.size());
  for (const Run& run : done) {
    int x = run.c0 * kTile, y = run.r0 * kTile;
    // Cut at the screen's edge: with a width of 100, the tile starting at 96 gives 4 pixels.
    rects.push_back({x, y, std::min(run.c1 * kTile, width_) - x, std::min(run.r1 * kTile, height_) - y});
  }
  return rects;
}

UiLayer::UiLayer(const Gl& gl) : gl_(gl) {
  program_ = BuildProgram(gl_, "ui layer", kVertex, kFragment);
  sceneProgram_ = BuildProgram(gl_, "scene under the ui layer", kVertex, kSceneFragment);
  // Without both programs no buffers are made, and Bind answers false from then on.
  if (!program_ || !sceneProgram_) return;
  // Each program has one of the two samplers; the other's location is -1, which glUniform1i
  // ignores.
  for (GLuint program : {program_, sceneProgram_}) {
    gl_.UseProgram(program);
    gl_.Uniform1i(gl_.GetUniformLocation(program, "uLayer"), 0);
    gl_.Uniform1i(gl_.GetUniformLocation(program, "uScene"), 1);
  }
  gl_.UseProgram(0);
  gl_.GenVertexArrays(1, &vao_);
  gl_.GenBuffers(1, &vbo_);
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  gl_.BindVertexArray(0);
}

UiLayer::~UiLayer() {
  Free();
  if (vbo_) gl_.DeleteBuffers(1, &vbo_);
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
  for (GLuint program : {program_, sceneProgram_})
    if (program) gl_.DeleteProgram(program);
}

// Zeroed names and size make the next Bind build a new layer, and let Free run again without harm.
void UiLayer::Free() {
  if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
  if (texture_) gl_.DeleteTextures(1, &texture_);
  framebuffer_ = texture_ = 0;
  width_ = height_ = 0;
}

bool UiLayer::Bind(int width, int height, bool& fresh) {
  fresh = false;
  if (failed_ || !program_ || !sceneProgram_) return false;
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!framebuffer_ || width != width_ || height != height_) {
    Free();
    texture_ = MakeTargetTexture(gl_, width, height, GL_NEAREST);
    gl_.GenFramebuffers(1, &framebuffer_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    GLenum status = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
      engine::Log::Error("render: no off-screen layer for the UI (status " + std::to_string(status) +
                         "); it is drawn straight into the window");
      Free();
      // Stops later frames from trying, and logging, again.
      failed_ = true;
      return false;
    }
    width_ = width;
    height_ = height;
    // Starts see-through, so parts nothing is drawn on add nothing when blended.
    gl_.ClearColor(0, 0, 0, 0);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
    fresh = true;
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl_.Viewport(0, 0, width_, height_);
  return true;
}

void UiLayer::Composite(const std::vector<PixelRect>& covered) {
  BeginComposite(0);
  gl_.Enable(GL_BLEND);
  gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the layer's colours are already multiplied by their alpha
  DrawRects(program_, covered);
  gl_.Disable(GL_BLEND);
  EndComposite(0);
}

// Uncovered, see-through and opaque tiles together make up the whole window, so what it held
// before does not show. The opaque ones skip the scene.
void UiLayer::Composite(GLuint scene, const UiTiles& tiles) {
  BeginComposite(scene);
  // Under see-through UI the scene first, then the layer blended over it: two plain passes, each
  // in the software rasteriser's fast path, cost less than one that mixes the two textures.
  std::vector<PixelRect> scenePart = tiles.Uncovered(), seeThrough = tiles.SeeThrough();
  scenePart.insert(scenePart.end(), seeThrough.begin(), seeThrough.end());
  DrawRects(sceneProgram_, scenePart);
  DrawRects(program_, tiles.Opaque());
  gl_.Enable(GL_BLEND);
  gl_.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // the layer's colours are already multiplied by their alpha
  DrawRects(program_, seeThrough);
  gl_.Disable(GL_BLEND);
  EndComposite(scene);
}

void UiLayer::BeginComposite(GLuint scene) {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(0, 0, width_, height_);
  gl_.Disable(GL_BLEND);
  gl_.ActiveTexture(GL_TEXTURE0);
  // A sampler object left on the unit would override the texture's own filter.
  gl_.BindSampler(0, 0);
  gl_.BindTexture(GL_TEXTURE_2D, texture_);
  if (scene) {
    gl_.ActiveTexture(GL_TEXTURE1);
    gl_.BindSampler(1, 0);
    gl_.BindTexture(GL_TEXTURE_2D, scene);
    gl_.ActiveTexture(GL_TEXTURE0);
  }
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
}

// Needs the vertex array and buffer bound by BeginComposite. A rectangle becomes two triangles, 6
// corners or 12 floats. The shader divides the corners by the layer's size, so uv runs from 0 to 1
// over the window and a smaller scene texture is stretched to fit.
void UiLayer::DrawRects(GLuint program, const std::vector<PixelRect>& rects) {
  if (rects.empty()) return;
  corners_.clear();
  for (const PixelRect& r : rects) {
    float x0 = float(r.x), y0 = float(r.y), x1 = float(r.x + r.width), y1 = float(r.y + r.height);
    corners_.insert(corners_.end(), {x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1});
  }
  gl_.UseProgram(program);
  gl_.Uniform2f(gl_.GetUniformLocation(program, "uScreen"), float(width_), float(height_));
  gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners_.size() * sizeof(float)), corners_.data(), GL_STREAM_DRAW);
  gl_.DrawArrays(GL_TRIANGLES, 0, GLsizei(corners_.size() / 2));
}

void UiLayer::EndComposite(GLuint scene) {
  gl_.BindVertexArray(0);
  if (scene) {
    gl_.ActiveTexture(GL_TEXTURE1);
    gl_.BindTexture(GL_TEXTURE_2D, 0);
    gl_.ActiveTexture(GL_TEXTURE0);
  }
  gl_.BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace render
