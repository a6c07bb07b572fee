// Starts the analytics and messaging SDK when its scene opens: the dependency check, then the
// push topic, the notification permission and a bounded text log of every push message and
// token arrival. MyLevelEvent reports a fixed set of level events.
//
// The dependency check's continuation (and with it the messaging set-up) runs on the SDK's
// worker thread and messages arrive on it; DebugLog is therefore serialised.
#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "platform/analytics_sdk/analytics_sdk.h"
#include "platform/engine/component.h"

class FirebaseSetup : public engine::Component {
 public:
  static constexpr int kMaxLogSize = 16382;

  std::shared_ptr<analytics_sdk::App> app;  // kept once the dependency check has passed
  std::string topic = "TestTopic";
  std::string logText;                       // guarded by logMutex_; read it through LogText()

  void Start() override;
  void OnDestroy() override;

  virtual void OnMessageReceived(const void* sender, const analytics_sdk::MessageReceivedEventArgs& e);
  virtual void OnTokenReceived(const void* sender, const analytics_sdk::TokenReceivedEventArgs& e);

  void MyLevelEvent();
  void ToggleTokenOnInit();
  void DebugLog(const std::string& s);
  bool LogTaskCompletion(const analytics_sdk::Task& task, const std::string& operation);

  // A copy of the log, taken under its lock.
  std::string LogText() const;
  // Whether the messaging set-up has run (handlers registered, requests sent).
  bool IsSetUp() const;

 private:
  // Shared with the SDK's callbacks, which may run after this component has gone.
  struct Life {
    std::mutex mutex;  // held while the set-up runs, so destruction waits for it
    bool alive = true;
  };

  void InitializeFirebase();

  std::shared_ptr<Life> life_ = std::make_shared<Life>();
  mutable std::mutex logMutex_;
  bool setUp_ = false;  // guarded by life_->mutex
  analytics_sdk::ListenerId messageListener_ = 0;
  analytics_sdk::ListenerId tokenListener_ = 0;
};
