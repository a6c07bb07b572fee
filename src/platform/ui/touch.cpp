/*
 * Collects contact events between frames and turns them into one engine touch per contact when
 * Frame runs. Down, Move, Up and CancelAll only edit contacts_; Frame derives each phase from the
 * contact's flags and from its movement since the last report.
 */
#include "platform/ui/touch.h"

#include <algorithm>

namespace ui {

TouchTracker::Contact* TouchTracker::Find(int64_t source) {
  // Released contacts are passed over, so a source can press again before Frame has reported its
  // end; the new contact gets a different finger id, as the old one still occupies its own.
  for (Contact& c : contacts_)
    if (c.source == source && !c.released) return &c;
  return nullptr;
}

void TouchTracker::Down(int64_t source, engine::Vec2 position) {
  if (Find(source)) return;
  int id = 0;
  while (std::any_of(contacts_.begin(), contacts_.end(), [id](const Contact& c) { return c.fingerId == id; })) ++id;
  contacts_.push_back({source, id, position, position});
}

void TouchTracker::Move(int64_t source, engine::Vec2 position) {
  if (Contact* c = Find(source)) c->position = position;
}

void TouchTracker::Up(int64_t source, engine::Vec2 position) {
  if (Contact* c = Find(source)) {
    c->position = position;
    c->released = true;
  }
}

void TouchTracker::CancelAll() {
  for (Contact& c : contacts_) {
    c.released = true;
    c.canceled = true;
  }
}

std::vector<engine::Touch> TouchTracker::Frame() {
  std::vector<engine::Touch> out;
  std::vector<Contact> next;
  for (Contact& c : contacts_) {
    engine::Touch t;
    t.fingerId = c.fingerId;
    t.position = c.position;
    t.deltaPosition = c.begun ? c.position - c.reported : engine::Vec2(0, 0);
    if (!c.begun) {
      t.phase = engine::TouchPhase::Began;
      c.begun = true;
      c.reported = c.position;
      out.push_back(t);
      next.push_back(c);  // its end, if it came already, shows next frame
      continue;
    }
    if (c.released) {
      t.phase = c.canceled ? engine::TouchPhase::Canceled : engine::TouchPhase::Ended;
      out.push_back(t);
      // Left out of next, which frees the finger id for a later Down.
      continue;
    }
    t.phase = c.position != c.reported ? engine::TouchPhase::Moved : engine::TouchPhase::Stationary;
    c.reported = c.position;
    out.push_back(t);
    next.push_back(c);
  }
  contacts_ = std::move(next);
  return out;
}

}  // namespace ui
