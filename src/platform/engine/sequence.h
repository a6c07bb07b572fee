// The timed-sequence scheduler: running sequences, their waits, and delayed invocations.
//
// Each frame, after the updates, every sequence whose wait is over resumes (in the order they
// were started); a wait lasts at least one frame, and a sequence that ends lets the ones waiting
// for it go on in the same frame. Then the invocations that are due run.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/coroutine.h"

namespace engine {

class Sequencer;

struct Sequence {
  uint64_t id = 0;
  Engine* engine = nullptr;
  Sequencer* sequencer = nullptr;
  Component* owner = nullptr;
  Co::Handle handle;
  WaitKind wait = WaitKind::None;
  double until = 0;
  uint64_t frame = 0;  // frame in which it suspended
  uint64_t other = 0;  // the sequence waited for
  std::function<bool()> condition;
  bool running = false;  // inside resume right now
  bool ended = false;    // finished or stopped; the frame is gone
  bool stopRequested = false;
  bool waitedOn = false;  // another sequence waits for this one to end
};

class Sequencer {
 public:
  explicit Sequencer(Engine& engine) : engine_(engine) {}
  ~Sequencer();
  Sequencer(const Sequencer&) = delete;
  Sequencer& operator=(const Sequencer&) = delete;

  // Runs CO at once up to its first wait; an empty reference when OWNER is not visible.
  SequenceRef Start(Component* owner, Co co);
  // A sequence stopped from inside itself ends when it next waits.
  void Stop(uint64_t id);
  void StopAllOf(const Component* owner);
  bool Running(uint64_t id) const;
  size_t runningCount() const;

  void InvokeLater(Component* owner, std::string op, float delay);
  void CancelInvokes(const Component* owner);

  // The frame's turn: resumes what is due, then runs the due invocations.
  void ResumeWaiting();
  void RunDueInvocations();

  // Set by the awaitables as a sequence suspends.
  void SetWait(Sequence* s, WaitKind kind, double until = 0, uint64_t other = 0, std::function<bool()> cond = {});

 private:
  struct Invocation {
    Component* owner;
    std::string op;
    double due;
  };

  void Resume(Sequence* s);
  bool WaitSatisfied(const Sequence& s) const;

  Engine& engine_;
  std::vector<std::unique_ptr<Sequence>> sequences_;  // in the order started: ids grow
  std::vector<Invocation> invocations_;
  uint64_t nextId_ = 1;
};

}  // namespace engine
