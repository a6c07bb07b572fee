// The UI widget model: layout rectangles, texts, images, buttons, sliders.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/texture.h"

namespace engine {

// An operation of a component, bound in the scene file, with its argument.
struct PersistentCall {
  GameObject* target = nullptr;
  std::string component;
  std::string op;
  Value arg;  // empty: none, or the widget's own value for sliders
};

// Click and change actions: the scene's bound calls, then those added at run time, in order.
class ActionList {
 public:
  std::vector<PersistentCall> persistent;
  void AddListener(std::function<void()> listener) { runtime_.push_back(std::move(listener)); }
  void AddListener(std::function<void(float)> listener) { runtimeWithValue_.push_back(std::move(listener)); }
  void RemoveAllListeners() {
    runtime_.clear();
    runtimeWithValue_.clear();
  }
  size_t count() const { return persistent.size() + runtime_.size() + runtimeWithValue_.size(); }
  void Invoke(float value = 0) const;

 private:
  std::vector<std::function<void()>> runtime_;
  std::vector<std::function<void(float)>> runtimeWithValue_;
};

template <>
struct Codec<ActionList> {
  static TypeDesc Desc() { return {Kind::Actions}; }
  static Value Get(const ActionList& m);
  static std::string Set(ActionList& m, const Value& v);
};

// A picture for images: an asset by name, or a rectangle of a run-time texture.
struct Sprite {
  std::string name;  // an image under assets/textures, without extension; empty: none
  std::shared_ptr<const Texture2D> texture;  // set: drawn from this texture instead of the asset
  Vec4 rect{0, 0, 0, 0};  // x, y, width, height in texture pixels
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;

  static Sprite Create(std::shared_ptr<const Texture2D> texture, Vec4 rect, Vec2 pivot, float pixelsPerUnit);
  bool none() const { return name.empty() && !texture; }
};
template <>
struct Codec<Sprite> {
  static TypeDesc Desc() { return {Kind::String}; }
  static Value Get(const Sprite& m) { return m.name; }
  static std::string Set(Sprite& m, const Value& v) {
    std::string error = Codec<std::string>::Set(m.name, v);
    if (error.empty()) m.texture.reset();
    return error;
  }
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
template <>
struct EnumNames<TextAnchor> {
  static std::vector<std::pair<std::string, int>> Get();
};

// Placement of a UI element inside its parent rectangle (the screen for a canvas).
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};
  Vec2 sizeDelta{100, 100};
};

// Root of a screen-space UI tree, scaled from its reference resolution.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  int sortingOrder = 0;
};

class Text : public Component {
 public:
  std::string text;
  int fontSize = 24;
  Vec4 color{1, 1, 1, 1};
  TextAnchor alignment = TextAnchor::MiddleCenter;
};

enum class ImageType { Simple, Filled };
template <>
struct EnumNames<ImageType> {
  static std::vector<std::pair<std::string, int>> Get();
};

class Image : public Component {
 public:
  Sprite sprite;
  Vec4 color{1, 1, 1, 1};
  ImageType imageType = ImageType::Simple;
  float fillAmount = 1;
  // A modal panel: while shown, the screen around it is dimmed by BACKDROP and every pointer
  // anywhere is the panel's, so nothing behind it can be pressed.
  bool modal = false;
  Vec4 backdrop{0, 0, 0, 0.6f};
  void SetFillAmount(float f) { fillAmount = f < 0 ? 0 : (f > 1 ? 1 : f); }
};

class Button : public Component {
 public:
  bool interactable = true;
  ActionList onClick;
  // Desktop keys that press it while it is on screen and not behind a panel: SDL key names
  // separated by blanks ("Escape P").
  std::string keys;
  // A click of the player: runs the actions when the button is visible, enabled and interactable.
  bool Click();
};

class Slider : public Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  bool interactable = true;
  ActionList onValueChanged;
  ActionList onPointerDown;
  ActionList onPointerUp;

  float value() const { return value_; }
  // Clamps to the range (and rounds for whole numbers); runs the change actions when it changed.
  void SetValue(float v);
  // As the player drags: sets the value and always runs the change actions.
  void Slide(float v);
  void PointerDown() const { onPointerDown.Invoke(value_); }
  void PointerUp() const { onPointerUp.Invoke(value_); }
  float Constrain(float v) const;

  float value_ = 0;  // configured start value; reflected as "value"
};

void RegisterUiTypes(Registry& registry);

}  // namespace engine
