// The awaitables of timed sequences: each tells the scheduler what its sequence waits for.
#include "platform/engine/coroutine.h"

#include <exception>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/sequence.h"

namespace engine {

void Co::promise_type::unhandled_exception() {
  try {
    // Rethrown only to learn its type. The exception ends here, and the coroutine goes on to its
    // final suspend like one that returned.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("timed sequence stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("timed sequence stopped by an exception");
  }
}

bool Co::await_suspend(Handle waiter) {
  Sequence* parent = waiter.promise().sequence;
  SequenceRef child = parent->sequencer->Start(parent->owner, std::move(*this));
  // Returning false resumes the waiter at once; a wait set on a child that has already ended would
  // have nothing to wait for.
  if (!child.running()) return false;  // ended within its first steps: go straight on
  parent->sequencer->SetWait(parent, WaitKind::Sequence, 0, child.id());
  return true;
}

// A default-made reference has no engine and counts as ended, so awaiting it does not suspend.
bool SequenceRef::running() const { return engine_ && engine_->SequenceRunning(id_); }

void SequenceRef::await_suspend(Co::Handle waiter) const {
  Sequence* s = waiter.promise().sequence;
  s->sequencer->SetWait(s, WaitKind::Sequence, 0, id_);
}

void WaitForSeconds::await_suspend(Co::Handle h) const {
  Sequence* s = h.promise().sequence;
  // The wait is a point in time, not a countdown: 1.5 seconds asked at game time 10 ends at 11.5.
  s->sequencer->SetWait(s, WaitKind::GameTime, s->engine->time.time() + double(seconds));
}

void WaitForSecondsRealtime::await_suspend(Co::Handle h) const {
  Sequence* s = h.promise().sequence;
  s->sequencer->SetWait(s, WaitKind::RealTime, s->engine->time.realtimeSinceStartup() + double(seconds));
}

void NextFrame::await_suspend(Co::Handle h) const {
  Sequence* s = h.promise().sequence;
  s->sequencer->SetWait(s, WaitKind::NextFrame);
}

void WaitUntil::await_suspend(Co::Handle h) const {
  Sequence* s = h.promise().sequence;
  // Reached only when await_ready has just found the condition false.
  s->sequencer->SetWait(s, WaitKind::Until, 0, 0, condition);
}

}  // namespace engine
