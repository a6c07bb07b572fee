// The more-apps window's cache: Corvane_SelfCrossPromo.json and SelfCrossPromo_<i>.png in the data folder.
#pragma once
#include "game/promo/PromoUtils.h"

namespace Corvane::SelfCrossPromo {

inline constexpr CacheFiles kSelfCrossPromoFiles{"Corvane_SelfCrossPromo.json", "SelfCrossPromo_", "SelfCrossPromo: "};

class SelfCrossPromoUtils : public PromoUtils<kSelfCrossPromoFiles> {};

}  // namespace Corvane::SelfCrossPromo
