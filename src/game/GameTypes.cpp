/*
 * Passes one registry to the registration function of each game area, from the shell and ads to
 * missions, menus and promotions, so a new area's types become known to the engine once its
 * function is called here.
 */
#include "game/GameTypes.h"

#include "game/ads/direct/DirectAdsTypes.h"
#include "game/ads/mediation/MediationTypes.h"
#include "game/analytics/AnalyticsTypes.h"
#include "game/menus/LevelSelectionTypes.h"
#include "game/menus/MenuTypes.h"
#include "game/missions/MissionTypes.h"
#include "game/missions/MotionTypes.h"
#include "game/promo/PromoTypes.h"
#include "game/shell/ShellTypes.h"

void RegisterGameTypes(engine::Registry& registry) {
  RegisterShellTypes(registry);
  RegisterMediationTypes(registry);
  RegisterDirectAdsTypes(registry);
  RegisterMissionTypes(registry);
  RegisterMotionTypes(registry);
  RegisterMenuTypes(registry);
  RegisterAnalyticsTypes(registry);
  RegisterPromoTypes(registry);
  RegisterLevelSelectionTypes(registry);
}
