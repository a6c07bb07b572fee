/*
 * Locates, reads and writes the promotion cache in the data folder and turns its icons into
 * sprites. GetSprite builds a path from the position, LoadPNG decodes that file and
 * SpriteFromTex2d copies the pixels into a sprite; a missing or undecodable icon ends as an empty
 * sprite. The Files parameter supplies the names and log prefix, so the handlers share this code
 * but not their files.
 */
#include "game/promo/PromoUtils.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "game/promo/NativeAdsUtils.h"
#include "game/promo/SelfCrossPromoUtils.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace Corvane::SelfCrossPromo {

std::filesystem::path DataFolder() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->app.dataPath() : std::filesystem::path();
}

std::optional<std::string> ReadCacheFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. An empty file gives an empty string, not none.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

bool WriteCacheFile(const std::filesystem::path& file, const std::string& contents, std::string& error) {
  std::filesystem::path temp = file;
  temp += ".part";
  {
    // This block ends before the rename so that the stream is closed by then; some platforms
    // refuse to rename an open file.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), std::streamsize(contents.size()));
    out.flush();
    // The flush comes first, so that a failure to write buffered data already shows in the
    // stream's state here.
    if (!out) {
      error = "cannot write " + temp.string();
      out.close();
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    error = "cannot replace " + file.string() + ": " + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

template <const CacheFiles& Files>
std::string PromoUtils<Files>::GetSettingsFilePath() {
  return (DataFolder() / Files.descriptorFile).string();
}

template <const CacheFiles& Files>
bool PromoUtils<Files>::ConfigFileExists() {
  std::error_code ec;
  return std::filesystem::is_regular_file(GetSettingsFilePath(), ec);
}

template <const CacheFiles& Files>
std::string PromoUtils<Files>::GetImagePath(int position) {
  return (DataFolder() / (std::string(Files.iconStem) + std::to_string(position) + ".png")).string();
}

template <const CacheFiles& Files>
std::shared_ptr<engine::Texture2D> PromoUtils<Files>::LoadPNG(const std::string& path) {
  std::error_code ec;
  // A missing icon returns quietly; only a file that exists but cannot be read or decoded is
  // logged.
  if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
  std::optional<std::string> bytes = ReadCacheFile(path);
  // This text stands when the read fails, since LoadImage is then not called to replace it.
  std::string why = "cannot read the file";
  auto texture = std::make_shared<engine::Texture2D>(2, 2);
  if (bytes && texture->LoadImage(std::vector<uint8_t>(bytes->begin(), bytes->end()), &why)) return texture;
  engine::Log::Error(std::string(Files.logPrefix) + "cannot decode " + path + ": " + why);
  return nullptr;
}

template <const CacheFiles& Files>
engine::Sprite PromoUtils<Files>::SpriteFromTex2d(const engine::Texture2D& source) {
  auto copy = std::make_shared<engine::Texture2D>(source.width(), source.height(), source.format(), false);
  copy->SetPixels32(source.GetPixels32());
  copy->Apply();
  return engine::Sprite::Create(copy, {0, 0, float(source.width()), float(source.height())}, {0.5f, 0.5f}, 40);
}

template <const CacheFiles& Files>
engine::Sprite PromoUtils<Files>::GetSprite(int position) {
  std::shared_ptr<engine::Texture2D> texture = LoadPNG(GetImagePath(position));
  if (!texture) return {};
  return SpriteFromTex2d(*texture);
}

// The template bodies live in this source file, so each CacheFiles value in use needs an
// instantiation here or its callers will not link.
template class PromoUtils<kNativeAdsFiles>;
template class PromoUtils<kSelfCrossPromoFiles>;

}  // namespace Corvane::SelfCrossPromo
