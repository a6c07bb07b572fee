#include "platform/net/script_server.h"

#include <httplib.h>
#include <stb_image_write.h>
#include <sys/socket.h>
#include <netinet/in.h>

#include <chrono>
#include <vector>

namespace net {
namespace {

// stb's write callback; it may be called several times for one image, so it appends.
void AppendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::string*>(context);
  out->append(static_cast<const char*>(data), size_t(size));
}

// The -1 for other families matches no real port.
int PortOf(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
  if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
  return -1;
}

// cpp-httplib has no way to close a connection without answering; this finds the accepted
// socket by its two ports and shuts it, so the client sees the connection end with no reply.
void ShutConnection(int serverPort, int clientPort) {
  // Starts past the three standard streams. Files fail getsockname and the listening socket fails
  // getpeername, so both are passed over.
  for (int fd = 3; fd < 4096; ++fd) {
    sockaddr_storage local{}, peer{};
    socklen_t localLen = sizeof local, peerLen = sizeof peer;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLen) != 0) continue;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerLen) != 0) continue;
    // The order of the ports matters when the client is in this process: with server port 8080 and
    // client port 50000, the accepted socket is local 8080, peer 50000, and the client's own end
    // is the reverse.
    if (PortOf(local) == serverPort && PortOf(peer) == clientPort) {
      // Shuts the connection but leaves the descriptor open, since httplib still owns it and
      // closes it.
      shutdown(fd, SHUT_RDWR);
      return;
    }
  }
}

}  // namespace

ScriptServer::ScriptServer() = default;

ScriptServer::~ScriptServer() { Stop(); }

std::string ScriptServer::MakePng(int width, int height) {
  std::vector<unsigned char> rgba(size_t(width) * size_t(height) * 4);
  // Red grows along x and green along y: for width 3, red is 0, 127, 255. A side of 1 divides by 1
  // and gives 0.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
      p[0] = static_cast<unsigned char>(255 * x / (width > 1 ? width - 1 : 1));
      p[1] = static_cast<unsigned char>(255 * y / (height > 1 ? height - 1 : 1));
      p[2] = 160;
      p[3] = 255;
    }
  std::string png;
  stbi_write_png_to_func(AppendBytes, &png, width, height, 4, rgba.data(), width * 4);
  return png;
}

bool ScriptServer::Start() {
  if (running()) return true;
  server_ = std::make_unique<httplib::Server>();
  // One request a connection: a stop never waits out an idle keep-alive connection.
  server_->set_keep_alive_max_count(1);
  server_->Get(R"(.*)", [this](const httplib::Request& req, httplib::Response& res) {
    // Passed as untyped pointers, so the header need not declare httplib's request and response;
    // Serve casts them back.
    Serve(req.path, const_cast<httplib::Request*>(&req), &res);
  });
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Left over from an earlier Stop, a true here would end every Sleep at once.
    stop_ = false;
  }
  int port = server_->bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    server_.reset();
    return false;
  }
  port_ = port;
  // The socket listens from the bind on: connections made before the accept loop runs wait in its queue.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  // A stop that came before the accept loop runs would be lost and leave the loop running.
  while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void ScriptServer::Stop() {
  if (!server_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the mutex, so a Sleep that has just tested stop_ and is about to wait cannot miss
    // the notify.
    stop_ = true;
  }
  stopping_.notify_all();
  server_->stop();
  if (thread_.joinable()) thread_.join();
  server_.reset();
  // Reset after the join, because a handler may still read port_ to drop its connection.
  port_ = 0;
}

void ScriptServer::Set(const std::string& path, Answer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[path] = std::move(answer);
}

// Kept apart from the answers, so a later Set of the same path keeps the delay; 0 ends it.
void ScriptServer::SetDelay(const std::string& path, double seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  delays_[path] = seconds;
}

int ScriptServer::Requests(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

void ScriptServer::ResetCounts() {
  std::lock_guard<std::mutex> lock(mutex_);
  counts_.clear();
}

// The wait releases the mutex, so other requests and Set go on meanwhile. wait_for returns stop_
// as it stands at the end, hence the negation.
bool ScriptServer::Sleep(double seconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return !stopping_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stop_; });
}

void ScriptServer::Serve(const std::string& path, void* request, void* response) {
  auto& req = *static_cast<httplib::Request*>(request);
  auto& res = *static_cast<httplib::Response*>(response);
  Answer answer;
  bool known = false;
  double delay = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted before any delay or fault, so dropped, hanging and unknown paths count too.
    counts_[path]++;
    if (auto it = answers_.find(path); it != answers_.end()) {
      answer = it->second;
      known = true;
    }
    if (auto it = delays_.find(path); it != delays_.end()) delay = it->second;
  }
  if (!known) {
    answer.status = 404;
    answer.contentType = "text/plain";
  }
  // Applies to unknown paths as well: their 404 comes late if a delay is set.
  if (delay > 0 && !Sleep(delay)) return;
  switch (answer.kind) {
    case Answer::Kind::Body:
      res.status = answer.status;
      res.reason = answer.reason;
      if (!answer.body.empty()) res.set_content(answer.body, answer.contentType);
      return;
    case Answer::Kind::Redirect:
      res.set_redirect(answer.location, 302);
      return;
    case Answer::Kind::Drop:
      ShutConnection(port_, req.remote_port);
      res.status = 500;
      return;
    case Answer::Kind::Hang:
      // Each round lasts up to an hour; only Stop ends the loop.
      while (Sleep(3600)) {
      }
      return;
    case Answer::Kind::Drip: {
      // httplib calls the provider after Serve has returned, when ANSWER is gone, so the provider
      // shares ownership of the body.
      auto body = std::make_shared<std::string>(answer.body);
      double every = answer.dripSeconds;
      res.status = answer.status;
      res.set_content_provider(body->size(), answer.contentType,
                               [this, body, every](size_t offset, size_t, httplib::DataSink& sink) {
                                 // Waits before each byte, the first included: "abc" at 1 second a
                                 // byte takes about 3 seconds.
                                 if (!Sleep(every)) return false;
                                 sink.write(body->data() + offset, 1);
                                 return true;
                               });
      return;
    }
    case Answer::Kind::CutMidBody: {
      auto body = std::make_shared<std::string>(answer.body);
      res.status = answer.status;
      // With 100 bytes declared and a body of 10, the first call sends 10 and the next, at offset
      // 10, returns false, leaving the client 90 short.
      res.set_content_provider(answer.declaredLength, answer.contentType,
                               [body](size_t offset, size_t, httplib::DataSink& sink) {
                                 if (offset >= body->size()) return false;  // closes the connection
                                 sink.write(body->data() + offset, body->size() - offset);
                                 return true;
                               });
      return;
    }
  }
}

}  // namespace net
