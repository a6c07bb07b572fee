// The promotion handlers against a real HTTP server on 127.0.0.1: the descriptor's reading rules,
// the cache, the version rule, the icon loop, the pick and the store-page actions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/promo/NativeAdsHandler.h"
#include "game/promo/SelfCrossPromotionHandler.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/http_client.h"
#include "platform/net/script_server.h"

namespace {

namespace fs = std::filesystem;
using Corvane::SelfCrossPromo::NativeAdsUtils;
using Corvane::SelfCrossPromo::SelfCrossPromoUtils;

// Drives both handlers through whole passes and judges them by what they leave behind: cache
// files, log lines, request counts, the panel's sprite and the addresses its buttons open. A
// typical test puts cache files and server answers in place, calls Make, which builds the panel
// and enables the handler, and then Settle, which pumps transfers and frames until nothing is
// pending. The setup comes before Make because enabling can already read the cache and start a
// download. The _updatesChecked flags are static and outlive a handler, so the fixture clears them
// before each test.
const char* kStore = "https://play.google.com/store/apps/details?id=";

// One element of the apps list. The icon address is only a placeholder, which Descriptor turns
// into a server address: App(1, "com.b") carries "ICON1". The id goes in unescaped, so it must not
// hold quotes or backslashes.
std::string App(int i, const std::string& id) {
  return "{\"AppTitle\":\"App " + std::to_string(i) + "\",\"IconUrl\":\"ICON" + std::to_string(i) + "\",\"Id\":\"" + id + "\"}";
}

class Promo : public ::testing::Test {
 protected:
  // The registry is shared by the process, so the types are registered once for the suite and not
  // for each test.
  static void SetUpTestSuite() {
    engine::RegisterBuiltinTypes(engine::Registry::Get());
    RegisterGameTypes(engine::Registry::Get());
  }
  void SetUp() override {
    data_ = fs::temp_directory_path() /
            ("hb-promo-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Files left by an interrupted run would act as a cache and turn a first run into a later one.
    fs::remove_all(data_);
    eng_ = std::make_unique<engine::Engine>(engine::Engine::Options{HB_ASSETS_DIR, data_});
    // A fixed seed makes the random picks repeat from run to run.
    eng_->random.Seed(7);
    client_ = net::HttpClient::Install(*eng_);
    ASSERT_TRUE(server_.Start());
    // Static flags: a check done in one test would otherwise keep the next test's handler from
    // downloading.
    NativeAdsHandler::_updatesChecked = false;
    SelfCrossPromotionHandler::_updatesChecked = false;
    // Taken last, so that lines logged while the fixture starts do not count as the handler's.
    mark_ = engine::Log::Count();
  }
  void TearDown() override {
    // The reverse of the order in SetUp: the client is installed in the engine and has to go
    // before it.
    server_.Stop();
    client_.reset();
    eng_.reset();
    fs::remove_all(data_);
  }

  // A descriptor whose icon addresses point at this server: "ICON3" becomes /icon3.png.
  std::string Descriptor(int version, const std::vector<std::string>& apps, const std::string& extra = "") {
    std::string list;
    for (const std::string& a : apps) list += (list.empty() ? "" : ",") + a;
    std::string text = "{\"Version\":" + std::to_string(version) + extra + ",\"AppsList-Android\":[" + list + "]}";
    // The search is case-sensitive, so the key "IconUrl" does not match, and the replacement holds
    // "icon" in small letters, so each round removes one placeholder and the loop ends. EXTRA and
    // the app texts are searched too and must not contain "ICON" for any other purpose.
    for (size_t at; (at = text.find("ICON")) != std::string::npos;) {
      // Takes all digits after the placeholder, so "ICON12" becomes /icon12.png and not /icon1.png
      // followed by a 2.
      size_t end = at + 4;
      while (end < text.size() && isdigit(static_cast<unsigned char>(text[end]))) ++end;
      text.replace(at, end - at, server_.url() + "/icon" + text.substr(at + 4, end - at - 4) + ".png");
    }
    return text;
  }
  // A later call for the same path replaces the answer, which tests use to change what the next
  // request gets.
  void Serve(const std::string& path, std::string body, int status = 200) {
    net::Answer a;
    a.body = std::move(body);
    a.status = status;
    server_.Set(path, a);
  }
  // All icons get the same side; tests give cached and served icons different sides, so that the
  // width of the shown sprite tells which one it came from.
  void ServeIcons(int count, int side) {
    for (int i = 0; i < count; ++i) Serve("/icon" + std::to_string(i) + ".png", net::ScriptServer::MakePng(side, side));
  }
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the next line runs.
  void WriteFile(const std::string& name, const std::string& text) {
    std::ofstream(data_ / name, std::ios::binary) << text;
  }
  // A missing file reads as an empty string; use Exists where absent and empty must be told apart.
  std::string ReadFile(const std::string& name) {
    std::ifstream in(data_ / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  bool Exists(const std::string& name) { return fs::exists(data_ / name); }

  struct Panel {
    engine::GameObject* root;
    engine::Image* image;
    engine::Button* play;
    engine::Button* ok;
  };
  // The handler's object with an image and buttons, shown (its handler enabled) at once.
  template <class H>
  Panel Make(H*& handler, bool show = true) {
    engine::GameObject* root = eng_->CreateObject("Promo");
    // Inactive while it is put together: the enable hook must not run before the address, the
    // image and the buttons are set.
    root->SetActive(false);
    Panel p{root, eng_->CreateObject("Icon", root)->AddComponent<engine::Image>(),
            eng_->CreateObject("Play", root)->AddComponent<engine::Button>(),
            eng_->CreateObject("OK", root)->AddComponent<engine::Button>()};
    handler = root->AddComponent<H>();
    handler->logOn = true;
    handler->configFileUrl = server_.url() + "/desc.json";
    handler->PromoImage = p.image;
    handler->PlayBtn = p.play;
    // OkBtn is set for the window handler only; the constexpr test keeps the line from being
    // compiled for NativeAdsHandler.
    if constexpr (std::is_same_v<H, SelfCrossPromotionHandler>) handler->OkBtn = p.ok;
    if (show) root->SetActive(true);
    return p;
  }
  // Frames until no transfer and no timed sequence is left (at most about ten seconds).
  void Settle() {
    // Both conditions are needed: a sequence can be between two transfers with nothing in flight,
    // and a transfer can be running while the engine has work of its own. The count of 1000 keeps
    // a hanging transfer from blocking the test run.
    for (int i = 0; i < 1000 && (client_->inFlight() > 0 || eng_->runningSequences() > 0); ++i) {
      client_->Poll(10);
      eng_->RunFrame(0.02);
    }
    // One more frame, also when the loop had nothing to wait for, so a start hook that is still
    // due gets its frame.
    eng_->RunFrame(0.02);
  }
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (const auto& l : engine::Log::Since(mark_)) out.push_back(l.text);
    return out;
  }
  // Compares whole lines, prefix included; a part of a line does not match.
  bool Logged(const std::string& line) {
    auto lines = Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  // Indices of the lines in the log since the mark; -1 for a missing one.
  int IndexOf(const std::string& line) {
    auto lines = Lines();
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : int(it - lines.begin());
  }
  // The engine's list of opened addresses only grows here, so the part after BEFORE is what this
  // click added: one entry for each action that opens an address, in the order in which they ran.
  std::vector<std::string> Clicked(engine::Button* button) {
    size_t before = eng_->app.openedUrls().size();
    button->Click();
    const auto& all = eng_->app.openedUrls();
    return std::vector<std::string>(all.begin() + long(before), all.end());
  }
  // 0 stands for no texture, which no icon made by MakePng in these tests can have as its width.
  static int SpriteWidth(const engine::Image* image) { return image->sprite.texture ? image->sprite.texture->width() : 0; }

  fs::path data_;
  std::unique_ptr<engine::Engine> eng_;
  std::unique_ptr<net::HttpClient> client_;
  net::ScriptServer server_;
  // Log position from which Lines, Logged and IndexOf read; tests with several cases move it
  // forward for each case.
  size_t mark_ = 0;
};

TEST_F(Promo, DescriptorReadingRules) {
  // 100000 nested lists: a reader that went one call deeper for each bracket could run out of
  // stack here.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    std::string name;
    std::string json;
    bool readable;
    int version;
    int apps;
  };
  // The version counts when it is an integer, or a string of digits with an optional sign, that
  // fits 32 bits: 2147483647 is kept, 2147483648 gives 0. Other forms also give 0, even 1e2, whose
  // value is whole, and the descriptor stays readable. The list is stricter: an absent
  // AppsList-Android means no apps, but one of another type, null included, makes the whole
  // descriptor unreadable.
  const std::vector<Case> cases = {
      {"integer", R"({"Version":3,"AppsList-Android":[]})", true, 3, 0},
      {"negative", R"({"Version":-4})", true, -4, 0},
      {"string of digits", R"({"Version":"3"})", true, 3, 0},
      {"string with a sign", R"({"Version":"+7"})", true, 7, 0},
      {"string with blanks", R"({"Version":" 3"})", true, 0, 0},
      {"string with more", R"({"Version":"3x"})", true, 0, 0},
      {"fraction", R"({"Version":3.5})", true, 0, 0},
      {"exponent", R"({"Version":1e2})", true, 0, 0},
      {"over 32 bits", R"({"Version":2147483648})", true, 0, 0},
      {"largest", R"({"Version":2147483647})", true, 2147483647, 0},
      {"string over 32 bits", R"({"Version":"-2147483649"})", true, 0, 0},
      {"boolean", R"({"Version":true})", true, 0, 0},
      {"missing version", R"({"AppsList-Android":[{}]})", true, 0, 1},
      {"no list key", R"({"Version":2,"AppsList-iOS":[{},{}]})", true, 2, 0},
      {"elements of any kind", R"({"AppsList-Android":[1,"x",null,{},[]]})", true, 0, 5},
      {"deep element", "{\"AppsList-Android\":[" + deep + "]}", true, 0, 1},
      {"list is an object", R"({"Version":2,"AppsList-Android":{}})", false, 0, 0},
      {"list is a string", R"({"Version":2,"AppsList-Android":"[]"})", false, 0, 0},
      {"list is null", R"({"AppsList-Android":null})", false, 0, 0},
      {"not JSON", "{\"Version\":", false, 0, 0},
      {"empty text", "", false, 0, 0},
      {"root is a list", "[]", false, 0, 0},
      {"deep root", deep, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    size_t before = engine::Log::Count();
    auto desc = NativeAdsHandler::parseResponse(c.json);
    ASSERT_EQ(desc.has_value(), c.readable);
    auto lines = engine::Log::Since(before);
    // A refusal logs exactly one line and gives no descriptor, so the case has to end here, before
    // desc is dereferenced.
    if (!c.readable) {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].text, "NativeAds: Json parse error");
      continue;
    }
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(desc->Version, c.version);
    EXPECT_EQ(desc->AppsCount, c.apps);
    // Elements that are no objects still take their place, so the count and the positions agree
    // with the list in the file.
    EXPECT_EQ(desc->Items.size(), size_t(c.apps));
  }
  // The other handler reads by its own function and logs under its own prefix.
  size_t before = engine::Log::Count();
  EXPECT_FALSE(SelfCrossPromotionHandler::parseResponse("nope"));
  EXPECT_EQ(engine::Log::Since(before).at(0).text, "SelfCrossPromo: Json parse error");
}

TEST_F(Promo, ItemsReadTheirTextsAndLeaveTheRestAbsent) {
  auto desc = NativeAdsHandler::parseResponse(
      R"({"AppsList-Android":[{"AppTitle":"Tractor","IconUrl":"http://x/i.png","Id":"com.a","More":1},{"Id":5},7]})");
  ASSERT_TRUE(desc);
  ASSERT_EQ(desc->Items.size(), 3u);
  EXPECT_EQ(desc->Items[0].AppTitle, "Tractor");
  EXPECT_EQ(desc->Items[0].IconUrl, "http://x/i.png");
  EXPECT_EQ(desc->Items[0].Id, "com.a");
  // The second element has an Id of the wrong type and the third is a bare number. Both keep their
  // position with absent fields; the 5 is not turned into a text.
  for (size_t i : {size_t(1), size_t(2)}) {
    EXPECT_FALSE(desc->Items[i].AppTitle);
    EXPECT_FALSE(desc->Items[i].IconUrl);
    EXPECT_FALSE(desc->Items[i].Id);
  }
}

TEST_F(Promo, CacheFilesAndSpritesOfEachHandler) {
  EXPECT_EQ(NativeAdsUtils::GetSettingsFilePath(), (data_ / "Corvane_NativeAds.json").string());
  EXPECT_EQ(SelfCrossPromoUtils::GetSettingsFilePath(), (data_ / "Corvane_SelfCrossPromo.json").string());
  EXPECT_EQ(NativeAdsUtils::GetImagePath(12), (data_ / "NativeAds_12.png").string());
  EXPECT_EQ(SelfCrossPromoUtils::GetImagePath(0), (data_ / "SelfCrossPromo_0.png").string());
  // One handler's file must not count for the other: after the NativeAds descriptor is written,
  // SelfCrossPromo still reports none.
  EXPECT_FALSE(NativeAdsUtils::ConfigFileExists());
  WriteFile("Corvane_NativeAds.json", "{}");
  EXPECT_TRUE(NativeAdsUtils::ConfigFileExists());
  EXPECT_FALSE(SelfCrossPromoUtils::ConfigFileExists());

  // A missing file gives null, while a file that cannot be decoded is the subject of the next
  // test.
  EXPECT_EQ(NativeAdsUtils::LoadPNG(NativeAdsUtils::GetImagePath(0)), nullptr);
  WriteFile("NativeAds_0.png", net::ScriptServer::MakePng(6, 3));
  engine::Sprite s = NativeAdsUtils::GetSprite(0);
  ASSERT_TRUE(s.texture);
  EXPECT_EQ(s.texture->width(), 6);
  EXPECT_EQ(s.texture->height(), 3);
  EXPECT_FALSE(s.texture->mipChain());
  EXPECT_EQ(s.rect, engine::Vec4(0, 0, 6, 3));
  EXPECT_EQ(s.pivot, engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(s.pixelsPerUnit, 40);
  // Four bytes a pixel: 6 × 3 × 4 = 72.
  EXPECT_EQ(s.texture->GetPixels32().size(), 6u * 3u * 4u);
  EXPECT_NE(NativeAdsUtils::GetSprite(0).texture, s.texture);  // rebuilt on every call
}

// Icons that are no image we take: each is refused with a line, never decoded into memory.
TEST_F(Promo, IconsThatAreNoImageAreRefused) {
  // Starts as a real 1 × 1 image, so that only the claimed size differs from a valid file.
  std::string bomb = net::ScriptServer::MakePng(1, 1);
  // IHDR's width and height (bytes 16 to 23) claim 30000 × 30000 pixels.
  for (int at : {16, 20}) {
    // PNG stores these numbers with the high byte first: 00 00 75 30 is 30000. At four bytes a
    // pixel, an image of that size would take 3.6 GB.
    bomb[size_t(at)] = 0;
    bomb[size_t(at) + 1] = 0;
    bomb[size_t(at) + 2] = char(0x75);
    bomb[size_t(at) + 3] = char(0x30);
  }
  std::string png = net::ScriptServer::MakePng(5, 5);
  struct Case {
    std::string name;
    std::string bytes;
  };
  // The last case is one pixel over the accepted width of 4096; the end of the test takes 4096
  // itself.
  for (const Case& c : {Case{"text", "<html>not found</html>"}, Case{"empty", ""}, Case{"truncated", png.substr(0, png.size() / 2)},
                        Case{"decompression bomb", bomb}, Case{"too large", net::ScriptServer::MakePng(4097, 1)}}) {
    SCOPED_TRACE(c.name);
    WriteFile("NativeAds_1.png", c.bytes);
    size_t before = engine::Log::Count();
    EXPECT_TRUE(NativeAdsUtils::GetSprite(1).none());
    auto lines = engine::Log::Since(before);
    ASSERT_EQ(lines.size(), 1u);
    // rfind with position 0 tests for a prefix: the line must begin with the message and the path,
    // and whatever follows is left open.
    EXPECT_EQ(lines[0].text.rfind("NativeAds: cannot decode " + NativeAdsUtils::GetImagePath(1), 0), 0u) << lines[0].text;
  }
  WriteFile("NativeAds_1.png", net::ScriptServer::MakePng(4096, 1));
  EXPECT_EQ(NativeAdsUtils::GetSprite(1).texture->width(), 4096);
}

TEST_F(Promo, FirstRunDownloadsTheDescriptorAndItsIconsAndFillsThePanel) {
  // The unknown key is there to show that the cache holds the received text and not one written
  // anew from the parsed fields.
  std::string text = Descriptor(1, {App(0, "com.a"), App(1, "com.b")}, ",\"Unknown\":{\"kept\":true}");
  Serve("/desc.json", text);
  ServeIcons(2, 4);
  NativeAdsHandler* h;
  Panel p = Make(h);
  std::string path = NativeAdsUtils::GetSettingsFilePath();
  // Nothing has been polled yet, so the data path is the only line: with no cache, the enable call
  // can do no more than start the download.
  EXPECT_EQ(Lines(), std::vector<std::string>{"NativeAds: data path: " + path});
  Settle();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"NativeAds: data path: " + path, "NativeAds: Descriptor downloaded",
                                               "NativeAds: First time file load"}));
  EXPECT_EQ(ReadFile("Corvane_NativeAds.json"), text);  // as received, ignored keys and all
  EXPECT_EQ(ReadFile("NativeAds_1.png"), net::ScriptServer::MakePng(4, 4));
  EXPECT_EQ(SpriteWidth(p.image), 4);
  EXPECT_EQ(p.play->onClick.count(), 1u);
  // The pick between the two apps is random, so the expected address is built from the id that the
  // handler chose.
  EXPECT_EQ(Clicked(p.play), std::vector<std::string>{kStore + h->id});
  EXPECT_TRUE(NativeAdsHandler::_updatesChecked);
  EXPECT_EQ(server_.Requests("/desc.json"), 1);
  // Each handler class has a flag of its own; one handler's check does not use up the other's.
  EXPECT_FALSE(SelfCrossPromotionHandler::_updatesChecked);
  for (const auto& entry : fs::directory_iterator(data_))  // no temporary file is left behind
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
}

TEST_F(Promo, ACompleteCacheFillsThePanelInsideTheEnableCall) {
  WriteFile("Corvane_NativeAds.json", Descriptor(3, {App(0, "com.a"), App(1, "com.b"), App(2, "com.c")}));
  // The side is 2 plus the position, so the sprite's width names the pick: a width of 4 is the
  // third app.
  for (int i = 0; i < 3; ++i) WriteFile("NativeAds_" + std::to_string(i) + ".png", net::ScriptServer::MakePng(2 + i, 2 + i));
  // Same version but another id: if this descriptor were taken by mistake, the cached one would be
  // gone and the version line missing.
  Serve("/desc.json", Descriptor(3, {App(0, "com.z")}));
  NativeAdsHandler* h;
  Panel p = Make(h);
  // Before any frame or poll: the pick, the image and the action are there.
  EXPECT_EQ(SpriteWidth(p.image), 2 + h->randomNumberofApps);
  EXPECT_EQ(p.play->onClick.count(), 1u);
  // Filling the panel needs no network; the comparison download gets its answer only in Settle.
  EXPECT_EQ(server_.Requests("/desc.json"), 0);
  EXPECT_EQ(server_.Requests("/icon0.png"), 0);
  Settle();
  EXPECT_EQ(server_.Requests("/desc.json"), 1);
  EXPECT_TRUE(Logged("NativeAds: Downloaded version is not new."));
  // A refused download starts no second pass, so the button keeps its single action.
  EXPECT_EQ(p.play->onClick.count(), 1u);
  EXPECT_EQ(h->currentVersion(), 3);

  // Later enables: a new pick and one more action each, no download.
  std::vector<std::string> picks = {kStore + h->id};
  // The static flag is set by now, so these enables only fill the panel again from the cache.
  for (int i = 0; i < 2; ++i) {
    p.root->SetActive(false);
    p.root->SetActive(true);
    picks.push_back(kStore + h->id);
  }
  Settle();
  EXPECT_EQ(server_.Requests("/desc.json"), 1);
  EXPECT_EQ(p.play->onClick.count(), 3u);
  // Actions add up and each keeps the id of its own pick, so one click opens three addresses in
  // the order of the enables.
  EXPECT_EQ(Clicked(p.play), picks);
}

TEST_F(Promo, ANewerDescriptorReplacesTheCacheAndDropsSurplusIcons) {
  std::vector<std::string> five;
  for (int i = 0; i < 5; ++i) five.push_back(App(i, "com.old" + std::to_string(i)));
  WriteFile("Corvane_NativeAds.json", Descriptor(1, five));
  // Five old icons against three new ones: positions 0 to 2 must be overwritten, 3 and 4 must be
  // removed.
  for (int i = 0; i < 5; ++i) WriteFile("NativeAds_" + std::to_string(i) + ".png", net::ScriptServer::MakePng(2, 2));
  std::string newer = Descriptor(2, {App(0, "com.n0"), App(1, "com.n1"), App(2, "com.n2")});
  Serve("/desc.json", newer);
  ServeIcons(3, 9);
  NativeAdsHandler* h;
  Panel p = Make(h);
  // Kept before Settle, because the update pass puts a new pick into h->id.
  std::string firstPick = kStore + h->id;
  Settle();
  EXPECT_EQ(ReadFile("Corvane_NativeAds.json"), newer);
  EXPECT_FALSE(Exists("NativeAds_3.png"));
  EXPECT_FALSE(Exists("NativeAds_4.png"));
  for (int i = 0; i < 3; ++i) {
    // Exactly one request each: icons that exist are fetched again on an update, but not a second
    // time by the pass that follows.
    EXPECT_EQ(server_.Requests("/icon" + std::to_string(i) + ".png"), 1);
    EXPECT_EQ(ReadFile("NativeAds_" + std::to_string(i) + ".png"), net::ScriptServer::MakePng(9, 9));
  }
  EXPECT_EQ(SpriteWidth(p.image), 9);  // the update pass's image
  EXPECT_EQ(h->currentVersion(), 2);
  EXPECT_EQ(h->id.rfind("com.n", 0), 0u);
  // The action of the first pass stays on the button and the update pass adds its own, so a click
  // opens the old pick and then the new one.
  EXPECT_EQ(Clicked(p.play), (std::vector<std::string>{firstPick, kStore + h->id}));
  EXPECT_EQ(server_.Requests("/desc.json"), 1);  // the update pass starts no other download
}

TEST_F(Promo, DownloadsThatChangeNothing) {
  struct Case {
    std::string name;
    int status;
    std::string served;  // {} stands for a descriptor of version 1 with one app
    std::vector<std::string> lines;
  };
  // The two lists of a wrong type carry version 9, well above the cached 1, so it is the
  // unreadable list and not the version that turns them down.
  const std::vector<Case> cases = {
      {"equal version", 200, "", {"NativeAds: Descriptor downloaded", "NativeAds: Downloaded version is not new."}},
      {"lower version", 200, "{\"Version\":-3,\"AppsList-Android\":[]}",
       {"NativeAds: Descriptor downloaded", "NativeAds: Downloaded version is not new."}},
      {"list is an object", 200, "{\"Version\":9,\"AppsList-Android\":{}}",
       {"NativeAds: Descriptor downloaded", "NativeAds: Json parse error", "NativeAds: Error parsing downloaded descriptor file"}},
      {"list is a string", 200, "{\"Version\":9,\"AppsList-Android\":\"x\"}",
       {"NativeAds: Descriptor downloaded", "NativeAds: Json parse error", "NativeAds: Error parsing downloaded descriptor file"}},
      {"404", 404, "missing", {"NativeAds: WWW error: 404 Not Found"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set by the case before; without the reset only the first case would download.
    NativeAdsHandler::_updatesChecked = false;
    std::string cached = Descriptor(1, {App(0, "com.a")});
    WriteFile("Corvane_NativeAds.json", cached);
    WriteFile("NativeAds_0.png", net::ScriptServer::MakePng(3, 3));
    Serve("/desc.json", c.served.empty() ? cached : c.served, c.status);
    mark_ = engine::Log::Count();
    NativeAdsHandler* h;
    Panel p = Make(h);
    Settle();
    auto lines = Lines();
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0], "NativeAds: data path: " + NativeAdsUtils::GetSettingsFilePath());
    // The data path line comes first in each case and is checked on its own; the rest must match
    // the case's lines exactly, with none added.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.lines);
    EXPECT_EQ(ReadFile("Corvane_NativeAds.json"), cached);
    EXPECT_EQ(ReadFile("NativeAds_0.png"), net::ScriptServer::MakePng(3, 3));
    // One action from the cached pass: a failed or refused download neither adds one nor takes it
    // away.
    EXPECT_EQ(p.play->onClick.count(), 1u);
    EXPECT_EQ(h->currentVersion(), 1);
    // Takes the panel out and runs a frame before the next case builds another on the same cache
    // paths.
    eng_->Destroy(p.root);
    eng_->RunFrame(0.02);
  }
}

TEST_F(Promo, FailedFirstDownloadsWriteNothingAndTheNextEnableTriesAgain) {
  Serve("/desc.json", "", 404);
  NativeAdsHandler* h;
  Panel p = Make(h);
  Settle();
  EXPECT_TRUE(Logged("NativeAds: WWW error: 404 Not Found"));
  EXPECT_FALSE(Exists("Corvane_NativeAds.json"));
  EXPECT_EQ(p.play->onClick.count(), 0u);
  // Now the transfer succeeds but the list has the wrong type. A first descriptor has to be
  // readable before it is written to the cache.
  Serve("/desc.json", "{\"Version\":1,\"AppsList-Android\":{}}");
  p.root->SetActive(false);
  p.root->SetActive(true);
  Settle();
  // The second enable asked again, so a failed first download does not count as the check having
  // been done.
  EXPECT_EQ(server_.Requests("/desc.json"), 2);
  EXPECT_TRUE(Logged("NativeAds: Error parsing downloaded descriptor file"));
  EXPECT_FALSE(Exists("Corvane_NativeAds.json"));
}

TEST_F(Promo, AFirstLoadKeepsLeftOverIconsAndSkipsItemsWithoutAnAddress) {
  WriteFile("NativeAds_0.png", net::ScriptServer::MakePng(7, 7));  // from an earlier install
  // One item for each way through the icon loop: file already there, no address, a normal
  // download, and a 404.
  Serve("/desc.json", Descriptor(1, {App(0, "com.a"), "{\"Id\":\"com.noicon\"}", App(2, "com.c"), App(3, "com.d")}));
  ServeIcons(4, 5);
  // Replaces the answer that ServeIcons has just set for this path.
  Serve("/icon3.png", "", 404);
  NativeAdsHandler* h;
  Make(h);
  Settle();
  // On a first load an existing icon file is kept and not requested; only an update fetches it
  // again.
  EXPECT_EQ(server_.Requests("/icon0.png"), 0);
  EXPECT_EQ(ReadFile("NativeAds_0.png"), net::ScriptServer::MakePng(7, 7));
  EXPECT_FALSE(Exists("NativeAds_1.png"));
  EXPECT_TRUE(Exists("NativeAds_2.png"));
  EXPECT_FALSE(Exists("NativeAds_3.png"));
  // The count comes from the list, not from the icons that arrived: two of the four have no file.
  EXPECT_EQ(h->currentAppsCount(), 4);
  int noIcon = IndexOf("NativeAds: WWW error: no IconUrl for position 1");
  int notFound = IndexOf("NativeAds: WWW error: 404 Not Found");
  ASSERT_GE(noIcon, 0);
  // Icons are handled in list order, so the missing address at position 1 is reported before the
  // 404 at position 3. A failure does not stop the loop.
  ASSERT_GT(notFound, noIcon);
  auto lines = Lines();
  // Each cause is followed at once by this general line, so the lines of two icons do not mix. The
  // text is compared as the handler spells it.
  EXPECT_EQ(lines[size_t(noIcon) + 1], "NativeAds: Failded to load image");
  EXPECT_EQ(lines[size_t(notFound) + 1], "NativeAds: Failded to load image");
}

TEST_F(Promo, IconTransfersThatFailLeaveNoFile) {
  fs::path secret = data_ / "secret.png";
  // A real image, so a followed redirect would give a usable icon and show up as NativeAds_3.png.
  WriteFile("secret.png", net::ScriptServer::MakePng(2, 2));
  // Four ways to fail: a dropped connection, a body that ends after at most 30 of 1000 declared
  // bytes, a body of 50 MiB, and a redirect to a local file.
  std::vector<net::Answer> answers(4);
  answers[0].kind = net::Answer::Kind::Drop;
  answers[1].kind = net::Answer::Kind::CutMidBody;
  answers[1].body = net::ScriptServer::MakePng(8, 8).substr(0, 30);
  answers[1].declaredLength = 1000;
  answers[2].body = std::string(50u << 20, 'x');
  answers[3].kind = net::Answer::Kind::Redirect;
  answers[3].location = "file://" + secret.string();
  std::vector<std::string> apps;
  for (int i = 0; i < 4; ++i) {
    server_.Set("/icon" + std::to_string(i) + ".png", answers[size_t(i)]);
    apps.push_back(App(i, "com.a" + std::to_string(i)));
  }
  Serve("/desc.json", Descriptor(1, apps));
  NativeAdsHandler* h;
  Panel p = Make(h);
  Settle();
  auto lines = Lines();
  // That makes 3 + 4 × 2 = 11 lines: the cause and the general line for each icon.
  EXPECT_EQ(lines.size(), 3u + 4u * 2u);  // data path, downloaded, first load; then two lines an icon
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "NativeAds: Failded to load image"), 4);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(Exists("NativeAds_" + std::to_string(i) + ".png")) << i;
  for (const auto& entry : fs::directory_iterator(data_))
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  EXPECT_EQ(p.play->onClick.count(), 0u);  // no icon for the pick: the pass ends without an action
}

