// Images from assets/textures (PNG and the other formats stb_image reads) as GL textures.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/texture.h"
#include "platform/render/gl.h"

namespace render {

// Decoded RGBA8 pixels, the first row at the top.
struct Pixels {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};

// False with ERROR saying why (missing, not an image, too large).
bool DecodeImage(const std::filesystem::path& file, Pixels& out, std::string& error);
// Writes RGBA8 rows (the first at the top) as a PNG; false with ERROR on failure.
bool WritePng(const std::filesystem::path& file, const Pixels& pixels, std::string& error);

struct Texture {
  GLuint id = 0;
  int width = 0, height = 0;
  // New with every upload of pixels: GL hands a deleted texture's name to the next one made, so
  // the name alone cannot tell what a kept picture of the UI was drawn from.
  uint64_t serial = 0;
};

class TextureCache {
 public:
  TextureCache(const Gl& gl, std::filesystem::path folder);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // NAME under the folder (NAME.png, else any extension stb reads); nullptr when it cannot be
  // had, with one error line per name in the developer log.
  const Texture* Get(const std::string& name);
  // A texture made at run time (a downloaded icon): uploaded on first use and again after each
  // Apply; released once nothing holds it any more.
  const Texture* Get(const std::shared_ptr<const engine::Texture2D>& texture);
  const Texture& White() const { return white_; }
  // A texture made here (procedural sprites); owned by the cache.
  const Texture& Make(const std::string& key, const Pixels& pixels, bool mipmaps);
  // Uploads one-channel coverage (glyph atlases) into TEX, creating it when TEX.id is 0.
  void UploadCoverage(Texture& tex, int width, int height, const uint8_t* coverage);
  void Release(Texture& tex);

  // Samplers: world textures repeat, UI sprites stop at their edges.
  GLuint repeatSampler() const { return repeat_; }
  GLuint clampSampler() const { return clamp_; }

 private:
  Texture Upload(const Pixels& pixels, bool mipmaps);
  const Gl& gl_;
  std::filesystem::path folder_;
  struct RuntimeTexture {
    std::weak_ptr<const engine::Texture2D> source;
    uint64_t revision = 0;
    Texture texture;
  };
  void ReleaseUnheld();
  std::map<std::string, Texture> loaded_;  // id 0: could not be had
  std::map<const engine::Texture2D*, RuntimeTexture> runtime_;
  Texture white_;
  GLuint repeat_ = 0, clamp_ = 0;
};

}  // namespace render
