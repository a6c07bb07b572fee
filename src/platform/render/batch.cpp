/*
 * Interface shapes, text and images are collected as textured quads between Begin and End, then
 * drawn in the order they were added. End hashes the quads into tiles, redraws only the changed
 * parts of a layer kept from frame to frame, and composites that layer over the scene. If the
 * layer can't be bound, it draws all quads directly instead. TextPainter turns strings into quads
 * of the same batch, one per visible glyph, using one texture per font size. Coordinates are
 * pixels with y pointing up.
 */
#include "platform/render/batch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace render {
namespace {

// Maps pixels to clip space: on a 1280 wide screen, x = 640 gives 640 / 1280 * 2 - 1 = 0, the
// middle.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The texture is multiplied by the vertex colour, so a white shape takes on the quad's colour and
// its alpha scales the quad's.
const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTex, vUv); }
)";

// White shapes whose alpha is their coverage, antialiased at the edge.
Pixels Shape(int size, float (*distance)(float x, float y, float half)) {
  Pixels p{size, size, std::vector<uint8_t>(size_t(size) * size_t(size) * 4, 255)};
  float half = float(size) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Sampled at the pixel's centre, relative to the middle of the image. Distances are negative
      // inside the shape: -0.5 or less gives full alpha, 0 gives 127 and 0.5 or more gives none,
      // which makes an edge one pixel wide.
      float d = distance(float(x) + 0.5f - half, float(y) + 0.5f - half, half);
      p.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3] = uint8_t(std::clamp(0.5f - d, 0.0f, 1.0f) * 255);
    }
  return p;
}

// The radius stops one pixel short of the image's border, so the soft edge isn't cut off.
float CircleDistance(float x, float y, float half) { return std::sqrt(x * x + y * y) - (half - 1); }
float RingDistance(float x, float y, float half) {
  float r = std::sqrt(x * x + y * y);
  // This is half the band's thickness. At size 256 it is 16, so the band is centred on radius 111
  // and runs from 95 to 127.
  float width = half * 0.125f;
  return std::abs(r - (half - 1 - width)) - width;
}
// A square with corners of radius HALF/2: nine-sliced into panels of any size.
float RoundedDistance(float x, float y, float half) {
  // At size 64 the radius is 16 and the corner centres lie 15 from the middle on both axes, so the
  // outer edge is at 31. Each corner fits in its quarter of the image, which the slicing in
  // RoundedRect relies on.
  float radius = half * 0.5f;
  float qx = std::max(std::abs(x) - (half - 1 - radius), 0.0f), qy = std::max(std::abs(y) - (half - 1 - radius), 0.0f);
  return std::sqrt(qx * qx + qy * qy) - radius;
}

}  // namespace

QuadBatch::QuadBatch(const Gl& gl, TextureCache& textures) : gl_(gl), textures_(textures), layer_(gl) {
  program_ = BuildProgram(gl_, "ui", kVertex, kFragment);
  // Without a program no buffers or shapes are made; Quad, Polygon and End test program_ and do
  // nothing.
  if (!program_) return;
  screenLoc_ = gl_.GetUniformLocation(program_, "uScreen");
  gl_.GenVertexArrays(1, &vao_);
  gl_.GenBuffers(1, &vbo_);
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.EnableVertexAttribArray(0);
  gl_.EnableVertexAttribArray(1);
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, x)));
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, u)));
  gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, r)));
  gl_.BindVertexArray(0);
  // Only pointers are kept, so the cache must hold these textures in place for as long as the
  // batch uses them.
  rounded_ = &textures_.Make("rounded", Shape(64, RoundedDistance), false);
  circle_ = &textures_.Make("circle", Shape(128, CircleDistance), true);
  ring_ = &textures_.Make("ring", Shape(256, RingDistance), true);
}

