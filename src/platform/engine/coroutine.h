// Timed sequences as C++20 coroutines.
//
//   Co Blink() {
//     panel->SetActive(true);
//     co_await WaitForSeconds(1.5f);   // game time: scaled by the time scale
//     panel->SetActive(false);
//   }
//   StartCoroutine(Blink());            // runs up to the first wait inside this call
#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Engine;
class Component;
struct Sequence;

class Co {
 public:
  struct promise_type {
    Sequence* sequence = nullptr;
    Co get_return_object() { return Co(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Co() = default;
  explicit Co(Handle h) : handle_(h) {}
  Co(Co&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Co& operator=(Co&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Co() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a Co runs it as a nested sequence of the same owner and waits for its end.
  bool await_ready() const noexcept { return false; }
  bool await_suspend(Handle waiter);
  void await_resume() const noexcept {}

 private:
  Handle handle_;
};

// A started sequence; stays valid (and harmless) after the sequence ended.
class SequenceRef {
 public:
  SequenceRef() = default;
  SequenceRef(Engine* engine, uint64_t id) : engine_(engine), id_(id) {}
  bool running() const;
  uint64_t id() const { return id_; }
  explicit operator bool() const { return id_ != 0; }

  bool await_ready() const { return !running(); }
  void await_suspend(Co::Handle waiter) const;
  void await_resume() const noexcept {}

 private:
  Engine* engine_ = nullptr;
  uint64_t id_ = 0;
};

enum class WaitKind { None, GameTime, RealTime, NextFrame, Sequence, Until };

struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Co::Handle h) const;
  void await_resume() const noexcept {}
};

// Real time: not slowed by the time scale.
struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Co::Handle h) const;
  void await_resume() const noexcept {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Co::Handle h) const;
  void await_resume() const noexcept {}
};

// Checked once a frame, with the other waits.
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const { return condition(); }
  void await_suspend(Co::Handle h) const;
  void await_resume() const noexcept {}
};

}  // namespace engine