TEST_F(Promo, ThePickNeverChoosesTheGameItself) {
  std::string own = "com.quernsoft.haybarrow";
  // Three of four entries carry the game's own id, so a pick that did not leave them out would
  // almost surely hit one within the 21 passes.
  WriteFile("Corvane_NativeAds.json", Descriptor(1, {App(0, own), App(1, own), App(2, own), App(3, "com.other")}));
  for (int i = 0; i < 4; ++i) WriteFile("NativeAds_" + std::to_string(i) + ".png", net::ScriptServer::MakePng(2, 2));
  // The version equals the cached one, so this empty list cannot replace the cache.
  Serve("/desc.json", Descriptor(1, {}));
  NativeAdsHandler* h;
  Panel p = Make(h);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(h->id, "com.other");
    EXPECT_EQ(h->randomNumberofApps, 3);
    p.root->SetActive(false);
    p.root->SetActive(true);
  }
  // One action from Make and one from each of the 20 enables in the loop.
  EXPECT_EQ(p.play->onClick.count(), 21u);
}

TEST_F(Promo, AListOfOnlyTheOwnIdShowsWhatAnEmptyListShows) {
  // With its own id left out, the first list has nothing to pick from and must end like the empty
  // one, although the icon file exists.
  for (const std::string& list : {std::string("[") + App(0, "com.quernsoft.haybarrow") + "]", std::string("[]")}) {
    SCOPED_TRACE(list);
    WriteFile("Corvane_NativeAds.json", "{\"Version\":1,\"AppsList-Android\":" + list + "}");
    WriteFile("NativeAds_0.png", net::ScriptServer::MakePng(2, 2));
    NativeAdsHandler* h;
    Panel p = Make(h);
    EXPECT_TRUE(p.image->sprite.none());
    EXPECT_EQ(p.play->onClick.count(), 0u);
    eng_->Destroy(p.root);
    eng_->RunFrame(0.02);
  }
  EXPECT_EQ(client_->inFlight(), 0u);  // the pass ended before its comparison download
}

