/*
 * Describes the promotion components to the engine's registry, giving each type and its members
 * the text names they are registered under. RegisterPromoTypes is the entry point, and
 * SharedFields supplies the part both handlers have in common. Each handler is registered
 * separately, since they derive from different instantiations of the base template.
 */
#include "game/promo/PromoTypes.h"

#include "game/promo/NativeAdsHandler.h"
#include "game/promo/SelfCrossPromotionHandler.h"
#include "game/promo/WindowSwitch.h"

namespace {

// The fields both handlers share, declared on each handler's own type.
template <class H>
void SharedFields(engine::TypeBuilder<H>& t) {
  // A pointer to an inherited member has the base's type, here PromoHandler<Config>, so each is
  // cast to a member pointer of H. The static flag needs no cast, as its address is an ordinary
  // pointer.
  t.Field("logOn", static_cast<bool H::*>(&H::logOn))
      .Field("configFileUrl", static_cast<std::string H::*>(&H::configFileUrl))
      .Field("PromoImage", static_cast<engine::Image* H::*>(&H::PromoImage))
      .Field("PlayBtn", static_cast<engine::Button* H::*>(&H::PlayBtn))
      .Field("storeAddress", static_cast<std::string H::*>(&H::storeAddress))
      .State("_currentDesc", static_cast<std::optional<typename H::CrossPromoDescriptor> H::*>(&H::_currentDesc))
      .State("randomNumberofApps", static_cast<int H::*>(&H::randomNumberofApps))
      .State("id", static_cast<std::string H::*>(&H::id))
      .Static("_updatesChecked", &H::_updatesChecked);
}

}  // namespace

void RegisterPromoTypes(engine::Registry& r) {
  r.Register<NativeAdsHandler>("NativeAdsHandler", [](engine::TypeBuilder<NativeAdsHandler>& t) { SharedFields(t); });
  r.Register<SelfCrossPromotionHandler>("SelfCrossPromotionHandler",
                                        [](engine::TypeBuilder<SelfCrossPromotionHandler>& t) {
                                          SharedFields(t);
                                          t.Field("OkBtn", &SelfCrossPromotionHandler::OkBtn)
                                              .Field("PromoWindow", &SelfCrossPromotionHandler::PromoWindow);
                                        });
  r.Register<WindowSwitch>("WindowSwitch", [](engine::TypeBuilder<WindowSwitch>& t) {
    // Open and Close are registered as operations beside the window field, under their own names.
    t.Field("window", &WindowSwitch::window).Op("Open", &WindowSwitch::Open).Op("Close", &WindowSwitch::Close);
  });
}