QuadBatch::~QuadBatch() {
  if (vbo_) gl_.DeleteBuffers(1, &vbo_);
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
  if (program_) gl_.DeleteProgram(program_);
}

void QuadBatch::Begin(Vec2 screen) {
  screen_ = screen;
  vertices_.clear();
  quadTextures_.clear();
  quadSerials_.clear();
  quadOpaque_.clear();
}

// Six vertices and one entry in each of the other lists are added together. DrawQuads and End
// depend on this: the corners of quad q start at vertex q * 6.
void QuadBatch::Add(const V (&corners)[6], const Texture& texture, bool opaque) {
  vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
  quadTextures_.push_back(texture.id);
  quadSerials_.push_back(texture.serial);
  quadOpaque_.push_back(opaque);
}

void QuadBatch::Quad(const Rect& r, Vec4 c, const Texture* tex, Vec2 uv0, Vec2 uv1) {
  if (!program_ || c.w <= 0 || r.size.x == 0 || r.size.y == 0) return;
  Vec2 a = r.min, b = r.max();
  V v00{a.x, a.y, uv0.x, uv0.y, c.x, c.y, c.z, c.w}, v10{b.x, a.y, uv1.x, uv0.y, c.x, c.y, c.z, c.w};
  V v11{b.x, b.y, uv1.x, uv1.y, c.x, c.y, c.z, c.w}, v01{a.x, b.y, uv0.x, uv1.y, c.x, c.y, c.z, c.w};
  // A plain colour without see-through fills its whole rectangle.
  Add({v00, v10, v11, v00, v11, v01}, tex ? *tex : textures_.White(), !tex && c.w >= 1);
}

void QuadBatch::RoundedRect(const Rect& r, Vec4 color, float radius) {
  // The radius is limited to half the shorter side so that corners can't overlap. A 100x20 panel
  // asked for 12 gets 10; its middle row then has no height and Quad drops it.
  radius = std::min({radius, r.size.x * 0.5f, r.size.y * 0.5f});
  if (radius < 1) {
    Quad(r, color);
    return;
  }
  // Nine slices: corners from the texture's corners, edges and middle stretched from its centre.
  const float xs[4] = {r.min.x, r.min.x + radius, r.max().x - radius, r.max().x};
  const float ys[4] = {r.min.y, r.min.y + radius, r.max().y - radius, r.max().y};
  const float uv[4] = {0, 0.5f, 0.5f, 1};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      Quad({{xs[i], ys[j]}, {xs[i + 1] - xs[i], ys[j + 1] - ys[j]}}, color, rounded_, {uv[i], uv[j]},
           {uv[i + 1], uv[j + 1]});
}

void QuadBatch::Circle(Vec2 center, float radius, Vec4 color) {
  Quad({center - Vec2(radius), Vec2(radius * 2)}, color, circle_);
}

void QuadBatch::Ring(Vec2 center, float radius, Vec4 color) { Quad({center - Vec2(radius), Vec2(radius * 2)}, color, ring_); }

void QuadBatch::Frame(const Rect& r, Vec4 color, float w) {
  Quad({r.min, {r.size.x, w}}, color);
  Quad({{r.min.x, r.max().y - w}, {r.size.x, w}}, color);
  // The side strips leave out the corners, which the top and bottom strips already cover; a
  // see-through colour would otherwise be blended twice there. A 100x50 frame of width 2 has sides
  // 46 high.
  Quad({{r.min.x, r.min.y + w}, {w, r.size.y - 2 * w}}, color);
  Quad({{r.max().x - w, r.min.y + w}, {w, r.size.y - 2 * w}}, color);
}

// The points must go around the outline in order, since both triangles start at the first one. It
// isn't marked opaque even in a solid colour, because it needn't fill the bounding box that End
// would report.
void QuadBatch::Polygon(const Vec2 (&p)[4], Vec4 c) {
  if (!program_ || c.w <= 0) return;
  V v[4];
  for (int i = 0; i < 4; ++i) v[i] = {p[i].x, p[i].y, 0.5f, 0.5f, c.x, c.y, c.z, c.w};
  Add({v[0], v[1], v[2], v[0], v[2], v[3]}, textures_.White(), false);
}

