/*
 * Brings up the analytics SDK in stages and keeps a text log of what push messaging does. Start
 * asks for the dependency check; its continuation creates the app and runs InitializeFirebase,
 * which registers the handlers and sends the topic and permission requests. Their results come
 * back on the main thread and end in DebugLog, as do message and token arrivals. The shared Life
 * object ties these callbacks to OnDestroy: its mutex keeps set-up and destruction apart, and its
 * flag tells a late callback to leave the component alone.
 */
#include "game/analytics/FirebaseSetup.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

using analytics_sdk::Analytics;
using analytics_sdk::DependencyStatus;
using analytics_sdk::Messaging;
using analytics_sdk::Task;

namespace {

// A message part from outside stays on its own log line: line breaks in it are written as \n, \r.
std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else out += c;
  }
  return out;
}

}  // namespace

void FirebaseSetup::Start() {
  // The callbacks hold their own reference to Life, so the flag still exists when one runs after
  // the component has been destroyed. They must look at alive before using this.
  std::shared_ptr<Life> life = life_;
  analytics_sdk::App::CheckAndFixDependenciesAsync().ContinueWith(
      [this, life](const analytics_sdk::TaskOf<DependencyStatus>& task) {
        std::lock_guard lock(life->mutex);
        if (!life->alive) return;
        // An empty result, from a canceled or failed check, compares unequal to Available and
        // takes the error branch, where the text is chosen without reading the empty optional.
        std::optional<DependencyStatus> status = task.Result();
        if (status == DependencyStatus::Available) {
          app = analytics_sdk::App::DefaultInstance();
          InitializeFirebase();
        } else {
          engine::Log::Error("Could not resolve all analytics SDK dependencies: " +
                             (status ? analytics_sdk::Name(*status) : std::string(task.IsCanceled() ? "canceled" : "failed")));
        }
      });
}

// Runs on the SDK's worker, with life_->mutex held.
void FirebaseSetup::InitializeFirebase() {
  messageListener_ = Messaging::MessageReceived().Add(
      [this](const void* sender, const analytics_sdk::MessageReceivedEventArgs& e) { OnMessageReceived(sender, e); });
  tokenListener_ = Messaging::TokenReceived().Add(
      [this](const void* sender, const analytics_sdk::TokenReceivedEventArgs& e) { OnTokenReceived(sender, e); });
  // Set before the requests are sent, but the mutex is held until this function returns, so
  // IsSetUp cannot report true halfway through. IsSetUp must not be called from here: std::mutex
  // is not recursive.
  setUp_ = true;

  std::shared_ptr<Life> life = life_;
  const std::string subscription = "Subscription to " + topic;
  Messaging::SubscribeAsync(topic).ContinueWithOnMainThread([this, life, subscription](const Task& task) {
    if (life->alive) LogTaskCompletion(task, subscription);
  });
  DebugLog("Push messaging initialised");
  Messaging::RequestPermissionAsync().ContinueWithOnMainThread([this, life](const Task& task) {
    if (life->alive) LogTaskCompletion(task, "Notification permission request");
  });
}

void FirebaseSetup::OnDestroy() {
  std::lock_guard lock(life_->mutex);  // waits for a set-up in progress on the worker
  // Cleared under the mutex, so a dependency check that finishes later returns at once instead of
  // registering handlers. The mutex stays held while Remove waits for a running handler; a handler
  // must therefore not take it, for example through IsSetUp, or both would wait for ever. DebugLog
  // uses the separate logMutex_.
  life_->alive = false;
  // Remove waits for a message or token handler still running on the worker.
  if (messageListener_) Messaging::MessageReceived().Remove(messageListener_);
  if (tokenListener_) Messaging::TokenReceived().Remove(tokenListener_);
  messageListener_ = tokenListener_ = 0;
}

bool FirebaseSetup::LogTaskCompletion(const Task& task, const std::string& operation) {
  // Cancellation and failure are ruled out first, so the completed line is written only for what
  // remains. A task in none of the three states writes nothing and gives false.
  if (task.IsCanceled()) {
    DebugLog(operation + " canceled.");
    return false;
  }
  if (task.IsFaulted()) {
    DebugLog(operation + " encounted an error.");
    if (auto failure = task.Exception()) {
      for (const analytics_sdk::ExceptionPtr& e : failure->Flatten()) {
        std::string prefix;
        if (auto* messaging = dynamic_cast<const analytics_sdk::MessagingException*>(e.get()))
          prefix = "Error." + analytics_sdk::MessagingErrorName(messaging->ErrorCode()) + ": ";
        DebugLog(prefix + e->FullText());
      }
    }
    return false;
  }
  if (task.IsCompleted()) {
    DebugLog(operation + " completed");
    return true;
  }
  return false;
}

void FirebaseSetup::DebugLog(const std::string& s) {
  std::lock_guard lock(logMutex_);
  engine::Log::Info(s);
  logText += s;
  logText += '\n';
  // Every entry ends with "\n", so this ends; an entry longer than the bound empties the log.
  while (logText.size() > size_t(kMaxLogSize)) {
    // Drops one whole line from the front per pass. With 16380 characters stored, a 9-character
    // entry and its line break bring the size to 16390, over the limit of 16382; removing a first
    // line of 30 characters, line break included, leaves 16360 and the loop stops.
    size_t end = logText.find('\n');
    logText.erase(0, end == std::string::npos ? logText.size() : end + 1);
  }
}

std::string FirebaseSetup::LogText() const {
  std::lock_guard lock(logMutex_);
  return logText;
}

bool FirebaseSetup::IsSetUp() const {
  std::lock_guard lock(life_->mutex);
  return setUp_;
}

void FirebaseSetup::OnMessageReceived(const void* /*sender*/, const analytics_sdk::MessageReceivedEventArgs& e) {
  const analytics_sdk::Message& m = e.message;
  DebugLog("Received a new message");
  if (m.notification) {
    DebugLog("title: " + OneLine(m.notification->title));
    DebugLog("body: " + OneLine(m.notification->body));
    if (m.notification->android) DebugLog("android channel_id: " + OneLine(m.notification->android->channelId));
  }
  if (!m.from.empty()) DebugLog("from: " + OneLine(m.from));
  if (m.link) DebugLog("link: " + OneLine(*m.link));
  if (!m.data.empty()) {
    DebugLog("data:");
    for (const auto& [key, value] : m.data) DebugLog("  " + OneLine(key) + ": " + OneLine(value));
  }
}

void FirebaseSetup::OnTokenReceived(const void* /*sender*/, const analytics_sdk::TokenReceivedEventArgs& /*e*/) {
  // Records the arrival and leaves the token's value out of the log.
  DebugLog("Received a registration token");
}

void FirebaseSetup::ToggleTokenOnInit() {
  bool enabled = !Messaging::TokenRegistrationOnInitEnabled();
  Messaging::SetTokenRegistrationOnInitEnabled(enabled);
  DebugLog(std::string("Automatic token registration at start: ") + (enabled ? "True" : "False"));
}

void FirebaseSetup::MyLevelEvent() {
  if (engine().app.reachability != engine::Reachability::NotReachable) {
    Analytics::LogEvent(Analytics::kEventLevelStart);
    Analytics::LogEvent("GameStart");
  }
  Analytics::LogEvent("MyLevel", "LevelTest" + std::to_string(1), 1);
  Analytics::LogEvent("GameStart");
  Analytics::LogEvent(Analytics::kEventLevelStart);
}
