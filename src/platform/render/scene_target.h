// An off-screen colour and depth target the 3D scene is drawn into at a lower resolution than the
// window, then stretched onto the window (linear filtering), under the UI drawn at full size.
#pragma once
#include "platform/engine/math.h"
#include "platform/render/gl.h"

namespace render {

class SceneTarget {
 public:
  explicit SceneTarget(const Gl& gl);
  ~SceneTarget();
  SceneTarget(const SceneTarget&) = delete;
  SceneTarget& operator=(const SceneTarget&) = delete;

  // Makes the target SIZE pixels (kept while the size holds) and draws into it from now on;
  // false, drawing into the window as before, when the driver cannot make one (logged once).
  bool Bind(engine::Vec2 size);
  // Stretches what was drawn over the window's WINDOW pixels and draws into the window again.
  void Present(engine::Vec2 window) const;
  // The colour texture drawn into (0 before the first Bind).
  GLuint texture() const { return color_; }

 private:
  void Free();
  const Gl& gl_;
  GLuint program_ = 0, vao_ = 0, framebuffer_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
  bool failed_ = false;
};

}  // namespace render