void QuadBatch::DrawQuads(const PixelRect* clip) {
  const size_t quads = quadTextures_.size();
  auto reaches = [&](size_t q) {
    if (!clip) return true;
    const V* corners = &vertices_[q * 6];
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (size_t k = 1; k < 6; ++k) {
      x0 = std::min(x0, corners[k].x);
      x1 = std::max(x1, corners[k].x);
      y0 = std::min(y0, corners[k].y);
      y1 = std::max(y1, corners[k].y);
    }
    // Touching an edge doesn't count: with a clip from x = 100 to 150, a quad starting at 150 is
    // skipped.
    return x1 > float(clip->x) && x0 < float(clip->x + clip->width) && y1 > float(clip->y) &&
           y0 < float(clip->y + clip->height);
  };
  // One draw per run of quads on the same texture.
  for (size_t q = 0; q < quads;) {
    const GLuint texture = quadTextures_[q];
    drawn_.clear();
    // Only neighbours in the list share a draw. Gathering every quad of a texture would be fewer
    // draws but would change which quad covers which. Skipped quads still advance q, so an empty
    // run moves on to the next.
    for (; q < quads && quadTextures_[q] == texture; ++q)
      if (reaches(q)) {
        auto first = vertices_.begin() + std::ptrdiff_t(q * 6);
        drawn_.insert(drawn_.end(), first, first + 6);
      }
    if (drawn_.empty()) continue;
    gl_.BindTexture(GL_TEXTURE_2D, texture);
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(drawn_.size() * sizeof(V)), drawn_.data(), GL_STREAM_DRAW);
    gl_.DrawArrays(GL_TRIANGLES, 0, GLsizei(drawn_.size()));
  }
}

void QuadBatch::End(const SceneTarget* under) {
  if (!program_) return;
  const int width = int(std::lround(screen_.x)), height = int(std::lround(screen_.y));
  tiles_.Begin(width, height);
  for (size_t q = 0; q < quadTextures_.size(); ++q) {
    const V* corners = &vertices_[q * 6];
    Vec2 lo(corners[0].x, corners[0].y), hi = lo;
    // The look of a quad: its corners' places, texture places and colours, and its texture's pixels.
    uint64_t hash = (quadSerials_[q] + 1) * 0x9e3779b97f4a7c15ull;
    for (size_t k = 0; k < 6; ++k) {
      lo = glm::min(lo, Vec2(corners[k].x, corners[k].y));
      hi = glm::max(hi, Vec2(corners[k].x, corners[k].y));
      uint32_t words[8];
      // Eight words must cover the vertex exactly, so that each of its fields counts towards the
      // hash.
      static_assert(sizeof words == sizeof(V));
      std::memcpy(words, &corners[k], sizeof words);
      for (uint32_t w : words) hash = (hash ^ w) * 0xff51afd7ed558ccdull;
    }
    tiles_.Add(lo, hi, hash ^ (hash >> 32));
    if (quadOpaque_[q]) tiles_.AddOpaque(lo, hi);
  }
  std::vector<PixelRect> changed = tiles_.Changed();

  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_CULL_FACE);
  gl_.Enable(GL_BLEND);
  // Colour over what is there, and alpha adding up: the layer holds colours times their alpha.
  gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl_.UseProgram(program_);
  gl_.Uniform2f(screenLoc_, screen_.x, screen_.y);
  gl_.ActiveTexture(GL_TEXTURE0);
  gl_.BindSampler(0, textures_.clampSampler());
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  bool fresh = false;
  if (!layer_.Bind(width, height, fresh)) {
    if (under) {
      // The scene goes down first, then the quads over it. Presenting may change the GL state, so
      // what the quads need is bound again; the screen size is stored in the program and needs no
      // second upload.
      under->Present(screen_);
      gl_.Enable(GL_BLEND);
      gl_.UseProgram(program_);
      gl_.BindSampler(0, textures_.clampSampler());
      gl_.BindVertexArray(vao_);
      gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    DrawQuads(nullptr);
  } else {
    // A fresh layer has no earlier frame to build on, so the whole screen is redrawn whatever the
    // tiles found.
    if (fresh) {
      tiles_.Invalidate();
      changed = {PixelRect{0, 0, width, height}};
    }
    // With no change the layer is composited as it stands, without drawing a quad.
    if (!changed.empty()) {
      gl_.Enable(GL_SCISSOR_TEST);
      gl_.ClearColor(0, 0, 0, 0);
      for (const PixelRect& r : changed) {
        gl_.Scissor(r.x, r.y, r.width, r.height);
        // The scissor limits the clear to this rectangle. Without clearing, see-through quads
        // would be blended over their own earlier image and grow denser with each redraw.
        gl_.Clear(GL_COLOR_BUFFER_BIT);
        DrawQuads(&r);
      }
      gl_.Disable(GL_SCISSOR_TEST);
    }
    // A bound sampler overrides a texture's own settings, so it is removed before the layer is
    // composited.
    gl_.BindSampler(0, 0);
    if (under) layer_.Composite(under->texture(), tiles_);
    else layer_.Composite(tiles_.Covered());
  }
  gl_.Disable(GL_BLEND);
  gl_.BindVertexArray(0);
  gl_.BindSampler(0, 0);
}

