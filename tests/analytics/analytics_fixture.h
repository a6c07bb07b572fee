// An engine with the analytics SDK's service, as a run of the game has it, and one object
// carrying FirebaseSetup; frames wait for the SDK's worker as headless runs do.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/analytics/FirebaseSetup.h"
#include "platform/analytics_sdk/engine_link.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace analytics_test {

class Device : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::path(HB_ANALYTICS_TEST_TMP) /
            ("device-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(data_);
    engine_ = std::make_unique<engine::Engine>(engine::Engine::Options{HB_ASSETS_DIR, data_});
    link_ = std::make_unique<analytics_sdk::EngineLink>(*engine_, true);
    logMark_ = engine::Log::Count();
  }
  void TearDown() override {
    link_.reset();
    engine_.reset();
    std::filesystem::remove_all(data_);
  }

  analytics_sdk::Service& sdk() { return link_->service(); }

  // A kept object with FirebaseSetup; its Start runs in the next frame.
  FirebaseSetup* AddSetup() {
    engine::GameObject* object = engine_->CreateObject("FirebaseSetup");
    engine_->DontDestroyOnLoad(object);
    return object->AddComponent<FirebaseSetup>();
  }
  // A set-up that has started and finished its start-up (its task completions included).
  FirebaseSetup* StartedSetup() {
    FirebaseSetup* setup = AddSetup();
    Frames(2);
    return setup;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine_->RunFrame(0.02);
  }
  // Developer-log lines since the fixture began (or the last Mark).
  std::vector<std::string> LogLines() const {
    std::vector<std::string> out;
    for (const engine::LogLine& l : engine::Log::Since(logMark_)) out.push_back(l.text);
    return out;
  }
  void Mark() { logMark_ = engine::Log::Count(); }

  std::filesystem::path data_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<analytics_sdk::EngineLink> link_;
  size_t logMark_ = 0;
};

// The lines of a log text, without the final empty one.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1) out.push_back(text.substr(from, nl - from));
  if (from < text.size()) out.push_back(text.substr(from));
  return out;
}

}  // namespace analytics_test
