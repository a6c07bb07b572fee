// The UI widget model: texts, images, buttons and sliders, and their click and value bindings.
#include "platform/engine/ui.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace engine {

// The name stays empty, so with a texture given none() is false, while the codec, which reads only
// the name, yields an empty string.
Sprite Sprite::Create(std::shared_ptr<const Texture2D> texture, Vec4 rect, Vec2 pivot, float pixelsPerUnit) {
  Sprite sprite;
  sprite.texture = std::move(texture);
  sprite.rect = rect;
  sprite.pivot = pivot;
  sprite.pixelsPerUnit = pixelsPerUnit;
  return sprite;
}

// Bound calls find their component by type name at each invocation, so no component pointer is
// kept between clicks. A call that cannot be resolved is logged and skipped, and the remaining
// ones still run.
void ActionList::Invoke(float value) const {
  for (const PersistentCall& call : persistent) {
    // A null target is legal here: the codec's Set keeps calls whose object is gone. They are
    // passed over without a log entry, unlike a missing component or operation.
    if (!call.target || call.target->removed()) continue;
    const TypeInfo* type = Registry::Get().Find(call.component);
    Component* target = nullptr;
    for (const auto& c : call.target->components())
      if (type && type->isInstance(c.get()) && !c->destroyed()) {
        target = c.get();
        break;
      }
    const OpInfo* op = type ? type->FindOp(call.op) : nullptr;
    if (!target || !op) {
      Log::Error("action " + call.component + "." + call.op + " on " + call.target->Path() + " has no target");
      continue;
    }
    // Works on a copy, so the binding's own argument stays empty and picks up the current value
    // again next time. For a button that value is the default 0.
    Value arg = call.arg;
    if (arg.empty() && op->arg == ArgKind::Float) arg = value;  // a slider's own value
    // The conversion cuts the fraction: a slider at 2.7 passes 2.
    if (arg.empty() && op->arg == ArgKind::Int) arg = int(value);
    op->call(target, arg);
  }
  // Listeners without a parameter all run before those taking the value, whichever was added
  // first; within each kind the order of adding holds.
  for (const auto& fn : runtime_) fn();
  for (const auto& fn : runtimeWithValue_) fn(value);
}

// Only the bound calls are given out, under the same four keys that Set accepts. Listeners added
// at run time have no form as a Value.
Value Codec<ActionList>::Get(const ActionList& m) {
  Value::List out;
  for (const PersistentCall& c : m.persistent)
    out.emplace_back(Value::Record{{"target", c.target}, {"component", c.component}, {"op", c.op}, {"arg", c.arg}});
  return out;
}

// Checks each record against the registry and collects the calls in a local list, which replaces
// the old one only when all have passed. An error text therefore means the list is unchanged; an
// empty string means success. Run-time listeners are not touched either way.
std::string Codec<ActionList>::Set(ActionList& m, const Value& v) {
  if (!v.is<Value::List>()) return SetError(Desc(), v);
  std::vector<PersistentCall> calls;
  for (const Value& item : v.as<Value::List>()) {
    if (!item.is<Value::Record>()) return SetError(Desc(), item);
    PersistentCall call;
    bool targetGiven = false;
    // Keys may come in any order. A known key with a value of the wrong type falls through to the
    // last branch, so an op given as a number reports "unexpected op".
    for (const auto& [key, fv] : item.as<Value::Record>()) {
      if (key == "target" && fv.is<GameObject*>()) {
        call.target = fv.as<GameObject*>();
        targetGiven = true;
      } else if (key == "component" && fv.is<std::string>()) call.component = fv.as<std::string>();
      else if (key == "op" && fv.is<std::string>()) call.op = fv.as<std::string>();
      else if (key == "arg") call.arg = fv;
      else return "action: unexpected " + key;
    }
    // The flag tells a target that was given as null, which is accepted further down, from a
    // record that has no target key at all.
    if (!targetGiven) return "action without a target";
    const TypeInfo* type = Registry::Get().Find(call.component);
    if (!type) return "action: unknown component " + call.component;
    const OpInfo* op = type->FindOp(call.op);
    if (!op) return "action: " + call.component + " has no operation " + call.op;
    // An argument may be left out for None, and for Float and Int, where Invoke fills in the
    // widget's value. Bool and String operations need one, and an argument for an operation that
    // takes none is refused.
    bool argOk = call.arg.empty() ? (op->arg == ArgKind::None || op->arg == ArgKind::Float || op->arg == ArgKind::Int)
                 : op->arg == ArgKind::Int   ? call.arg.is<int>()
                 : op->arg == ArgKind::Float ? (call.arg.is<float>() || call.arg.is<int>())
                 : op->arg == ArgKind::Bool  ? call.arg.is<bool>()
                 : op->arg == ArgKind::String ? call.arg.is<std::string>()
                                              : false;
    if (!argOk) return "action: wrong argument for " + call.component + "." + call.op;
    // Invoke hands a stored argument on as it is, so a whole number is turned into the float the
    // operation declares: 2 becomes 2.0f.
    if (op->arg == ArgKind::Float && call.arg.is<int>()) call.arg = float(call.arg.as<int>());
    if (!call.target) {  // its object was removed: the call stays, and does nothing
      calls.push_back(std::move(call));
      continue;
    }
    bool present = false;
    for (const auto& c : call.target->components()) present = present || type->isInstance(c.get());
    if (!present) return "action: " + call.target->Path() + " has no " + call.component;
    calls.push_back(std::move(call));
  }
  m.persistent = std::move(calls);
  return {};
}

