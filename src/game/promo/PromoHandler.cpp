/*
 * Fetches a promotion descriptor, keeps it and its icons in files, and puts one randomly drawn app
 * on an image and a button. Open starts from the cached descriptor if its file exists and
 * otherwise downloads one; both routes lead to updateUI, which fetches icons one after another
 * before drawing an app. A download passes through RunApplyStep, and where a cache exists it must
 * carry a higher version to replace it. The sequences share _currentDesc, and the static
 * _updatesChecked keeps later showings of cached data from asking again.
 */
#include "game/promo/PromoHandler.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "game/promo/NativeAdsHandler.h"
#include "game/promo/SelfCrossPromotionHandler.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/http_client.h"

namespace Corvane::SelfCrossPromo {
namespace {

// "Version": a decimal integer (optional sign, digits) within 32 bits, as a number or a text; else 0.
int ReadVersion(const nlohmann::json& root) {
  auto it = root.find("Version");
  if (it == root.end()) return 0;
  if (it->is_number_integer()) {
    if (it->is_number_unsigned()) {
      uint64_t u = it->get<uint64_t>();
      return u <= uint64_t(INT32_MAX) ? int(u) : 0;
    }
    int64_t v = it->get<int64_t>();
    return v >= INT32_MIN && v <= INT32_MAX ? int(v) : 0;
  }
  if (!it->is_string()) return 0;
  const std::string& text = it->get_ref<const std::string&>();
  const char* begin = text.data();
  const char* end = begin + text.size();
  // std::from_chars accepts a minus but no plus, so a plus is skipped by hand: "+7" gives 7.
  if (begin != end && *begin == '+') ++begin;
  if (begin == end || ((*begin < '0' || *begin > '9') && *begin != '-')) return 0;
  int value = 0;
  auto [stop, ec] = std::from_chars(begin, end, value);
  // Trailing characters and numbers outside int both count as no version: "12a" and "2147483648"
  // give 0.
  if (ec != std::errc() || stop != end) return 0;
  if (text[0] == '+' && text.size() > 1 && text[1] == '-') return 0;  // "+-3" is no integer
  return value;
}

std::optional<std::string> ReadText(const nlohmann::json& element, const char* key) {
  auto it = element.find(key);
  if (it == element.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

SequenceWithData::SequenceWithData(engine::Component* owner, Target targetSequence) : target(std::move(targetSequence)) {
  // The member initializers have run by now, so result already exists when it is handed to the
  // target; the sequence and this object share it.
  runner = owner->StartCoroutine(Run(target(result)));
}

engine::Co SequenceWithData::Run(engine::Co target) { co_await std::move(target); }

template <class Config>
void PromoHandler<Config>::Info(const std::string& text) {
  engine::Log::Info(Config::kLogPrefix + text);
}

template <class Config>
void PromoHandler<Config>::Error(const std::string& text) {
  engine::Log::Error(Config::kLogPrefix + text);
}

template <class Config>
typename PromoHandler<Config>::AppItem PromoHandler<Config>::parseItem(const nlohmann::json& element) {
  AppItem item;
  // An element that is not an object still yields an item, with all its texts absent, so later
  // items keep their positions and with them their icon numbers.
  if (!element.is_object()) return item;
  item.AppTitle = ReadText(element, "AppTitle");
  item.IconUrl = ReadText(element, "IconUrl");
  item.Id = ReadText(element, "Id");
  return item;
}

template <class Config>
std::optional<typename PromoHandler<Config>::CrossPromoDescriptor> PromoHandler<Config>::parseResponse(
    const std::string& json) {
  CrossPromoDescriptor desc;
  // With exceptions turned off, malformed JSON comes back as a discarded value, which is tested
  // next.
  nlohmann::json root = nlohmann::json::parse(json, nullptr, false);
  bool readable = !root.is_discarded() && root.is_object();
  if (readable) {
    desc.Version = ReadVersion(root);
    auto list = root.find(KEY_APPLIST + KEY_ANDROID);
    // A missing list is accepted and means zero apps; a list of another type makes the whole
    // descriptor unreadable.
    if (list != root.end()) {
      if (!list->is_array()) {
        readable = false;
      } else {
        desc.AppsCount = int(list->size());
        for (const nlohmann::json& element : *list) desc.Items.push_back(parseItem(element));
      }
    }
  }
  if (!readable) {
    Error("Json parse error");
    return std::nullopt;
  }
  return desc;
}

template <class Config>
void PromoHandler<Config>::loadConfig() {
  std::optional<std::string> text = ReadCacheFile(Utils::GetSettingsFilePath());
  _currentDesc = parseResponse(text.value_or(std::string()));
}

template <class Config>
void PromoHandler<Config>::checkForUpdates() {
  _updatesChecked = true;
  StartCoroutine(DownloadJsonDescriptor());
}

template <class Config>
engine::Co PromoHandler<Config>::DownloadJsonDescriptor() {
  net::WebRequest request = net::WebRequest::Get(configFileUrl, net::BodyKind::Text);
  co_await request.Send();
  if (!request.error().empty()) {
    Error("WWW error: " + request.error());
    co_return;
  }
  InfoIfOn("Descriptor downloaded");
  co_await RunApplyStep(request.text());
}

template <class Config>
engine::Co PromoHandler<Config>::ApplyDescriptor(std::string responseJson) {
  std::optional<CrossPromoDescriptor> downloaded = parseResponse(responseJson);
  if (!downloaded) {
    Error("Error parsing downloaded descriptor file");
    co_return;
  }
  bool forceReplace = false;
  if (Utils::ConfigFileExists()) {
    if (!_currentDesc) co_return;
    // Only a strictly higher version goes on. A download without a usable version counts as 0 and
    // so cannot replace a cached version of 0 or more.
    if (_currentDesc->Version >= downloaded->Version) {
      InfoIfOn("Downloaded version is not new.");
      co_return;
    }
    // Drops icons beyond the end of the new list: going from 5 apps to 3 removes images 3 and 4.
    // The others are fetched again because forceReplace is set, since the same position may now
    // belong to another app.
    for (int i = downloaded->AppsCount; i < _currentDesc->AppsCount; ++i) {
      std::error_code ec;
      std::filesystem::remove(Utils::GetImagePath(i), ec);
    }
    forceReplace = true;
  } else {
    InfoIfOn("First time file load");
  }
  std::string error;
  // A failed write is only logged; the downloaded descriptor is still used for the rest of this
  // run.
  if (!WriteCacheFile(Utils::GetSettingsFilePath(), responseJson, error)) Error(error);
  _currentDesc = std::move(downloaded);
  co_await updateUI(forceReplace);
}

template <class Config>
engine::Co PromoHandler<Config>::downloadImage(int index, std::shared_ptr<std::any> result) {
  *result = false;
  if (!_currentDesc || index < 0 || size_t(index) >= _currentDesc->Items.size()) co_return;
  const std::optional<std::string> url = _currentDesc->Items[size_t(index)].IconUrl;
  if (!url || url->empty()) {
    Error("WWW error: no IconUrl for position " + std::to_string(index));
    co_return;
  }
  // Held by a shared pointer so that the result can refer to the same request while it is being
  // sent.
  auto request = std::make_shared<net::WebRequest>(net::WebRequest::Get(*url, net::BodyKind::Bytes));
  *result = request;  // the transfer in flight, until it ends
  co_await request->Send();
  if (!request->error().empty()) {
    Error("WWW error: " + request->error());
    *result = false;
    co_return;
  }
  std::string error;
  bool written = WriteCacheFile(Utils::GetImagePath(index), request->text(), error);
  if (!written) Error(error);
  *result = written;
}

template <class Config>
engine::Co PromoHandler<Config>::updateUI(bool forceReplace) {
  if (!_currentDesc) {
    Error("desciptor is NULL");
    co_return;
  }
  // _currentDesc is tested on every pass because the loop waits for downloads, during which
  // another sequence may change it.
  for (int i = 0; _currentDesc && i < _currentDesc->AppsCount; ++i) {
    std::error_code ec;
    if (std::filesystem::exists(Utils::GetImagePath(i), ec) && !forceReplace) continue;
    SequenceWithData data(this, [this, i](std::shared_ptr<std::any> result) { return downloadImage(i, result); });
    co_await data.runner;
    // The pointer form of any_cast gives null when the result holds anything but a bool, so such a
    // result counts as a failed load. The loop then carries on with the next icon.
    const bool* ok = std::any_cast<bool>(data.result.get());
    if (!ok || !*ok) Error("Failded to load image");
  }
  if (!_currentDesc || _currentDesc->Items.empty()) co_return;

  // Never the game itself; a list holding only the own id offers nothing, as an empty one.
  const std::vector<AppItem>& items = _currentDesc->Items;
  // Makes sure the draw below can end: it repeats until it hits an entry other than the game's
  // own, so at least one must exist. An entry without an Id counts as another app and leaves id
  // empty.
  bool anyOther = false;
  for (const AppItem& item : items) anyOther = anyOther || !item.Id || *item.Id != bundleIdentifier;
  if (!anyOther) co_return;
  do {
    int r = engine().random.Range(0, int(items.size()));
    randomNumberofApps = r;
    id = items[size_t(r)].Id.value_or(std::string());
  } while (items[size_t(randomNumberofApps)].Id && id == bundleIdentifier);

  std::error_code ec;
  if (!std::filesystem::exists(Utils::GetImagePath(randomNumberofApps), ec)) co_return;
  engine::Sprite sprite = Utils::GetSprite(randomNumberofApps);
  if (sprite.none()) co_return;  // a damaged icon file: as if it were missing
  if (PromoImage) PromoImage->sprite = sprite;
  AddStoreActions(id);
  // Cached content is shown first and the update check follows. After a forced replacement the
  // data has just been downloaded, so no check is started.
  if (!forceReplace && !_updatesChecked) checkForUpdates();
}

template <class Config>
std::function<void()> PromoHandler<Config>::getBtnAction(const std::string& appId) {
  std::string url = storeAddress + "/store/apps/details?id=" + appId;
  engine::App* app = &engine().app;
  // The action holds its own copy of the address and does not refer to the handler; later changes
  // to storeAddress do not reach it.
  return [app, url] { app->OpenURL(url); };
}

template <class Config>
void PromoHandler<Config>::AddStoreActions(const std::string& appId) {
  if (PlayBtn) PlayBtn->onClick.AddListener(getBtnAction(appId));
}

template <class Config>
void PromoHandler<Config>::Open() {
  if (Utils::ConfigFileExists()) {
    loadConfig();
    StartCoroutine(updateUI(false));
  } else {
    checkForUpdates();
  }
  InfoIfOn("data path: " + Utils::GetSettingsFilePath());
}

// The template bodies are in this source file, so each configuration must be instantiated here; a
// new handler without such a line would not link.
template class PromoHandler<NativeAdsConfig>;
template class PromoHandler<SelfCrossPromoConfig>;

}  // namespace Corvane::SelfCrossPromo
