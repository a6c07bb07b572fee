// The native-ad promotion panel: one of the publisher's other apps, its icon and a play button
// to its store page, filled from the promotion cache each time the panel is enabled.
#pragma once
#include <string>

#include "game/promo/NativeAdsUtils.h"
#include "game/promo/PromoHandler.h"

namespace Corvane::SelfCrossPromo {

struct NativeAdsConfig {
  using Utils = NativeAdsUtils;
  static constexpr const char* kBundleIdentifier = "com.quernsoft.haybarrow";
  static inline const std::string kLogPrefix = "NativeAds: ";
};

class NativeAdsHandler : public PromoHandler<NativeAdsConfig> {
 public:
  void OnEnable() override { Open(); }
  engine::Co updateNativeAds(std::string responseJson) { return ApplyDescriptor(std::move(responseJson)); }

 protected:
  engine::Co RunApplyStep(std::string responseJson) override { return updateNativeAds(std::move(responseJson)); }
};

}  // namespace Corvane::SelfCrossPromo

using Corvane::SelfCrossPromo::NativeAdsHandler;