TEST_F(Promo, AnAbsentIdOpensTheBareDetailsAddress) {
  // The icon is already cached, so the address "x" is not needed to fill the panel.
  WriteFile("Corvane_NativeAds.json", Descriptor(1, {"{\"IconUrl\":\"x\"}"}));
  WriteFile("NativeAds_0.png", net::ScriptServer::MakePng(2, 2));
  NativeAdsHandler* h;
  Panel p = Make(h);
  EXPECT_EQ(Clicked(p.play), std::vector<std::string>{kStore});
  // Read when an action is added: the first action keeps the old address, and the one from the
  // next enable uses the new one. Only the host part is configured; the handler adds the path.
  h->storeAddress = "https://store.example";
  p.root->SetActive(false);
  p.root->SetActive(true);
  EXPECT_EQ(Clicked(p.play), (std::vector<std::string>{kStore, "https://store.example/store/apps/details?id="}));
}

TEST_F(Promo, ADamagedCacheIsReportedAndNeverTakesTheGameDown) {
  std::string good = Descriptor(1, {App(0, "com.a")});
  struct Case {
    std::string name;
    std::string descriptor;
    std::string icon;
    bool filled;
  };
  std::string png = net::ScriptServer::MakePng(4, 4);
  for (const Case& c : {Case{"truncated descriptor", good.substr(0, good.size() / 2), png, false},
                        Case{"binary descriptor", std::string("\x89PNG\0\0", 6), png, false},
                        Case{"truncated icon", good, png.substr(0, 20), false}}) {
    SCOPED_TRACE(c.name);
    NativeAdsHandler::_updatesChecked = false;
    // Request counts belong to the server and would otherwise carry over from the case before.
    server_.ResetCounts();
    WriteFile("Corvane_NativeAds.json", c.descriptor);
    WriteFile("NativeAds_0.png", c.icon);
    Serve("/desc.json", good);
    mark_ = engine::Log::Count();
    NativeAdsHandler* h;
    Panel p = Make(h);
    Settle();
    EXPECT_EQ(p.play->onClick.count(), 0u);
    EXPECT_TRUE(p.image->sprite.none());
    // Only for damaged descriptors. The parse lines come first, then the data path, and the pass
    // stops there: nothing is requested and the damaged file stays as it is. With the damaged icon
    // the descriptor is readable, but the pick has no sprite and so gets no action.
    if (c.descriptor != good) {
      EXPECT_EQ(Lines()[0], "NativeAds: Json parse error");
      EXPECT_EQ(Lines()[1], "NativeAds: desciptor is NULL");
      EXPECT_EQ(Lines()[2], "NativeAds: data path: " + NativeAdsUtils::GetSettingsFilePath());
      EXPECT_EQ(server_.Requests("/desc.json"), 0);
      EXPECT_EQ(ReadFile("Corvane_NativeAds.json"), c.descriptor);
    }
    eng_->Destroy(p.root);
    eng_->RunFrame(0.02);
  }
}

