// The more-apps window: the icon of one of the publisher's other apps with play and OK buttons,
// both to its store page; filled once in the component's life, from its own promotion cache.
#pragma once
#include <string>

#include "game/promo/PromoHandler.h"
#include "game/promo/SelfCrossPromoUtils.h"

namespace Corvane::SelfCrossPromo {

struct SelfCrossPromoConfig {
  using Utils = SelfCrossPromoUtils;
  static constexpr const char* kBundleIdentifier = "com.quernsoft.omnilane";
  static inline const std::string kLogPrefix = "SelfCrossPromo: ";
};

class SelfCrossPromotionHandler : public PromoHandler<SelfCrossPromoConfig> {
 public:
  engine::Button* OkBtn = nullptr;
  engine::GameObject* PromoWindow = nullptr;

  void Start() override { Open(); }
  engine::Co updateMoreAppsPage(std::string responseJson) { return ApplyDescriptor(std::move(responseJson)); }

 protected:
  engine::Co RunApplyStep(std::string responseJson) override { return updateMoreAppsPage(std::move(responseJson)); }
  void AddStoreActions(const std::string& appId) override {
    PromoHandler::AddStoreActions(appId);
    if (OkBtn) OkBtn->onClick.AddListener(getBtnAction(appId));
  }
};

}  // namespace Corvane::SelfCrossPromo

using Corvane::SelfCrossPromo::SelfCrossPromotionHandler;