// The textures go back to the cache, which must therefore outlive the painter.
TextPainter::~TextPainter() {
  for (auto& [size, tex] : uploaded_) textures_.Release(tex);
}

const Texture& TextPainter::TextureOf(const GlyphAtlas& atlas) {
  // A size seen for the first time gets an empty entry, whose id of 0 triggers the upload. Later
  // calls reuse it without looking at the atlas's pixels again.
  Texture& tex = uploaded_[atlas.pixelSize];
  if (!tex.id) textures_.UploadCoverage(tex, atlas.width, atlas.height, atlas.coverage.data());
  return tex;
}

void TextPainter::Draw(QuadBatch& batch, const std::string& text, const Rect& rect, float pixels,
                       engine::TextAnchor alignment, Vec4 color) {
  if (!font_.loaded() || text.empty() || color.w <= 0 || pixels < 1) return;
  const GlyphAtlas& atlas = font_.Atlas(int(std::lround(pixels)));
  const Texture& tex = TextureOf(atlas);
  for (const ui::PlacedGlyph& g : ui::LayoutText(ui::DecodeUtf8(text), rect, alignment, atlas.metrics, font_.Advances(atlas))) {
    const Glyph* glyph = atlas.Find(g.code);
    // Characters without a box, such as spaces, draw nothing; the positions from LayoutText
    // already allow for their width.
    if (!glyph || glyph->x1 <= glyph->x0) continue;
    // Whole pixels keep small text crisp.
    Vec2 pen(std::round(g.pen.x), std::round(g.pen.y));
    batch.Quad({pen + Vec2(glyph->x0, glyph->y0), {glyph->x1 - glyph->x0, glyph->y1 - glyph->y0}}, color, &tex,
               {glyph->u0, glyph->v0}, {glyph->u1, glyph->v1});
  }
}

float TextPainter::Measure(const std::string& text, float pixels) {
  if (!font_.loaded()) return 0;
  // Rounds the size as Draw does, so the width is measured with the same atlas the text is drawn
  // from: 14.4 uses 14 in both.
  const GlyphAtlas& atlas = font_.Atlas(int(std::lround(pixels)));
  return ui::LineWidth(ui::DecodeUtf8(text), font_.Advances(atlas));
}

}  // namespace render
