// The debugging sheet as a panel over the game (the ad inspector, F9): its rows in columns and
// their buttons, read again every frame while open; pointer events are the panel's then.
#pragma once
#include <functional>
#include <optional>

#include "platform/render/batch.h"
#include "platform/ui/inspector_sheet.h"

namespace render {

class InspectorOverlay {
 public:
  using Source = std::function<ui::Sheet()>;

  void SetSource(Source source) { source_ = std::move(source); }
  bool available() const { return bool(source_); }
  bool open() const { return open_; }
  void Toggle() { open_ = available() && !open_; }

  // Reads the sheet again and lays it out over SCREEN (while open).
  void Update(Vec2 screen);
  // The user's pointer; a release on the button that was pressed there presses it.
  void Press(Vec2 p);
  void Release(Vec2 p);
  void Draw(QuadBatch& batch, TextPainter& mono) const;

  // Pixels per line for a screen of that size.
  static float LineHeight(Vec2 screen);

 private:
  Source source_;
  bool open_ = false;
  ui::Sheet sheet_;
  ui::SheetLayout layout_;
  Vec2 screen_{1, 1};
  std::optional<Vec2> pressedAt_;
};

}  // namespace render
