// The OpenGL 3.3 core functions the renderer uses, loaded from the current context.
#pragma once
#include <GL/glcorearb.h>

#include <string>

namespace render {

// Function pointers of one context; filled by LoadGl, passed by reference to whatever draws.
struct Gl {
  // Each pointer is null until LoadGl looks it up by name. A new field needs its own entry there:
  // without one it stays null and LoadGl still reports success.
  PFNGLGETSTRINGPROC GetString = nullptr;
  PFNGLGETERRORPROC GetError = nullptr;
  PFNGLVIEWPORTPROC Viewport = nullptr;
  PFNGLSCISSORPROC Scissor = nullptr;
  PFNGLCLEARCOLORPROC ClearColor = nullptr;
  PFNGLCLEARPROC Clear = nullptr;
  PFNGLENABLEPROC Enable = nullptr;
  PFNGLDISABLEPROC Disable = nullptr;
  PFNGLBLENDFUNCPROC BlendFunc = nullptr;
  // Takes separate factors for colour and alpha, for targets whose own alpha matters later;
  // BlendFunc sets both alike.
  PFNGLBLENDFUNCSEPARATEPROC BlendFuncSeparate = nullptr;
  PFNGLDEPTHFUNCPROC DepthFunc = nullptr;
  PFNGLDEPTHMASKPROC DepthMask = nullptr;
  PFNGLCULLFACEPROC CullFace = nullptr;
  PFNGLFRONTFACEPROC FrontFace = nullptr;
  // Rows are taken as 4-byte aligned by default: a one-channel image 5 pixels wide is read as 8
  // bytes a row unless the unpack alignment is set to 1.
  PFNGLPIXELSTOREIPROC PixelStorei = nullptr;
  // Rows come back bottom first, so an image file stored from the top needs them turned over.
  PFNGLREADPIXELSPROC ReadPixels = nullptr;
  // Waits until the GPU has done all earlier commands, while Flush only sends them off.
  PFNGLFINISHPROC Finish = nullptr;
  PFNGLFLUSHPROC Flush = nullptr;

  PFNGLGENTEXTURESPROC GenTextures = nullptr;
  PFNGLDELETETEXTURESPROC DeleteTextures = nullptr;
  PFNGLBINDTEXTUREPROC BindTexture = nullptr;
  // Chooses the unit that BindTexture acts on; MakeTargetTexture changes the binding of whichever
  // unit is active.
  PFNGLACTIVETEXTUREPROC ActiveTexture = nullptr;
  PFNGLTEXIMAGE2DPROC TexImage2D = nullptr;
  PFNGLTEXPARAMETERIPROC TexParameteri = nullptr;
  PFNGLTEXPARAMETERIVPROC TexParameteriv = nullptr;
  PFNGLGENERATEMIPMAPPROC GenerateMipmap = nullptr;
  PFNGLGENSAMPLERSPROC GenSamplers = nullptr;
  PFNGLDELETESAMPLERSPROC DeleteSamplers = nullptr;
  // A sampler bound to a unit overrides the filter and wrap modes of the texture there, including
  // those set by MakeTargetTexture.
  PFNGLBINDSAMPLERPROC BindSampler = nullptr;
  PFNGLSAMPLERPARAMETERIPROC SamplerParameteri = nullptr;

  // Compile and BuildProgram use this group up to DeleteProgram.
  PFNGLCREATESHADERPROC CreateShader = nullptr;
  PFNGLSHADERSOURCEPROC ShaderSource = nullptr;
  PFNGLCOMPILESHADERPROC CompileShader = nullptr;
  PFNGLGETSHADERIVPROC GetShaderiv = nullptr;
  PFNGLGETSHADERINFOLOGPROC GetShaderInfoLog = nullptr;
  PFNGLDELETESHADERPROC DeleteShader = nullptr;
  PFNGLCREATEPROGRAMPROC CreateProgram = nullptr;
  PFNGLATTACHSHADERPROC AttachShader = nullptr;
  PFNGLLINKPROGRAMPROC LinkProgram = nullptr;
  PFNGLGETPROGRAMIVPROC GetProgramiv = nullptr;
  PFNGLGETPROGRAMINFOLOGPROC GetProgramInfoLog = nullptr;
  PFNGLDELETEPROGRAMPROC DeleteProgram = nullptr;
  PFNGLUSEPROGRAMPROC UseProgram = nullptr;
  // Gives -1 for a uniform that the linked program does not use; the Uniform calls ignore that
  // location without an error.
  PFNGLGETUNIFORMLOCATIONPROC GetUniformLocation = nullptr;
  PFNGLUNIFORM1IPROC Uniform1i = nullptr;
  PFNGLUNIFORM1FPROC Uniform1f = nullptr;
  PFNGLUNIFORM2FPROC Uniform2f = nullptr;
  PFNGLUNIFORM3FPROC Uniform3f = nullptr;
  PFNGLUNIFORM4FPROC Uniform4f = nullptr;
  PFNGLUNIFORMMATRIX3FVPROC UniformMatrix3fv = nullptr;
  PFNGLUNIFORMMATRIX4FVPROC UniformMatrix4fv = nullptr;

  // A vertex array keeps the attribute setup and the index buffer binding; the core profile draws
  // nothing without one bound.
  PFNGLGENVERTEXARRAYSPROC GenVertexArrays = nullptr;
  PFNGLDELETEVERTEXARRAYSPROC DeleteVertexArrays = nullptr;
  PFNGLBINDVERTEXARRAYPROC BindVertexArray = nullptr;
  PFNGLGENBUFFERSPROC GenBuffers = nullptr;
  PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
  PFNGLBINDBUFFERPROC BindBuffer = nullptr;
  PFNGLBUFFERDATAPROC BufferData = nullptr;
  PFNGLBUFFERSUBDATAPROC BufferSubData = nullptr;
  PFNGLVERTEXATTRIBPOINTERPROC VertexAttribPointer = nullptr;
  PFNGLENABLEVERTEXATTRIBARRAYPROC EnableVertexAttribArray = nullptr;
  // With an index buffer bound, the last argument is a byte offset into it and not an address.
  PFNGLDRAWELEMENTSPROC DrawElements = nullptr;
  PFNGLMULTIDRAWELEMENTSPROC MultiDrawElements = nullptr;
  PFNGLDRAWARRAYSPROC DrawArrays = nullptr;

  PFNGLGENFRAMEBUFFERSPROC GenFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC DeleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC BindFramebuffer = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC FramebufferRenderbuffer = nullptr;
  PFNGLFRAMEBUFFERTEXTURE2DPROC FramebufferTexture2D = nullptr;
  // Ask this after attaching and before drawing: an incomplete framebuffer makes draws fail with a
  // GL error.
  PFNGLCHECKFRAMEBUFFERSTATUSPROC CheckFramebufferStatus = nullptr;
  // Copies from the read framebuffer to the draw framebuffer, which are bound separately.
  PFNGLBLITFRAMEBUFFERPROC BlitFramebuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC GenRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC DeleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC BindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC RenderbufferStorage = nullptr;
};

// Fills GL from the current context (SDL_GL_GetProcAddress); false naming the first missing function.
bool LoadGl(Gl& gl, std::string& missing);

// Compiles and links a program; 0 with an error line in the developer log on failure.
GLuint BuildProgram(const Gl& gl, const char* name, const char* vertexSource, const char* fragmentSource);

// A WIDTH x HEIGHT RGBA texture with no pixels yet, one level, clamped, sampled with FILTER:
// the colour buffer of an off-screen target.
GLuint MakeTargetTexture(const Gl& gl, int width, int height, GLint filter);

}  // namespace render
