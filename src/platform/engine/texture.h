// Textures made at run time (downloaded icons) and the image decoder that fills them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFormat { RGBA32 };

// RGBA8 pixels, the first row at the top. The renderer uploads a texture again when its
// revision changes (each Apply).
class Texture2D {
 public:
  static constexpr int kMaxImageSide = 4096;  // larger images are refused before decoding

  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }
  uint64_t revision() const { return revision_; }

  // Decodes PNG (or another format stb_image reads) into this texture, sized to the image.
  // False with ERROR saying why; the texture is unchanged then.
  bool LoadImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
  const std::vector<uint8_t>& GetPixels32() const { return pixels_; }
  // False when PIXELS does not hold width × height × 4 bytes.
  bool SetPixels32(std::vector<uint8_t> pixels);
  void Apply() { ++revision_; }

 private:
  int width_, height_;
  TextureFormat format_;
  bool mipChain_;
  std::vector<uint8_t> pixels_;
  uint64_t revision_ = 1;
};

}  // namespace engine
