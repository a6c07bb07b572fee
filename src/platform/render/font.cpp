/*
 * Loads a TrueType font and turns it into glyph atlases, one per pixel size, built on first
 * request and then kept. Load must succeed before Atlas can give glyphs; each atlas holds a
 * coverage page, line metrics and a table from character to quad, texture coordinates and advance.
 * Advances adds kerning on top of that table for text layout. FindFont picks the file to load.
 */
#include "platform/render/font.h"

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/engine/log.h"

namespace render {

struct Font::Info {
  stbtt_fontinfo font;
};

namespace {

// Latin-1, typographic punctuation, arrows and the triangles used as play and back icons.
constexpr std::pair<char32_t, char32_t> kRanges[] = {
    {0x20, 0x7E}, {0xA0, 0xFF}, {0x2010, 0x2027}, {0x20AC, 0x20AC}, {0x2190, 0x2195}, {0x25B2, 0x25C0}, {0xFFFD, 0xFFFD},
};

}  // namespace

// Characters without a glyph come out as '?'; null is left only for an atlas that lacks that too,
// such as one built with no font loaded.
const Glyph* GlyphAtlas::Find(char32_t c) const {
  auto it = glyphs.find(c);
  if (it != glyphs.end()) return &it->second;
  it = glyphs.find(U'?');
  return it == glyphs.end() ? nullptr : &it->second;
}

Font::Font() = default;
Font::~Font() = default;

bool Font::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    engine::Log::Error("render: cannot read font " + file.string());
    return false;
  }
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  auto info = std::make_unique<Info>();
  int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&info->font, data_.data(), offset)) {
    engine::Log::Error("render: " + file.string() + " is not a TrueType font");
    data_.clear();
    return false;
  }
  info_ = std::move(info);
  // Atlases of the previous font are destroyed here, so references from Atlas and functions from
  // Advances must not be used past a successful Load.
  atlases_.clear();
  return true;
}

const GlyphAtlas& Font::Atlas(int pixelSize) {
  pixelSize = std::clamp(pixelSize, 4, 256);
  // Each slot owns its atlas on the heap, so a returned reference stays good while other sizes are
  // added. Sizes are clamped first: 300 and 256 share one atlas.
  auto& slot = atlases_[pixelSize];
  if (slot) return *slot;
  slot = std::make_unique<GlyphAtlas>();
  GlyphAtlas& atlas = *slot;
  atlas.pixelSize = pixelSize;
  atlas.generation = ++generation_;
  if (!info_) return atlas;

  const stbtt_fontinfo& font = info_->font;
  float scale = stbtt_ScaleForPixelHeight(&font, float(pixelSize));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  // stb gives the descent as a negative number below the baseline; it is stored as a positive
  // distance.
  atlas.metrics = {float(ascent) * scale, float(-descent) * scale, float(ascent - descent + gap) * scale};

  int count = 0;
  for (auto [lo, hi] : kRanges) count += int(hi - lo) + 1;
  unsigned oversample = pixelSize < 36 ? 2 : 1;  // sharper small text
  float cell = float(pixelSize) * 1.25f + 2;
  // Estimates the page from one padded cell per character. At 20 px, 238 characters of 27 by 27,
  // doubled for oversampling, need about 399,000 pixels with the 15% slack, so side stops at 1024.
  float area = float(count) * cell * cell * float(oversample);
  int side = 64;
  while (float(side) * float(side) < area * 1.15f && side < 4096) side *= 2;
  atlas.width = side;
  atlas.height = side;

  std::vector<stbtt_packedchar> packed(static_cast<size_t>(count));
  std::vector<stbtt_pack_range> ranges;
  int first = 0;
  for (auto [lo, hi] : kRanges) {
    stbtt_pack_range r{};
    r.font_size = float(pixelSize);
    r.first_unicode_codepoint_in_range = int(lo);
    r.num_chars = int(hi - lo) + 1;
    // The ranges share one array, laid end to end in kRanges order; the glyph loop below relies on
    // that order to match index to character.
    r.chardata_for_range = packed.data() + first;
    ranges.push_back(r);
    first += r.num_chars;
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Each attempt starts on a blank page of the current height, as a failed one may have drawn
    // some glyphs already.
    atlas.coverage.assign(size_t(atlas.width) * size_t(atlas.height), 0);
    stbtt_pack_context pack;
    if (!stbtt_PackBegin(&pack, atlas.coverage.data(), atlas.width, atlas.height, 0, 1, nullptr)) break;
    stbtt_PackSetOversampling(&pack, oversample, 1);
    int ok = stbtt_PackFontRanges(&pack, data_.data(), 0, ranges.data(), int(ranges.size()));
    stbtt_PackEnd(&pack);
    if (ok) break;
    atlas.height *= 2;  // glyphs that did not fit get a taller page
  }

  int index = 0;
  for (auto [lo, hi] : kRanges) {
    for (char32_t c = lo; c <= hi; ++c, ++index) {
      const stbtt_packedchar& p = packed[size_t(index)];
      // Characters the font lacks are left out so that Find falls back to '?'. The space is kept
      // regardless for its advance, and index still moves on in the loop header.
      if (stbtt_FindGlyphIndex(&font, int(c)) == 0 && c != U' ') continue;
      float x = 0, y = 0;
      stbtt_aligned_quad q;
      stbtt_GetPackedQuad(packed.data(), atlas.width, atlas.height, index, &x, &y, &q, 0);
      Glyph g;
      g.x0 = q.x0;
      g.x1 = q.x1;
      // Top and bottom swap along with the sign: stb's y from -15 to 4 becomes -4 to 15. The v
      // coordinates swap too, so v0 still belongs to the lower edge.
      g.y0 = -q.y1;  // stb's y grows downwards
      g.y1 = -q.y0;
      g.u0 = q.s0;
      g.u1 = q.s1;
      g.v0 = q.t1;
      g.v1 = q.t0;
      g.advance = p.xadvance;
      atlas.glyphs[c] = g;
    }
  }
  return atlas;
}

ui::AdvanceFn Font::Advances(const GlyphAtlas& atlas) const {
  const stbtt_fontinfo* font = info_ ? &info_->font : nullptr;
  float scale = font ? stbtt_ScaleForPixelHeight(font, float(atlas.pixelSize)) : 0;
  // The function holds the atlas by reference and a pointer into info_, so it must not outlive
  // either. A prev of 0 marks the start of a line and skips kerning, which stb gives in font units
  // and scale turns into pixels.
  return [&atlas, font, scale](char32_t prev, char32_t c) {
    const Glyph* g = atlas.Find(c);
    float advance = g ? g->advance : 0;
    if (prev && font) advance += scale * float(stbtt_GetCodepointKernAdvance(font, int(prev), int(c)));
    return advance;
  };
}

std::filesystem::path FindFont(const std::filesystem::path& assets, bool monospace) {
  const char* name = monospace ? "DejaVuSansMono.ttf" : "DejaVuSans-Bold.ttf";
  std::filesystem::path candidates[] = {
      assets / "fonts" / name,
      std::filesystem::path("/usr/share/fonts/truetype/dejavu") / name,
      std::filesystem::path("/usr/share/fonts/TTF") / name,
  };
  // The assets folder comes first, so a bundled font wins over a system one. The error_code
  // overload makes an unreadable path count as absent instead of throwing; an empty path means
  // none was found.
  for (const auto& p : candidates) {
    std::error_code ec;
    if (std::filesystem::exists(p, ec)) return p;
  }
  return {};
}

}  // namespace render
