// The secondary ad network's SDK: initialisation with a game id and a test mode, placements
// loaded and shown with listeners, and one banner placement.
//
// Listeners are held weakly: a listener that is gone when its answer comes gets nothing.
// Initialisation and load answers arrive later (at the start of a frame on the main thread by
// default, or on the SDK's worker thread); everything a show causes runs on the main thread.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace adnet2 {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, InitializeFailed, Internal, InvalidArgument, NoFill, Timeout };
enum class ShowError { NotInitialized, NotReady, VideoPlayerError, InvalidArgument, NoConnection, AlreadyShowing, Internal };
// How a shown placement ended: watched to the end, skipped, or not known.
enum class ShowCompletionState { Completed, Skipped, Unknown };
enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

class InitializationListener {
 public:
  virtual ~InitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
 public:
  virtual ~LoadListener() = default;
  virtual void OnAdLoaded(const std::string& placementId) = 0;
  virtual void OnAdFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
};

class ShowListener {
 public:
  virtual ~ShowListener() = default;
  virtual void OnShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placementId) = 0;
  virtual void OnShowClick(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

class Advertisement {
 public:
  static void Initialize(const std::string& gameId, bool testMode, std::weak_ptr<InitializationListener> listener);
  static bool IsInitialized();
  static void Load(const std::string& placementId, std::weak_ptr<LoadListener> listener);
  // A loaded placement goes on screen and takes the app to the background until it completes;
  // any other placement reports a show failure at once.
  static void Show(const std::string& placementId, std::weak_ptr<ShowListener> listener);

  class Banner {
   public:
    struct LoadOptions {
      std::function<void()> loadCallback;
      std::function<void(const std::string& message)> errorCallback;
    };
    struct Options {
      std::function<void()> clickCallback;
      std::function<void()> showCallback;
      std::function<void()> hideCallback;
    };
    // Where the next shown banner sits; bottom centre unless set.
    static void SetPosition(BannerPosition position);
    static void Load(const std::string& placementId, LoadOptions options);
    static void Show(const std::string& placementId, Options options);
    // DESTROY false keeps the banner loaded for the next Show.
    static void Hide(bool destroy = false);
  };
};

}  // namespace adnet2
