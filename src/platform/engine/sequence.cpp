// The timed-sequence scheduler: starting, resuming, stopping sequences; delayed invocations.
#include "platform/engine/sequence.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace engine {

Sequencer::~Sequencer() {
  for (auto& s : sequences_)
    if (s->handle) s->handle.destroy();
}

// Takes over the coroutine and runs it at once up to its first wait. A refused start destroys it.
SequenceRef Sequencer::Start(Component* owner, Co co) {
  Co::Handle h = co.Release();
  if (!h) return {};
  if (!owner || owner->destroyed() || !owner->gameObject()->activeInHierarchy()) {
    Log::Warning("a timed sequence cannot start: " + ObjectLabel(owner ? owner->gameObject() : nullptr) +
                 " is not visible");
    h.destroy();
    return {};
  }
  auto s = std::make_unique<Sequence>();
  // Ids only grow and new entries go to the back, so the list stays sorted by id, which the binary
  // search in SetWait needs.
  s->id = nextId_++;
  s->engine = &engine_;
  s->sequencer = this;
  s->owner = owner;
  s->handle = h;
  h.promise().sequence = s.get();
  Sequence* raw = s.get();
  sequences_.push_back(std::move(s));
  // The promise link and the list entry must exist first, as the body may wait or start others
  // during this call. The raw pointer survives growth of the list because it holds pointers, not
  // the sequences themselves.
  Resume(raw);
  return SequenceRef(&engine_, raw->id);
}

void Sequencer::SetWait(Sequence* s, WaitKind kind, double until, uint64_t other, std::function<bool()> cond) {
  s->wait = kind;
  s->until = until;
  s->other = other;
  s->frame = engine_.time.frameCount();
  s->condition = std::move(cond);
  // Marks the target so that its end triggers the scan in Resume; without the mark the waiter
  // would go on only at a later ResumeWaiting.
  if (kind == WaitKind::Sequence) {
    auto target = std::lower_bound(sequences_.begin(), sequences_.end(), other,
                                   [](const std::unique_ptr<Sequence>& q, uint64_t id) { return q->id < id; });
    if (target != sequences_.end() && (*target)->id == other) (*target)->waitedOn = true;
  }
}

void Sequencer::Resume(Sequence* s) {
  s->running = true;
  s->wait = WaitKind::None;
  s->handle.resume();
  s->running = false;
  // A stop requested while the body ran takes effect here, once it has suspended and its coroutine
  // can be destroyed.
  if (s->handle.done() || s->stopRequested) {
    s->handle.destroy();
    s->handle = {};
    s->ended = true;
    s->condition = nullptr;
    // Whoever waits for this sequence goes on in the same frame (a scan only when someone does:
    // thousands of sequences ending in one frame stay linear).
    for (size_t i = 0; s->waitedOn && i < sequences_.size(); ++i) {
      // Resume may add sequences and recurse down a chain of waiters, hence the index and the size
      // read anew each time.
      Sequence* w = sequences_[i].get();
      if (!w->ended && !w->running && w->wait == WaitKind::Sequence && w->other == s->id) Resume(w);
    }
  }
}

bool Sequencer::WaitSatisfied(const Sequence& s) const {
  const Time& time = engine_.time;
  switch (s.wait) {
    case WaitKind::None: return true;
    case WaitKind::GameTime: return time.time() >= s.until - Time::kEpsilon;
    case WaitKind::RealTime: return time.realtimeSinceStartup() >= s.until - Time::kEpsilon;
    case WaitKind::NextFrame: return time.frameCount() > s.frame;
    // An id no longer in the list counts as finished too; a waiter on a suspended sequence ended
    // by Stop goes on through this test.
    case WaitKind::Sequence: return !Running(s.other);
    case WaitKind::Until: return s.condition && s.condition();
  }
  return true;
}

void Sequencer::ResumeWaiting() {
  // Sequences started during this pass have run their first steps already.
  const uint64_t frame = engine_.time.frameCount();
  // The count is fixed up front and ended entries stay until the pass is over, so indices hold
  // while bodies run. A next-frame wait set in frame 10 is met in 11.
  for (size_t i = 0, n = sequences_.size(); i < n; ++i) {
    Sequence* s = sequences_[i].get();
    if (s->ended || s->running || s->frame == frame) continue;  // a wait lasts at least a frame
    if (WaitSatisfied(*s)) Resume(s);
  }
  std::erase_if(sequences_, [](const std::unique_ptr<Sequence>& s) { return s->ended; });
}

void Sequencer::Stop(uint64_t id) {
  for (auto& s : sequences_) {
    if (s->id != id || s->ended) continue;
    if (s->running) {
      s->stopRequested = true;  // ends when it next waits
    } else {
      s->handle.destroy();
      s->handle = {};
      s->ended = true;
      s->condition = nullptr;
    }
    return;
  }
}

void Sequencer::StopAllOf(const Component* owner) {
  for (size_t i = 0; i < sequences_.size(); ++i)
    if (sequences_[i]->owner == owner && !sequences_[i]->ended) Stop(sequences_[i]->id);
}

bool Sequencer::Running(uint64_t id) const {
  for (const auto& s : sequences_)
    if (s->id == id) return !s->ended && !s->stopRequested;
  return false;
}

// Unlike Running, still counts a sequence whose stop is requested but not yet carried out.
size_t Sequencer::runningCount() const {
  return size_t(std::count_if(sequences_.begin(), sequences_.end(), [](const auto& s) { return !s->ended; }));
}

void Sequencer::InvokeLater(Component* owner, std::string op, float delay) {
  invocations_.push_back({owner, std::move(op), engine_.time.time() + double(delay)});
}

void Sequencer::CancelInvokes(const Component* owner) {
  std::erase_if(invocations_, [owner](const Invocation& inv) { return inv.owner == owner; });
}

void Sequencer::RunDueInvocations() {
  // Due entries are taken out before any runs, since an operation may call InvokeLater and change
  // the list. Queued at 12.0 with delay 0.5, one runs once time reaches 12.5, less the epsilon;
  // those due together run in queue order.
  std::vector<Invocation> due;
  const double now = engine_.time.time();
  std::erase_if(invocations_, [&](const Invocation& inv) {
    if (now < inv.due - Time::kEpsilon) return false;
    due.push_back(inv);
    return true;
  });
  for (const Invocation& inv : due) {
    if (inv.owner->destroyed()) continue;
    const TypeInfo* type = inv.owner->type();
    const OpInfo* op = type ? type->FindOp(inv.op) : nullptr;
    if (!op || op->arg != ArgKind::None) {
      Log::Error("delayed invocation: " + (type ? type->name : std::string("component")) + " has no operation " +
                 inv.op);
      continue;
    }
    op->call(inv.owner, {});
  }
}

}  // namespace engine
