/*
 * Draws the scene into a colour texture with a depth renderbuffer, then stretches that texture
 * over the window with one shader pass. Bind makes or reuses the pair and leaves its framebuffer
 * bound for the scene's draws; Present goes back to framebuffer 0 and samples the texture. Present
 * therefore belongs after a Bind that returned true and the draws that followed it.
 */
#include "platform/render/scene_target.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"

namespace render {
namespace {

// Two triangles over the window: drawn, unlike a framebuffer blit, by the rasteriser's threads.
const char* kVertex = R"(#version 330 core
out vec2 vUv;
void main() {
  const vec2 corners[6] = vec2[6](vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 0), vec2(1, 1), vec2(0, 1));
  vec2 p = corners[gl_VertexID];
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() { fragColor = vec4(texture(uScene, vUv).rgb, 1.0); }
)";

}  // namespace

SceneTarget::SceneTarget(const Gl& gl) : gl_(gl) {
  program_ = BuildProgram(gl_, "scene upscale", kVertex, kFragment);
  // The vertex shader finds its corners from gl_VertexID, so this vertex array holds no
  // attributes, but a core profile cannot draw without one bound.
  if (program_) gl_.GenVertexArrays(1, &vao_);
}

SceneTarget::~SceneTarget() {
  Free();
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
  if (program_) gl_.DeleteProgram(program_);
}

// Zeroing the names and the size makes a second call harmless and has the next Bind build afresh.
void SceneTarget::Free() {
  if (framebuffer_) gl_.DeleteFramebuffers(1, &framebuffer_);
  if (color_) gl_.DeleteTextures(1, &color_);
  if (depth_) gl_.DeleteRenderbuffers(1, &depth_);
  framebuffer_ = color_ = depth_ = 0;
  width_ = height_ = 0;
}

bool SceneTarget::Bind(engine::Vec2 size) {
  // A failure is remembered, so the driver is not asked, nor the error logged, every frame.
  if (failed_ || !program_) return false;
  // Whole pixels, at least 1: 0.6 x 540.9 becomes 1 x 540.
  int w = std::max(int(size.x), 1), h = std::max(int(size.y), 1);
  if (!framebuffer_ || w != width_ || h != height_) {
    Free();
    color_ = MakeTargetTexture(gl_, w, h, GL_LINEAR);
    gl_.GenRenderbuffers(1, &depth_);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, depth_);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, 0);
    gl_.GenFramebuffers(1, &framebuffer_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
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

void SceneTarget::Present(engine::Vec2 window) const {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  gl_.Viewport(0, 0, GLsizei(window.x), GLsizei(window.y));
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Disable(GL_BLEND);
  gl_.Disable(GL_CULL_FACE);
  gl_.UseProgram(program_);
  gl_.ActiveTexture(GL_TEXTURE0);
  // A sampler object left on unit 0 would override the texture's own filtering.
  gl_.BindSampler(0, 0);
  gl_.BindTexture(GL_TEXTURE_2D, color_);
  gl_.BindVertexArray(vao_);
  gl_.DrawArrays(GL_TRIANGLES, 0, 6);
  gl_.BindVertexArray(0);
  gl_.BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace render
