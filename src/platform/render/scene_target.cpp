#include "platform/render/scene_target.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"

namespace render {

SceneTarget::~SceneTarget() { Free(); }

void SceneTarget::Free() {
  if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
  if (color_) gl_.DeleteRenderbuffers(1, &color_);
  if (depth_) gl_.DeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool SceneTarget::Bind(engine::Vec2 size) {
  if (failed_) return false;
  int w = std::max(int(size.x), 1), h = std::max(int(size.y), 1);
  if (!framebuffer_ || w != width_ || h != height_) {
    Free();
    gl_.GenFramebuffers(1, &framebuffer_);
    gl_.GenRenderbuffers(1, &color_);
    gl_.GenRenderbuffers(1, &depth_);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, color_);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    GLenum status = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
      engine::Log::Error("render: no off-screen target for a lower resolution (status " + std::to_string(status) +
                         "); the scene is drawn at the window's size");
      Free();
      failed_ = true;
      return false;
    }
    width_ = w;
    height_ = h;
  }
  gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

void SceneTarget::Present(engine::Vec2 window) {
  gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  gl_.BlitFramebuffer(0, 0, width_, height_, 0, 0, GLint(window.x), GLint(window.y), GL_COLOR_BUFFER_BIT, GL_LINEAR);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(0, 0, GLsizei(window.x), GLsizei(window.y));
}

}  // namespace render
