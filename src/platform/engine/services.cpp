// The engine's small services: audio requests, opening web addresses, random numbers, the main-thread dispatcher, key names.
#include "platform/engine/services.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "platform/engine/log.h"

// Small requests are carried out on the caller's thread, apart from posted work, which waits in a
// locked queue until RunPending takes it. Sounds and web addresses are recorded first and acted on
// afterwards, so the record also holds those that had no output or were not opened. An address
// passes IsOpenableUrl and needs the path FindOpener found before a child process is started for
// it.
extern char** environ;

namespace engine {

void Audio::PlayOneShot(const std::string& clip, const std::string& source, float volume) {
  played_.push_back({clip, source, volume});
  if (output) output(played_.back());
}

bool App::IsOpenableUrl(const std::string& url) {
  std::string scheme;
  for (char c : url.substr(0, url.find(':'))) scheme += char(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") return false;
  const std::string rest = url.substr(scheme.size());
  if (rest.rfind("://", 0) != 0 || rest.size() == 3 || rest.find_first_of("/?#", 3) == 3) return false;
  // The bytes are read as unsigned, or UTF-8 bytes above 0x7f could turn negative and be rejected
  // as control characters.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f) return false;
  return true;
}

// Looked up once, in the system's own folders: a PATH entry of the user's must not decide what runs.
std::filesystem::path App::FindOpener() {
  for (const char* candidate : {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open", "/bin/xdg-open"})
    if (access(candidate, X_OK) == 0) return candidate;
  return {};
}

void App::OpenURL(const std::string& url) {
  opened_.push_back(url);
  if (!launchUrls || url.empty()) return;
  if (!IsOpenableUrl(url)) {
    Log::Warning("not opening \"" + url + "\": only http and https addresses are handed to the system");
    return;
  }
  if (opener_.empty()) {
    Log::Warning("cannot open " + url + ": no xdg-open in /usr/bin, /usr/local/bin or /bin");
    return;
  }
  // The URL is one argument of the opener: no shell ever sees it.
  std::string program = opener_.string();
  char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  int rc = posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  // posix_spawn returns its error number instead of setting errno.
  if (rc != 0) {
    Log::Warning("cannot open " + url + ": " + std::strerror(rc));
    return;
  }
  std::thread([pid] {  // reap the opener without blocking the frame
    int status = 0;
    // An interrupted wait is repeated, or the finished opener would stay behind as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // The distribution includes both ends, hence the minus one: Range(0, 3) gives 0, 1 or 2.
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

namespace keys {
namespace {

constexpr std::pair<std::string_view, int> kNamed[] = {{"up", kUp}, {"down", kDown}, {"left", kLeft},
                                                       {"right", kRight}, {"w", kW}, {"a", kA},
                                                       {"s", kS}, {"d", kD}, {"space", kSpace}};

}  // namespace

int ByName(std::string_view name) {
  for (const auto& [n, code] : kNamed)
    if (n == name) return code;
  return -1;
}

std::string Names() {
  std::string out;
  for (const auto& [n, code] : kNamed) {
    if (!out.empty()) out += '|';
    out += n;
  }
  return out;
}

}  // namespace keys

size_t Dispatcher::PendingCount() const {
  std::lock_guard lock(mutex_);
  return pending_.size();
}

void Dispatcher::RunPending() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    // The swap lets the lock go before the work runs, so work may itself call Post without
    // deadlock; what it posts waits for the next RunPending.
    batch.swap(pending_);
  }
  for (auto& work : batch) work();
}

}  // namespace engine
