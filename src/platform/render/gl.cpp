/*
 * Fills the table of OpenGL function pointers and builds programs and target textures through it.
 * LoadGl must succeed first, with the context current, because the helpers call the pointers
 * without a null check. BuildProgram sends both sources through Compile and links the results. A
 * program or texture that is returned belongs to the caller, who deletes it.
 */
#include "platform/render/gl.h"

#include <SDL.h>

#include <cstring>
#include <vector>

#include "platform/engine/log.h"

namespace render {
namespace {

// Looks up one function per call and returns itself, so that LoadGl can write its lookups as one
// chain. Failures gather in the caller's string, which must outlive the loader.
class Loader {
 public:
  explicit Loader(std::string& missing) : missing_(missing) {}
  template <class Fn>
  Loader& operator()(Fn& fn, const char* name) {
    void* address = SDL_GL_GetProcAddress(name);
    // Copies the bytes because C++ has no portable cast between the two kinds of pointer; both
    // must have the same size. A failed lookup leaves FN null.
    std::memcpy(&fn, &address, sizeof fn);  // object to function pointer, as the loader hands it
    // Only the first failure is named, but the lookups go on, so the rest of the table is still
    // filled.
    if (!address && missing_.empty()) missing_ = name;
    return *this;
  }

 private:
  std::string& missing_;
};

}  // namespace

bool LoadGl(Gl& gl, std::string& missing) {
  // An empty string means success at the end, so text left from an earlier call would look like a
  // failure.
  missing.clear();
  Loader load(missing);
  // FN takes the type of whatever field is passed, so the compiler cannot tell when a field is
  // paired with the wrong name. Keep the two alike when adding a function.
  load(gl.GetString, "glGetString")(gl.GetError, "glGetError")(gl.Viewport, "glViewport")(gl.Scissor, "glScissor")
      (gl.ClearColor, "glClearColor")(gl.Clear, "glClear")(gl.Enable, "glEnable")(gl.Disable, "glDisable")
      (gl.BlendFunc, "glBlendFunc")(gl.BlendFuncSeparate, "glBlendFuncSeparate")(gl.DepthFunc, "glDepthFunc")
      (gl.DepthMask, "glDepthMask")(gl.CullFace, "glCullFace")(gl.FrontFace, "glFrontFace")
      (gl.PixelStorei, "glPixelStorei")(gl.ReadPixels, "glReadPixels")(gl.Finish, "glFinish")(gl.Flush, "glFlush");
  load(gl.GenTextures, "glGenTextures")(gl.DeleteTextures, "glDeleteTextures")(gl.BindTexture, "glBindTexture")
      (gl.ActiveTexture, "glActiveTexture")(gl.TexImage2D, "glTexImage2D")(gl.TexParameteri, "glTexParameteri")
      (gl.TexParameteriv, "glTexParameteriv")(gl.GenerateMipmap, "glGenerateMipmap")
      (gl.GenSamplers, "glGenSamplers")(gl.DeleteSamplers, "glDeleteSamplers")(gl.BindSampler, "glBindSampler")
      (gl.SamplerParameteri, "glSamplerParameteri");
  load(gl.CreateShader, "glCreateShader")(gl.ShaderSource, "glShaderSource")(gl.CompileShader, "glCompileShader")
      (gl.GetShaderiv, "glGetShaderiv")(gl.GetShaderInfoLog, "glGetShaderInfoLog")(gl.DeleteShader, "glDeleteShader")
      (gl.CreateProgram, "glCreateProgram")(gl.AttachShader, "glAttachShader")(gl.LinkProgram, "glLinkProgram")
      (gl.GetProgramiv, "glGetProgramiv")(gl.GetProgramInfoLog, "glGetProgramInfoLog")
      (gl.DeleteProgram, "glDeleteProgram")(gl.UseProgram, "glUseProgram")
      (gl.GetUniformLocation, "glGetUniformLocation")(gl.Uniform1i, "glUniform1i")(gl.Uniform1f, "glUniform1f")
      (gl.Uniform2f, "glUniform2f")(gl.Uniform3f, "glUniform3f")(gl.Uniform4f, "glUniform4f")
      (gl.UniformMatrix3fv, "glUniformMatrix3fv")(gl.UniformMatrix4fv, "glUniformMatrix4fv");
  load(gl.GenVertexArrays, "glGenVertexArrays")(gl.DeleteVertexArrays, "glDeleteVertexArrays")
      (gl.BindVertexArray, "glBindVertexArray")(gl.GenBuffers, "glGenBuffers")(gl.DeleteBuffers, "glDeleteBuffers")
      (gl.BindBuffer, "glBindBuffer")(gl.BufferData, "glBufferData")(gl.BufferSubData, "glBufferSubData")
      (gl.VertexAttribPointer, "glVertexAttribPointer")(gl.EnableVertexAttribArray, "glEnableVertexAttribArray")
      (gl.DrawElements, "glDrawElements")
      (gl.MultiDrawElements, "glMultiDrawElements")(gl.DrawArrays, "glDrawArrays");
  load(gl.GenFramebuffers, "glGenFramebuffers")(gl.DeleteFramebuffers, "glDeleteFramebuffers")
      (gl.BindFramebuffer, "glBindFramebuffer")(gl.FramebufferRenderbuffer, "glFramebufferRenderbuffer")
      (gl.FramebufferTexture2D, "glFramebufferTexture2D")
      (gl.CheckFramebufferStatus, "glCheckFramebufferStatus")(gl.BlitFramebuffer, "glBlitFramebuffer")
      (gl.GenRenderbuffers, "glGenRenderbuffers")(gl.DeleteRenderbuffers, "glDeleteRenderbuffers")
      (gl.BindRenderbuffer, "glBindRenderbuffer")(gl.RenderbufferStorage, "glRenderbufferStorage");
  // After false the table may hold null pointers and must not be drawn with.
  return missing.empty();
}

namespace {

// Returns a shader the caller must delete, or 0 after logging the compiler's message and deleting
// the failed shader.
GLuint Compile(const Gl& gl, const char* name, GLenum kind, const char* source) {
  GLuint shader = gl.CreateShader(kind);
  // The null length array tells GL that SOURCE ends in a zero byte.
  gl.ShaderSource(shader, 1, &source, nullptr);
  gl.CompileShader(shader);
  GLint ok = 0;
  gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so that the log line below gets a terminated string even when the
    // driver has no message.
    std::vector<char> text(size_t(length > 0 ? length : 1), '\0');
    gl.GetShaderInfoLog(shader, GLsizei(text.size()), nullptr, text.data());
    engine::Log::Error(std::string("render: shader ") + name + " does not compile: " + text.data());
    gl.DeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

// Works on the active texture unit and leaves its 2D binding at 0, so a caller has to bind again
// what it needs there.
GLuint MakeTargetTexture(const Gl& gl, int width, int height, GLint filter) {
  GLuint texture = 0;
  gl.GenTextures(1, &texture);
  gl.BindTexture(GL_TEXTURE_2D, texture);
  // Unsized, so the driver keeps the pixels in the order given (BGRA): the order a software
  // rasteriser's fast path for plain copies reads and writes.
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  // Only level 0 exists; without this limit a mipmapping FILTER would find the texture incomplete.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  // Keeps filtering at the border from mixing in pixels of the opposite edge.
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.BindTexture(GL_TEXTURE_2D, 0);
  return texture;
}

GLuint BuildProgram(const Gl& gl, const char* name, const char* vertexSource, const char* fragmentSource) {
  // Both stages are compiled before either is checked, so one run logs the errors of both.
  GLuint vs = Compile(gl, name, GL_VERTEX_SHADER, vertexSource);
  GLuint fs = Compile(gl, name, GL_FRAGMENT_SHADER, fragmentSource);
  if (!vs || !fs) {
    // One stage may have compiled while the other failed; the good one is freed here.
    if (vs) gl.DeleteShader(vs);
    if (fs) gl.DeleteShader(fs);
    return 0;
  }
  GLuint program = gl.CreateProgram();
  gl.AttachShader(program, vs);
  gl.AttachShader(program, fs);
  gl.LinkProgram(program);
  // An attached shader is only marked for deletion and goes with the program, so this serves the
  // linked and the failed case alike.
  gl.DeleteShader(vs);
  gl.DeleteShader(fs);
  GLint ok = 0;
  gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    // A longer message is cut by GL to 1023 characters and its terminator.
    char text[1024] = {};
    gl.GetProgramInfoLog(program, sizeof text, nullptr, text);
    engine::Log::Error(std::string("render: shader ") + name + " does not link: " + text);
    gl.DeleteProgram(program);
    return 0;
  }
  return program;
}

}  // namespace render
