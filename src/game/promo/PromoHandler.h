// The steps both promotion handlers share: reading the promotion descriptor, the cache, the
// descriptor and icon downloads, the apply step and the UI update. Each handler class is its
// own instantiation, so it keeps its own files, log prefix, record types and once-per-run flag.
#pragma once
#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/engine/ui.h"

namespace engine {

// An optional value reads as none when absent (no descriptor yet); an absent text reads as "".
template <class T>
struct Codec<std::optional<T>> {
  static TypeDesc Desc() { return Codec<T>::Desc(); }
  static Value Get(const std::optional<T>& m) {
    if (m) return Codec<T>::Get(*m);
    if constexpr (std::is_same_v<T, std::string>) return std::string();
    return Value();
  }
  static std::string Set(std::optional<T>& m, const Value& v) {
    if (v.empty()) {
      m.reset();
      return {};
    }
    T value{};
    std::string error = Codec<T>::Set(value, v);
    if (error.empty()) m = std::move(value);
    return error;
  }
};

}  // namespace engine

namespace Corvane::SelfCrossPromo {

// Runs a timed sequence on an owner and keeps the last value it produced.
class SequenceWithData {
 public:
  using Target = std::function<engine::Co(std::shared_ptr<std::any> result)>;
  SequenceWithData(engine::Component* owner, Target targetSequence);
  Target target;
  std::shared_ptr<std::any> result = std::make_shared<std::any>();
  engine::SequenceRef runner;

 private:
  static engine::Co Run(engine::Co target);
};

template <class Config>
class PromoHandler : public engine::Component {
 public:
  using Utils = typename Config::Utils;

  struct AppItem {
    std::optional<std::string> AppTitle;
    std::optional<std::string> IconUrl;
    std::optional<std::string> Id;
    static void Reflect(engine::RecordBuilder<AppItem>& b) {
      b.Field("AppTitle", &AppItem::AppTitle).Field("IconUrl", &AppItem::IconUrl).Field("Id", &AppItem::Id);
    }
  };
  struct CrossPromoDescriptor {
    int AppsCount = 0;
    int Version = 0;
    std::vector<AppItem> Items;
    static void Reflect(engine::RecordBuilder<CrossPromoDescriptor>& b) {
      b.Field("AppsCount", &CrossPromoDescriptor::AppsCount)
          .Field("Version", &CrossPromoDescriptor::Version)
          .Field("Items", &CrossPromoDescriptor::Items);
    }
  };

  static inline const std::string KEY_VERSION = "Version";
  static inline const std::string KEY_APPLIST = "AppsList";
  static inline const std::string KEY_IOS = "-iOS";
  static inline const std::string KEY_ANDROID = "-Android";
  static inline const std::string bundleIdentifier = Config::kBundleIdentifier;

  bool logOn = false;
  std::string configFileUrl;
  engine::Image* PromoImage = nullptr;
  engine::Button* PlayBtn = nullptr;
  // Scheme and host of the app store's web pages.
  std::string storeAddress = "https://play.google.com";

  std::optional<CrossPromoDescriptor> _currentDesc;
  static inline bool _updatesChecked = false;
  int randomNumberofApps = 0;
  std::string id;

  static std::optional<CrossPromoDescriptor> parseResponse(const std::string& json);
  static AppItem parseItem(const nlohmann::json& element);
  void loadConfig();
  void checkForUpdates();
  engine::Co DownloadJsonDescriptor();
  engine::Co updateUI(bool forceReplace);
  engine::Co downloadImage(int index, std::shared_ptr<std::any> result);
  std::function<void()> getBtnAction(const std::string& appId);

  // For the console and tests: what the descriptor in use holds (-1: none).
  int currentVersion() const { return _currentDesc ? _currentDesc->Version : -1; }
  int currentAppsCount() const { return _currentDesc ? _currentDesc->AppsCount : -1; }

 protected:
  // The enable hook of the panel, the start hook of the window.
  void Open();
  // The apply step; each handler names it its own way.
  engine::Co ApplyDescriptor(std::string responseJson);
  virtual engine::Co RunApplyStep(std::string responseJson) = 0;
  // Step 5 of the UI update: the store-page actions for the chosen app.
  virtual void AddStoreActions(const std::string& appId);

  static void Info(const std::string& text);
  static void Error(const std::string& text);
  void InfoIfOn(const std::string& text) const {
    if (logOn) Info(text);
  }
};

}  // namespace Corvane::SelfCrossPromo
