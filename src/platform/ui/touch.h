// Contacts (mouse buttons and fingers) turned into the engine's per-frame touches.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/services.h"

namespace ui {

// Every contact gets the lowest free finger id while it lasts. A contact that begins and ends
// between two frames still shows Began in one frame and Ended in the next.
class TouchTracker {
 public:
  // SOURCE names the contact (a mouse button, an SDL finger); positions in screen pixels, y up.
  void Down(int64_t source, engine::Vec2 position);
  void Move(int64_t source, engine::Vec2 position);
  void Up(int64_t source, engine::Vec2 position);
  // Ends every contact (focus lost, scene gone): they report Canceled.
  void CancelAll();
  // This frame's touches; advances the phases for the next frame.
  std::vector<engine::Touch> Frame();
  bool empty() const { return contacts_.empty(); }

 private:
  struct Contact {
    int64_t source;
    int fingerId;
    engine::Vec2 position;
    engine::Vec2 reported;  // position at the last frame
    bool begun = false;     // Began was reported
    bool released = false;
    bool canceled = false;
  };
  Contact* Find(int64_t source);
  std::vector<Contact> contacts_;
};

}  // namespace ui
