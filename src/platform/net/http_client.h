// HTTP GET over libcurl's multi interface, driven from the frame loop: a timed sequence awaits a
// transfer without blocking frames.
//
//   net::WebRequest request = net::WebRequest::Get(url, net::BodyKind::Text);
//   co_await request.Send();
//   if (!request.error().empty()) ...   // "404 Not Found", or the transport's message
//
// Safe defaults: http and https only (redirects too, at most 5), a connect timeout, a stall
// timeout, a body cap per kind, no signals. A request dropped before it ends is cancelled.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/coroutine.h"
#include "platform/engine/engine.h"

namespace net {

enum class BodyKind { Text, Bytes };

struct Limits {
  long connectTimeoutSeconds = 15;
  long stallSeconds = 30;  // a transfer that sends nothing for this long fails
  size_t textCap = size_t(1) << 20;
  size_t bytesCap = size_t(8) << 20;
  long maxRedirects = 5;
};

// The shared state of one transfer; the client fills it on the main thread.
struct Transfer {
  std::string url;
  BodyKind kind = BodyKind::Text;
  bool done = false;
  bool cancelled = false;
  long status = 0;
  std::string reason;  // of the last status line
  std::string body;
  std::string error;   // empty on success
  size_t cap = 0;
  bool overCap = false;
  void* easy = nullptr;  // CURL*, owned by the client while in flight
  std::vector<char> errorBuffer;
  bool loopbackOnly = false;
};

class HttpClient : public engine::FrameHook {
 public:
  // Attaches a client to ENGINE for as long as the result lives; the one Current() returns.
  static std::unique_ptr<HttpClient> Install(engine::Engine& engine);
  static HttpClient* Current();
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  std::shared_ptr<Transfer> Start(const std::string& url, BodyKind kind);
  void Cancel(const std::shared_ptr<Transfer>& transfer);
  size_t inFlight() const { return active_.size(); }

  // Moves every transfer on, waiting at most WAITMS for network activity when some are in flight.
  void Poll(int waitMs);
  void BeforeFrame() override;

  Limits limits;
  // Headless runs go faster than real time; there a frame with transfers in flight waits up to its
  // own duration for the network, so seconds of the script stay seconds of the network.
  void SetPaceFrames(bool pace) { paceFrames_ = pace; }
  // Headless runs are tests: they reach the loopback address only, never the internet, so what
  // they do never depends on the network around them.
  void SetLoopbackOnly(bool loopbackOnly) { loopbackOnly_ = loopbackOnly; }

 private:
  explicit HttpClient(engine::Engine& engine);
  void Finish(Transfer& transfer, int curlCode);

  engine::Engine& engine_;
  void* multi_ = nullptr;  // CURLM*
  std::vector<std::shared_ptr<Transfer>> active_;
  bool paceFrames_ = false;
  bool loopbackOnly_ = false;
};

// What a timed sequence holds: one GET; cancelled when dropped before it ended.
class WebRequest {
 public:
  static WebRequest Get(std::string url, BodyKind kind);
  WebRequest(WebRequest&&) noexcept = default;
  WebRequest& operator=(WebRequest&&) noexcept;
  ~WebRequest();

  // Starts the transfer; co_await the result to wait for its end.
  engine::WaitUntil Send();
  bool isDone() const { return transfer_ && transfer_->done; }
  const std::string& error() const;
  long responseCode() const { return transfer_ ? transfer_->status : 0; }
  const std::string& text() const;
  std::vector<uint8_t> bytes() const;

 private:
  WebRequest(std::string url, BodyKind kind) : url_(std::move(url)), kind_(kind) {}
  void Abandon();
  std::string url_;
  BodyKind kind_;
  std::shared_ptr<Transfer> transfer_;
};

// "404 Not Found": the error text of a status of 400 or more.
std::string StatusError(long status, const std::string& reason);

}  // namespace net
