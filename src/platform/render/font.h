// A TrueType font rasterised into glyph atlases, one per pixel size (stb_truetype).
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/text_layout.h"

namespace render {

struct Glyph {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad around the pen, pixels, y up
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // in the atlas
  float advance = 0;
};

// The glyphs of one pixel size in a one-channel coverage bitmap.
struct GlyphAtlas {
  int pixelSize = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;
  std::unordered_map<char32_t, Glyph> glyphs;
  ui::FontMetrics metrics;
  uint64_t generation = 0;  // tells a texture cache that the bitmap is new
  const Glyph* Find(char32_t c) const;
};

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // False with an error line in the developer log when the file is missing or no font.
  bool Load(const std::filesystem::path& file);
  bool loaded() const { return info_ != nullptr; }

  // The atlas of PIXELSIZE (clamped to 4..256), made on first use.
  const GlyphAtlas& Atlas(int pixelSize);
  ui::AdvanceFn Advances(const GlyphAtlas& atlas) const;

 private:
  struct Info;
  std::vector<unsigned char> data_;
  std::unique_ptr<Info> info_;
  std::map<int, std::unique_ptr<GlyphAtlas>> atlases_;
  uint64_t generation_ = 0;
};

// The first of the usual places of the UI font (fonts-dejavu-core), or empty.
std::filesystem::path FindFont(const std::filesystem::path& assets, bool monospace);

}  // namespace render
