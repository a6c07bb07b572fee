// Feeds one text to both promotion handlers' descriptor readers: a record whose item list matches
// its count, or none with exactly the one parse-error line; never a crash or a partial record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/promo/NativeAdsHandler.h"
#include "game/promo/SelfCrossPromotionHandler.h"
#include "platform/engine/log.h"

namespace {

template <class Handler>
void Check(const std::string& text, const char* parseError) {
  engine::Log::Clear();
  auto desc = Handler::parseResponse(text);
  auto lines = engine::Log::Since(0);
  if (desc) {
    if (!lines.empty() || desc->AppsCount < 0 || size_t(desc->AppsCount) != desc->Items.size()) std::abort();
  } else if (lines.size() != 1 || lines[0].text != parseError) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Check<NativeAdsHandler>(text, "NativeAds: Json parse error");
  Check<SelfCrossPromotionHandler>(text, "SelfCrossPromo: Json parse error");
  return 0;
}
