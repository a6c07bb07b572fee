// Screen-space quads in pixels (origin bottom left): plain colour, sprites, glyphs, rounded panels.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/render/font.h"
#include "platform/render/textures.h"
#include "platform/render/scene_target.h"
#include "platform/render/ui_layer.h"
#include "platform/ui/layout.h"

namespace render {

using engine::Vec2;
using engine::Vec4;
using ui::Rect;  // drawing places everything in the layout's screen rectangles

// What is drawn between Begin and End is kept in a layer (ui_layer.h) and drawn again only where
// it changed since the last frame; End lays it over the window.
class QuadBatch {
 public:
  QuadBatch(const Gl& gl, TextureCache& textures);
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;
  bool ok() const { return program_ != 0; }

  void Begin(Vec2 screen);
  // TEX null: plain colour. UV0 is the bottom-left corner of the rectangle, UV1 the top right.
  void Quad(const Rect& r, Vec4 color, const Texture* tex = nullptr, Vec2 uv0 = {0, 0}, Vec2 uv1 = {1, 1});
  // A panel with round corners of RADIUS pixels.
  void RoundedRect(const Rect& r, Vec4 color, float radius);
  void Circle(Vec2 center, float radius, Vec4 color);
  void Ring(Vec2 center, float radius, Vec4 color);  // a ring with a quarter of the radius as its width
  void Frame(const Rect& r, Vec4 color, float width);
  // A plain quad with corners P0..P3 in order round it (for turned shapes such as wheel spokes).
  void Polygon(const Vec2 (&p)[4], Vec4 color);
  // Draws what changed into the layer and lays it over the window. UNDER: the scene drawn into an
  // off-screen target, not yet in the window; stretched under the UI in the same pass.
  void End(const SceneTarget* under = nullptr);
  TextureCache& textures() { return textures_; }

 private:
  struct V {
    float x, y, u, v, r, g, b, a;
  };
  void Add(const V (&corners)[6], const Texture& texture, bool opaque);
  // Draws the quads that reach into CLIP (all of them when null).
  void DrawQuads(const PixelRect* clip);
  const Gl& gl_;
  TextureCache& textures_;
  GLuint program_ = 0, vao_ = 0, vbo_ = 0;
  GLint screenLoc_ = -1;
  Vec2 screen_{1, 1};
  std::vector<V> vertices_, drawn_;  // six a quad; the part of them one draw takes
  std::vector<GLuint> quadTextures_;
  std::vector<uint64_t> quadSerials_;  // Texture::serial
  std::vector<bool> quadOpaque_;
  UiTiles tiles_;
  UiLayer layer_;
  const Texture* rounded_ = nullptr;
  const Texture* circle_ = nullptr;
  const Texture* ring_ = nullptr;
};

// Draws text with a font, keeping one GL texture per glyph atlas.
class TextPainter {
 public:
  TextPainter(TextureCache& textures, Font& font) : textures_(textures), font_(font) {}
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  // TEXT (UTF-8) wrapped in RECT, PIXELS high per line.
  void Draw(QuadBatch& batch, const std::string& text, const Rect& rect, float pixels, engine::TextAnchor alignment,
            Vec4 color);
  // Width of one line of TEXT at PIXELS.
  float Measure(const std::string& text, float pixels);
  Font& font() { return font_; }

 private:
  const Texture& TextureOf(const GlyphAtlas& atlas);
  TextureCache& textures_;
  Font& font_;
  std::map<int, Texture> uploaded_;
};

}  // namespace render
