#include "platform/engine/services.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/engine/log.h"

extern char** environ;

namespace engine {

void Audio::PlayOneShot(const std::string& clip, const std::string& source, float volume) {
  played_.push_back({clip, source, volume});
  if (output) output(played_.back());
}

void App::OpenURL(const std::string& url) {
  opened_.push_back(url);
  if (!launchUrls || url.empty()) return;
  // The URL is one argument of the opener: no shell ever sees it.
  std::string program = "xdg-open";
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Warning("cannot open " + url + ": " + std::strerror(rc));
    return;
  }
  std::thread([pid] {  // reap the opener without blocking the frame
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  return std::uniform_int_distribution<int>(min, maxExclusive - 1)(gen_);
}

float Random::Range(float min, float max) {
  if (max <= min) return min;
  return std::uniform_real_distribution<float>(min, max)(gen_);
}

void Dispatcher::Post(std::function<void()> work) {
  std::lock_guard lock(mutex_);
  pending_.push_back(std::move(work));
}

size_t Dispatcher::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void Dispatcher::RunPending() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
  }
  for (auto& work : batch) work();
}

}  // namespace engine