TEST_F(Promo, HidingThePanelMidDownloadWritesNothing) {
  Serve("/desc.json", Descriptor(1, {App(0, "com.a")}));
  net::Answer hang;
  hang.kind = net::Answer::Kind::Hang;
  server_.Set("/icon0.png", hang);
  NativeAdsHandler* h;
  Panel p = Make(h);
  // Waits until the server has seen the icon request, so that the panel is hidden in the middle of
  // that transfer; 200 rounds limit the wait.
  for (int i = 0; i < 200 && server_.Requests("/icon0.png") == 0; ++i) {
    client_->Poll(10);
    eng_->RunFrame(0.02);
  }
  ASSERT_EQ(server_.Requests("/icon0.png"), 1);
  EXPECT_EQ(client_->inFlight(), 1u);
  p.root->SetActive(false);
  // The transfer is dropped inside the disable call, without a poll or a frame.
  EXPECT_EQ(client_->inFlight(), 0u);
  Settle();
  // The descriptor is written before its icons are requested, so it is there although the icon
  // never came.
  EXPECT_TRUE(Exists("Corvane_NativeAds.json"));
  EXPECT_FALSE(Exists("NativeAds_0.png"));
  EXPECT_FALSE(Exists("NativeAds_0.png.part"));
}

TEST_F(Promo, TheWindowFillsOnceInItsLifeAndBothButtonsOpenThePick) {
  WriteFile("Corvane_SelfCrossPromo.json", Descriptor(1, {App(0, "com.quernsoft.omnilane"), App(1, "com.b")}));
  WriteFile("SelfCrossPromo_0.png", net::ScriptServer::MakePng(2, 2));
  WriteFile("SelfCrossPromo_1.png", net::ScriptServer::MakePng(3, 3));
  Serve("/desc.json", Descriptor(1, {}));
  SelfCrossPromotionHandler* h;
  Panel p = Make(h);
  EXPECT_TRUE(p.image->sprite.none());  // the start hook runs before the first frame
  // This handler fills in its start hook, which runs with a frame, where the other one fills in
  // the enable call.
  eng_->RunFrame(0.02);
  EXPECT_EQ(h->id, "com.b");
  EXPECT_EQ(SpriteWidth(p.image), 3);
  Settle();
  EXPECT_TRUE(Logged("SelfCrossPromo: Downloaded version is not new."));
  EXPECT_TRUE(Logged("SelfCrossPromo: data path: " + SelfCrossPromoUtils::GetSettingsFilePath()));
  // Showing the window again neither picks again nor adds an action, so each button below opens a
  // single address.
  for (int i = 0; i < 2; ++i) {
    p.root->SetActive(false);
    eng_->RunFrame(0.02);
    p.root->SetActive(true);
    eng_->RunFrame(0.02);
  }
  EXPECT_EQ(Clicked(p.play), std::vector<std::string>{std::string(kStore) + "com.b"});
  EXPECT_EQ(Clicked(p.ok), std::vector<std::string>{std::string(kStore) + "com.b"});
  EXPECT_EQ(server_.Requests("/desc.json"), 1);
  EXPECT_TRUE(SelfCrossPromotionHandler::_updatesChecked);
  EXPECT_FALSE(NativeAdsHandler::_updatesChecked);
}

