/*
 * Turns image files, the engine's runtime textures and raw pixels into GL textures and keeps them
 * for reuse. Pictures found by name share one map with those Make stores, and the destructor frees
 * them. Textures made from an engine::Texture2D sit in a second map, which holds their source
 * weakly and drops them once it is gone. Both upload paths stamp a new serial, so a changed
 * picture can be told from the one before it even when the GL name is the same.
 */
#include "platform/render/textures.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>

#include "platform/engine/log.h"

namespace render {

// OUT is written on success alone; on failure ERROR says why and OUT keeps what it had.
bool DecodeImage(const std::filesystem::path& file, Pixels& out, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no such file";
    return false;
  }
  int w = 0, h = 0, channels = 0;
  // The 4 asks for RGBA whatever the file holds, so the sizes below can count four bytes a pixel.
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = std::string("not a readable image (") + (why ? why : "unknown") + ")";
    return false;
  }
  // The largest image let through, 8192 x 8192, takes 268,435,456 bytes.
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
    stbi_image_free(data);
    error = "image of " + std::to_string(w) + "x" + std::to_string(h) + " is too large";
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  return true;
}

bool WritePng(const std::filesystem::path& file, const Pixels& pixels, std::string& error) {
  // The buffer may be longer than needed but not shorter: 2 x 3 pixels take 24 bytes.
  if (pixels.width <= 0 || pixels.height <= 0 || pixels.rgba.size() < size_t(pixels.width) * size_t(pixels.height) * 4) {
    error = "no pixels";
    return false;
  }
  if (!stbi_write_png(file.c_str(), pixels.width, pixels.height, 4, pixels.rgba.data(), pixels.width * 4)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

TextureCache::TextureCache(const Gl& gl, std::filesystem::path folder) : gl_(gl), folder_(std::move(folder)) {
  Pixels white{1, 1, {255, 255, 255, 255}};
  white_ = Upload(white, false);
  gl_.GenSamplers(1, &repeat_);
  gl_.GenSamplers(1, &clamp_);
  for (GLuint s : {repeat_, clamp_}) {
    GLint wrap = s == repeat_ ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl_.SamplerParameteri(s, GL_TEXTURE_WRAP_S, wrap);
    gl_.SamplerParameteri(s, GL_TEXTURE_WRAP_T, wrap);
    gl_.SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    gl_.SamplerParameteri(s, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
}

TextureCache::~TextureCache() {
  for (auto& [name, tex] : loaded_) Release(tex);
  for (auto& [source, runtime] : runtime_) Release(runtime.texture);
  Release(white_);
  gl_.DeleteSamplers(1, &repeat_);
  gl_.DeleteSamplers(1, &clamp_);
}

// Clearing the whole struct leaves id 0, so releasing it again, or an entry that failed to load,
// does nothing.
void TextureCache::Release(Texture& tex) {
  if (tex.id) gl_.DeleteTextures(1, &tex.id);
  tex = {};
}

namespace {
uint64_t NextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}
}  // namespace

// PIXELS must hold width x height x 4 bytes, since the flip below copies every row in full.
Texture TextureCache::Upload(const Pixels& pixels, bool mipmaps) {
  Texture tex{0, pixels.width, pixels.height, NextSerial()};
  gl_.GenTextures(1, &tex.id);
  gl_.BindTexture(GL_TEXTURE_2D, tex.id);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL's first row is the bottom one: flip while uploading so texture coordinates grow upwards.
  std::vector<uint8_t> flipped(pixels.rgba.size());
  size_t row = size_t(pixels.width) * 4;
  for (int y = 0; y < pixels.height; ++y)
    std::copy_n(pixels.rgba.data() + size_t(y) * row, row, flipped.data() + size_t(pixels.height - 1 - y) * row);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width, pixels.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  if (mipmaps) gl_.GenerateMipmap(GL_TEXTURE_2D);
  // Without mipmaps the top level must be 0: the samplers filter by mipmap, and a texture whose
  // expected levels are absent is incomplete and samples as black.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, mipmaps ? 1000 : 0);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return tex;
}

const Texture* TextureCache::Get(const std::string& name) {
  if (name.empty()) return nullptr;
  auto it = loaded_.find(name);
  if (it != loaded_.end()) return it->second.id ? &it->second : nullptr;
  // The entry is made before loading, so a name that fails stays with id 0 and later calls return
  // null without reading the disk or logging again.
  Texture& slot = loaded_[name];
  std::filesystem::path file = folder_ / (name + ".png");
  // Each pass tests the candidate set by the one before, starting with .png, and the .bmp set last
  // is tested after the loop. When none exists the path goes back to .png, which the error then
  // names.
  for (const char* ext : {".jpg", ".jpeg", ".tga", ".bmp"}) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) break;
    file = folder_ / (name + ext);
  }
  if (!std::filesystem::exists(file)) file = folder_ / (name + ".png");
  Pixels pixels;
  std::string error;
  if (!DecodeImage(file, pixels, error)) {
    engine::Log::Error("render: texture " + name + " (" + file.string() + "): " + error);
    return nullptr;
  }
  slot = Upload(pixels, true);
  return &slot;
}

void TextureCache::ReleaseUnheld() {
  for (auto it = runtime_.begin(); it != runtime_.end();) {
    if (it->second.source.expired()) {
      Release(it->second.texture);
      // erase returns the next entry, so the iterator is advanced by hand only when nothing was
      // removed.
      it = runtime_.erase(it);
    } else {
      ++it;
    }
  }
}

const Texture* TextureCache::Get(const std::shared_ptr<const engine::Texture2D>& texture) {
  if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
  // Entries are keyed by address, so dead ones go first, before a new texture at a reused address
  // could meet them.
  ReleaseUnheld();
  RuntimeTexture& slot = runtime_[texture.get()];
  // A new entry has no source and so fails the first test; a texture whose pixels changed fails
  // the second by its revision. Either way the old GL texture is deleted and another made, so
  // callers should not keep the id between calls.
  if (slot.source.lock() != texture || slot.revision != texture->revision()) {
    Release(slot.texture);
    Pixels pixels{texture->width(), texture->height(), texture->GetPixels32()};
    slot.texture = Upload(pixels, texture->mipChain());
    slot.source = texture;
    slot.revision = texture->revision();
  }
  return &slot.texture;
}

// PIXELS count when the key has no texture yet; later calls return the stored one whatever they
// pass.
const Texture& TextureCache::Make(const std::string& key, const Pixels& pixels, bool mipmaps) {
  // The prefix keeps keys apart from picture names: key "dot" is stored as "#dot", a picture "dot"
  // as "dot".
  Texture& slot = loaded_["#" + key];
  if (!slot.id) slot = Upload(pixels, mipmaps);
  return slot;
}

void TextureCache::UploadCoverage(Texture& tex, int width, int height, const uint8_t* coverage) {
  // A texture that exists keeps its GL name and gets new storage, so an atlas can grow in place.
  // TEX stays the caller's to free.
  if (!tex.id) gl_.GenTextures(1, &tex.id);
  tex.width = width;
  tex.height = height;
  tex.serial = NextSerial();
  gl_.BindTexture(GL_TEXTURE_2D, tex.id);
  // Rows are one byte a pixel and tightly packed; under GL's default alignment of 4, a row of 5
  // would be read as 8.
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Atlas rows are stored top first; glyph texture coordinates already count from the top.
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, coverage);
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};  // white, coverage as alpha
  gl_.TexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

}  // namespace render
