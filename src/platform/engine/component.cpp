// A behaviour component's own side: enabling, its timed sequences, the base callbacks.
#include "platform/engine/component.h"

#include "platform/engine/engine.h"
#include "platform/engine/sequence.h"

namespace engine {

// Implements the base update callbacks, enabling, and the sequences and delayed calls that are
// handed to the engine. A base callback that runs marks its walk as lacking for the component's
// type and flags the engine's walks as stale.
void Component::Update() { LacksCallback(kUpdateWalk); }
void Component::FixedUpdate() { LacksCallback(kFixedUpdateWalk); }
void Component::LateUpdate() { LacksCallback(kLateUpdateWalk); }

void Component::LacksCallback(Walk walk) {
  // Once the bit is set, further calls return here, so the walks are not flagged stale again for
  // it.
  if (!typeLacks_ || (*typeLacks_ & walk)) return;
  *typeLacks_ |= walk;
  if (object_) object_->engine_->walksStale_ = true;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // enabled_ is already stored, so an unattached component keeps the setting without any callback
  // running.
  if (!object_ || !object_->attached_ || destroyed_) return;
  if (enabled) {
    if (object_->activeInHierarchy()) object_->engine_->AwakeAndEnable(this);
  } else {
    object_->engine_->DisableComponent(this);
  }
}

SequenceRef Component::StartCoroutine(Co co) { return engine().StartSequence(this, std::move(co)); }
void Component::StopCoroutine(SequenceRef sequence) {
  if (sequence) engine().StopSequence(sequence.id());
}
void Component::StopAllCoroutines() { engine().StopSequencesOf(this); }
void Component::Invoke(std::string_view op, float delay) { engine().InvokeLater(this, std::string(op), delay); }
void Component::CancelInvoke() { engine().CancelInvokes(this); }

}  // namespace engine
