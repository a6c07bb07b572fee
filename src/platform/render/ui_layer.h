// The UI is drawn into a window-sized layer that is kept from frame to frame and laid over the
// scene: only the tiles of the screen whose quads changed since the last frame are drawn again,
// so a HUD whose clock alone changes costs one small redraw and one pass over the tiles in use.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/gl.h"

namespace render {

// A rectangle of whole pixels, origin bottom left.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// Which tiles of the screen a frame's quads cover, and which of them look different from the
// frame before (another quad, another order, another colour or texture).
class UiTiles {
 public:
  static constexpr int kTile = 32;  // pixels
  // More changed rectangles than this are drawn again as the one rectangle around them.
  static constexpr size_t kMaxRects = 12;

  // A new frame of WIDTH x HEIGHT pixels; another size than the last frame's changes every tile.
  void Begin(int width, int height);
  // A quad whose corners lie within MIN..MAX (pixels) and whose look (places included) HASH sums up.
  void Add(engine::Vec2 min, engine::Vec2 max, uint64_t hash);
  // A quad with no see-through pixels fills MIN..MAX: the tiles wholly inside hide what is under the UI.
  void AddOpaque(engine::Vec2 min, engine::Vec2 max);
  // Ends the frame: the rectangles whose tiles changed since the last frame.
  std::vector<PixelRect> Changed();
  // The rectangles whose tiles some quad of this frame covers, and those no quad covers.
  std::vector<PixelRect> Covered() const;
  std::vector<PixelRect> Uncovered() const;
  // The covered ones some opaque quad fills wholly, and the other covered ones.
  std::vector<PixelRect> Opaque() const { return Merge(opaque_); }
  std::vector<PixelRect> SeeThrough() const;
  // Every tile counts as changed next frame (the layer's pixels were lost).
  void Invalidate() { last_.clear(); }

 private:
  std::vector<PixelRect> Merge(const std::vector<uint8_t>& marked) const;
  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  std::vector<uint64_t> hashes_, last_;
  std::vector<uint8_t> covered_, opaque_;
};

// The layer's pixels (premultiplied alpha) in an off-screen texture, and the pass that lays the
// covered parts of it over the window.
class UiLayer {
 public:
  explicit UiLayer(const Gl& gl);
  ~UiLayer();
  UiLayer(const UiLayer&) = delete;
  UiLayer& operator=(const UiLayer&) = delete;

  // Draws into the layer from now on, made WIDTH x HEIGHT (kept while the size holds); FRESH
  // tells that its pixels are new (nothing drawn yet). False when the driver cannot make one
  // (logged once): the UI is then drawn straight into the window.
  bool Bind(int width, int height, bool& fresh);
  // Draws into the window again and lays the layer's COVERED rectangles over it.
  void Composite(const std::vector<PixelRect>& covered);
  // The same over SCENE (a texture: the scene drawn off-screen), stretched onto the window: the
  // scene wherever the layer is not opaque, the layer alone over the opaque tiles and blended over
  // the scene on the see-through ones.
  void Composite(GLuint scene, const UiTiles& tiles);

 private:
  void Free();
  void BeginComposite(GLuint scene);
  void DrawRects(GLuint program, const std::vector<PixelRect>& rects);
  void EndComposite(GLuint scene);
  const Gl& gl_;
  GLuint program_ = 0, sceneProgram_ = 0;
  GLuint vao_ = 0, vbo_ = 0, texture_ = 0, framebuffer_ = 0;
  std::vector<float> corners_;
  int width_ = 0, height_ = 0;
  bool failed_ = false;
};

}  // namespace render
