// Run-time textures and the image decoder that fills them.
#include "platform/engine/texture.h"

#include <stb_image.h>

#include <algorithm>
#include <climits>

namespace engine {

// Negative sides become 0. The sizes rely on width_ and height_ being declared before pixels_, and
// are multiplied as size_t; 2 by 3 gives 24 zero bytes.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), format_(format), mipChain_(mipChain),
      pixels_(size_t(width_) * size_t(height_) * 4, 0) {}

// Members are assigned only after the decode has succeeded, which is what keeps the old picture on
// any failure.
bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes, std::string* error) {
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (bytes.empty()) return fail("no image data");
  // stb_image takes the length as an int, so a longer buffer could not be described to it.
  if (bytes.size() > size_t(INT_MAX)) return fail("image data too large");
  int w = 0, h = 0, channels = 0;
  const int len = int(bytes.size());
  // The header first: a small file may declare a huge image (a decompression bomb).
  if (!stbi_info_from_memory(bytes.data(), len, &w, &h, &channels)) {
    const char* why = stbi_failure_reason();
    return fail(std::string("not an image: ") + (why ? why : "unknown format"));
  }
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)
    return fail("image of " + std::to_string(w) + "x" + std::to_string(h) + " is larger than " +
                std::to_string(kMaxImageSide) + "x" + std::to_string(kMaxImageSide));
  // The final 4 asks for four channels whatever the file holds, so the copy below can count on w *
  // h * 4 bytes; channels still reports the file's own number.
  unsigned char* data = stbi_load_from_memory(bytes.data(), len, &w, &h, &channels, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    return fail(std::string("cannot decode image: ") + (why ? why : "unknown"));
  }
  width_ = w;
  height_ = h;
  pixels_.assign(data, data + size_t(w) * size_t(h) * 4);
  stbi_image_free(data);
  // A decoded image counts as a new revision at once, without Apply; SetPixels32 leaves the
  // revision alone.
  ++revision_;
  return true;
}

bool Texture2D::SetPixels32(std::vector<uint8_t> pixels) {
  if (pixels.size() != size_t(width_) * size_t(height_) * 4) return false;
  pixels_ = std::move(pixels);
  return true;
}

}  // namespace engine