// The numbers must follow the order of TextAnchor: row times 3 plus column, so MiddleRight is 1 *
// 3 + 2 = 5. A change to the enum needs the same change here.
std::vector<std::pair<std::string, int>> EnumNames<TextAnchor>::Get() {
  return {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
          {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}};
}

std::vector<std::pair<std::string, int>> EnumNames<ImageType>::Get() { return {{"Simple", 0}, {"Filled", 1}}; }

bool Button::Click() {
  // Any failed condition returns false with no action run. True means the click was accepted, even
  // if no action is bound.
  if (destroyed() || !enabled() || !interactable || !gameObject()->activeInHierarchy()) return false;
  onClick.Invoke();
  return true;
}

float Slider::Constrain(float v) const {
  // The limits are sorted first because std::clamp needs the lower one first; with minValue 10 and
  // maxValue 0, a value of 12 still gives 10.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  float c = Constrain(v);
  // Compares after constraining: a slider from 0 to 1 that already stands at 1 ignores
  // SetValue(5). It also ends the recursion when a change action sets the same value again.
  if (c == value_) return;
  // Stored before the actions run, so a listener that reads value() sees the new number.
  value_ = c;
  onValueChanged.Invoke(value_);
}

void Slider::Slide(float v) {
  value_ = Constrain(v);
  onValueChanged.Invoke(value_);
}

void RegisterUiTypes(Registry& r) {
  r.Register<RectTransform>("RectTransform", [](TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);
  });
  r.Register<Canvas>("Canvas", [](TypeBuilder<Canvas>& t) {
    t.Field("referenceResolution", &Canvas::referenceResolution).Field("sortingOrder", &Canvas::sortingOrder);
  });
  r.Register<Text>("Text", [](TypeBuilder<Text>& t) {
    t.Field("text", &Text::text).Field("fontSize", &Text::fontSize).Field("color", &Text::color)
        .Field("alignment", &Text::alignment);
  });
  r.Register<Image>("Image", [](TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite).Field("color", &Image::color).Field("imageType", &Image::imageType)
        .Field("fillAmount", &Image::fillAmount)
        .Field("modal", &Image::modal).Field("backdrop", &Image::backdrop);
  });
  r.Register<Button>("Button", [](TypeBuilder<Button>& t) {
    t.Field("interactable", &Button::interactable).Field("onClick", &Button::onClick).Field("keys", &Button::keys);
  });
  // "value" is bound to the member itself rather than to SetValue, which would constrain it and
  // run the change actions.
  r.Register<Slider>("Slider", [](TypeBuilder<Slider>& t) {
    t.Field("minValue", &Slider::minValue)
        .Field("maxValue", &Slider::maxValue)
        .Field("wholeNumbers", &Slider::wholeNumbers)
        .Field("interactable", &Slider::interactable)
        .Field("value", &Slider::value_)
        .Field("onValueChanged", &Slider::onValueChanged)
        .Field("onPointerDown", &Slider::onPointerDown)
        .Field("onPointerUp", &Slider::onPointerUp);
  });
}

}  // namespace engine