TEST_F(Promo, AnAcceptedUpdateGivesEachWindowButtonTwoActions) {
  // The cached pass adds one action to each button and the accepted version 2 starts a second pass
  // that adds another; the first ones are not removed.
  WriteFile("Corvane_SelfCrossPromo.json", Descriptor(1, {App(0, "com.old")}));
  WriteFile("SelfCrossPromo_0.png", net::ScriptServer::MakePng(2, 2));
  Serve("/desc.json", Descriptor(2, {App(0, "com.new")}));
  ServeIcons(1, 6);
  SelfCrossPromotionHandler* h;
  Panel p = Make(h);
  eng_->RunFrame(0.02);
  Settle();
  std::vector<std::string> both = {std::string(kStore) + "com.old", std::string(kStore) + "com.new"};
  EXPECT_EQ(Clicked(p.play), both);
  EXPECT_EQ(Clicked(p.ok), both);
  EXPECT_EQ(SpriteWidth(p.image), 6);
}

TEST_F(Promo, TheTwoHandlersKeepIndependentCaches) {
  std::string selfCached = Descriptor(1, {App(0, "com.s")});
  WriteFile("Corvane_SelfCrossPromo.json", selfCached);
  WriteFile("SelfCrossPromo_0.png", net::ScriptServer::MakePng(2, 2));
  WriteFile("Corvane_NativeAds.json", Descriptor(1, {App(0, "com.n")}));
  WriteFile("NativeAds_0.png", net::ScriptServer::MakePng(2, 2));
  Serve("/desc.json", Descriptor(5, {App(0, "com.newer")}));
  Serve("/self.json", selfCached);
  ServeIcons(1, 8);
  NativeAdsHandler* native;
  SelfCrossPromotionHandler* window;
  Make(native);
  Panel w = Make(window);
  // Make points both handlers at /desc.json. The change is in time for the window, which starts
  // with the next frame, while the other handler has already begun its pass.
  window->configFileUrl = server_.url() + "/self.json";
  eng_->RunFrame(0.02);
  Settle();
  EXPECT_EQ(native->currentVersion(), 5);
  EXPECT_EQ(ReadFile("NativeAds_0.png"), net::ScriptServer::MakePng(8, 8));
  // The newer descriptor at /desc.json went to the other handler alone; the window compared
  // version 1 with version 1 and kept its files.
  EXPECT_EQ(window->currentVersion(), 1);
  EXPECT_EQ(ReadFile("Corvane_SelfCrossPromo.json"), selfCached);
  EXPECT_EQ(ReadFile("SelfCrossPromo_0.png"), net::ScriptServer::MakePng(2, 2));
  EXPECT_EQ(server_.Requests("/self.json"), 1);
  EXPECT_EQ(w.play->onClick.count(), 1u);
}

}  // namespace
