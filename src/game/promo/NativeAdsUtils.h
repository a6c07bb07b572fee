// The native-ad panel's cache: Corvane_NativeAds.json and NativeAds_<i>.png in the data folder.
#pragma once
#include "game/promo/PromoUtils.h"

namespace Corvane::SelfCrossPromo {

inline constexpr CacheFiles kNativeAdsFiles{"Corvane_NativeAds.json", "NativeAds_", "NativeAds: "};

class NativeAdsUtils : public PromoUtils<kNativeAdsFiles> {};

}  // namespace Corvane::SelfCrossPromo
