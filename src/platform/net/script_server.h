// A small HTTP server on 127.0.0.1 for scripts and tests: each path is told what to answer;
// paths it was not told about answer 404 Not Found. Runs its own threads (cpp-httplib).
#pragma once
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace net {

struct Answer {
  enum class Kind { Body, Redirect, Drop, Hang, Drip, CutMidBody } kind = Kind::Body;
  int status = 200;
  std::string reason;  // empty: the standard phrase
  std::string body;
  std::string contentType = "application/octet-stream";
  std::string location;       // Redirect
  double delaySeconds = 0;    // before anything is sent
  double dripSeconds = 1;     // Drip: one byte of BODY this often
  size_t declaredLength = 0;  // CutMidBody: announced; BODY is what is sent before the close
};

class ScriptServer {
 public:
  ScriptServer();
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  // Starts on a free port of 127.0.0.1; false when no port could be had.
  bool Start();
  void Stop();
  bool running() const { return port_ != 0; }
  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  void Set(const std::string& path, Answer answer);
  // Keeps the answer and makes it come SECONDS late.
  void SetDelay(const std::string& path, double seconds);
  // GETs of PATH since the last ResetCounts.
  int Requests(const std::string& path) const;
  void ResetCounts();

  // A W×H PNG image (a colour gradient).
  static std::string MakePng(int width, int height);

 private:
  void Serve(const std::string& path, void* request, void* response);
  // Sleeps up to SECONDS; false when the server stops meanwhile.
  bool Sleep(double seconds);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stop_ = false;
  std::map<std::string, Answer> answers_;
  std::map<std::string, double> delays_;
  std::map<std::string, int> counts_;
};

}  // namespace net
