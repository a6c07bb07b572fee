// The promotion cache's files in the persistent data folder, and icons made into sprites.
// One static utility class per handler (NativeAdsUtils, SelfCrossPromoUtils), each over its own files.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/texture.h"
#include "platform/engine/ui.h"

namespace Corvane::SelfCrossPromo {

// The file names and the log prefix of one handler's cache.
struct CacheFiles {
  const char* descriptorFile;  // "Corvane_NativeAds.json"
  const char* iconStem;        // "NativeAds_" + position + ".png"
  const char* logPrefix;       // "NativeAds: "
};

template <const CacheFiles& Files>
class PromoUtils {
 public:
  static std::string GetSettingsFilePath();
  static bool ConfigFileExists();
  static std::string GetImagePath(int position);
  // The decoded icon, or none when the file is missing or holds no image we take.
  static std::shared_ptr<engine::Texture2D> LoadPNG(const std::string& path);
  static engine::Sprite SpriteFromTex2d(const engine::Texture2D& source);
  // A sprite of the cached icon; none when the file is missing or does not decode.
  static engine::Sprite GetSprite(int position);
};

// Reads a whole cache file; none when it cannot be read.
std::optional<std::string> ReadCacheFile(const std::filesystem::path& file);
// Writes through a temporary file and a rename, so a cache file is never left half written.
bool WriteCacheFile(const std::filesystem::path& file, const std::string& contents, std::string& error);
std::filesystem::path DataFolder();

}  // namespace Corvane::SelfCrossPromo
