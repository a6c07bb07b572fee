// Building an object tree from a parsed scene file, with errors that name the file and the object path.
#include "platform/engine/scene_loader.h"

#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/field_path.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

using json = nlohmann::json;

// Deeper trees are refused: building them would run out of stack, and no level needs them.
constexpr int kMaxDepth = 256;

struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where a value sits, for error lines ("/Obj/Path: Type.field[2].sub"), spelled out only when
// one is written: building the text for every value was a good part of a level load.
struct Where {
  const GameObject* object = nullptr;  // the start: OBJECT's path, then ": TYPE.FIELD"
  const std::string* type = nullptr;
  const std::string* field = nullptr;
  const Where* parent = nullptr;  // or a step below PARENT: ".KEY" or "[INDEX]"
  const std::string* key = nullptr;
  size_t index = 0;

  Where Key(const std::string& k) const { return Where{nullptr, nullptr, nullptr, this, &k, 0}; }
  Where Index(size_t i) const { return Where{nullptr, nullptr, nullptr, this, nullptr, i}; }
  std::string Text() const {
    std::string text = parent ? parent->Text() : object->Path();
    if (!parent) text.append(": ").append(*type).append(".").append(*field);
    else if (key) text.append(".").append(*key);
    else text.append("[").append(std::to_string(index)).append("]");
    return text;
  }
};

struct PendingField {
  Component* component;
  const FieldInfo* field;
  const json* value;
  Where where;
};

}  // namespace

class SceneLoader::Builder {
 public:
  Builder(Engine& engine, std::vector<std::unique_ptr<GameObject>>& roots) : engine_(engine), roots_(roots) {}

  void Objects(const json& list, GameObject* parent, int depth = 0) {
    if (!list.is_array()) throw LoadError((parent ? parent->Path() : std::string("/")) + ": children must be a list");
    if (depth >= kMaxDepth)
      throw LoadError(parent->Path() + ": objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    for (const json& o : list) Object(o, parent, depth);
  }

  void ResolveFields() {
    // Paths name objects of the new scene first, then those kept from earlier scenes.
    for (const auto& r : roots_) searchRoots_.push_back(r.get());
    for (GameObject* r : engine_.Roots()) searchRoots_.push_back(r);
    for (const PendingField& p : pending_) {
      Value v = ToValue(p.field->desc, *p.value, p.where);
      std::string err = p.field->set(p.component, v);
      if (!err.empty()) throw LoadError(p.where.Text() + ": " + err);
    }
  }

  void ApplyOverrides() {
    for (const SceneOverride& o : engine_.overrides()) {
      FieldPath path;
      std::string err;
      if (!ParseFieldPath(o.type + "." + o.field, path, err)) {
        Log::Error("override " + o.type + "." + o.field + ": " + err);
        continue;
      }
      for (Component* c : created_) {
        if (!path.type->isInstance(c)) continue;
        err = WritePathText(path, c, o.text);
        if (!err.empty()) Log::Error("override " + o.type + "." + o.field + ": " + err);
      }
    }
  }

 private:
  void Object(const json& j, GameObject* parent, int depth) {
    if (!j.is_object()) throw LoadError((parent ? parent->Path() : std::string()) + "/?: an object must be a record");
    std::string name;
    if (auto n = j.find("name"); n != j.end()) name = n->get<std::string>();
    if (name.empty() || name.find('/') != std::string::npos)
      throw LoadError((parent ? parent->Path() : std::string()) + "/?: an object needs a name without '/'");
    auto object = std::make_unique<GameObject>(&engine_, name);
    GameObject* o = object.get();
    o->parent_ = parent;
    if (parent) parent->children_.push_back(std::move(object));
    else roots_.push_back(std::move(object));

    const json* components = nullptr;
    const json* children = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
      // As views: a compare of two sizes turns most keys away without a call.
      const std::string_view key = it.key();
      if (key == "name") continue;
      if (key == "children") children = &*it;
      else if (key == "components") components = &*it;
      else if (key == "tag") o->tag = it->get<std::string>();
      else if (key == "active") o->active_ = it->get<bool>();
      else if (key == "position") o->transform.localPosition = Vec3Of(*it, o, "position");
      else if (key == "euler") o->transform.localRotation = QuatFromEuler(Vec3Of(*it, o, "euler"));
      else if (key == "scale") o->transform.localScale = Vec3Of(*it, o, "scale");
      else throw LoadError(o->Path() + ": unknown key " + it.key());
    }
    if (components) {
      if (!components->is_array()) throw LoadError(o->Path() + ": components must be a list");
      for (const json& c : *components) ComponentOf(c, o);
    }
    if (children) Objects(*children, o, depth + 1);
  }

  void ComponentOf(const json& j, GameObject* o) {
    auto typeAt = j.is_object() ? j.find("type") : j.end();
    if (!j.is_object() || typeAt == j.end() || !typeAt->is_string())
      throw LoadError(o->Path() + ": a component needs a type");
    const std::string& typeName = typeAt->get_ref<const std::string&>();
    const TypeInfo* type = Registry::Get().Find(typeName);
    if (!type) throw LoadError(o->Path() + ": unknown component " + typeName);
    if (!type->create) throw LoadError(o->Path() + ": " + typeName + " cannot be placed on an object");
    std::unique_ptr<Component> component = type->create();
    Component* c = component.get();
    c->object_ = o;
    o->components_.push_back(std::move(component));
    created_.push_back(c);
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (std::string_view(key) == "type") continue;
      if (std::string_view(key) == "enabled") {
        if (!it->is_boolean()) throw LoadError(o->Path() + ": " + typeName + ".enabled must be true or false");
        c->enabled_ = it->get<bool>();
        continue;
      }
      const FieldInfo* field = type->FindField(key);
      if (!field || field->isStatic || !field->configured)
        throw LoadError(o->Path() + ": " + typeName + " has no configured field " + key);
      pending_.push_back({c, field, &*it, Where{o, &type->name, &key}});
    }
  }

  Vec3 Vec3Of(const json& j, const GameObject* o, const char* what) {
    if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
      throw LoadError(o->Path() + ": " + what + " must be three numbers");
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
  }

  GameObject* Resolve(const std::string& path) { return FindByPath(searchRoots_, path); }

  Value ToValue(const TypeDesc& d, const json& j, const Where& where) {
    auto fail = [&](const std::string& what) -> LoadError { return LoadError(where.Text() + ": expected " + what); };
    switch (d.kind) {
      case Kind::Bool:
        if (!j.is_boolean()) throw fail("true or false");
        return j.get<bool>();
      case Kind::Int:
        if (!j.is_number_integer()) throw fail("a whole number");
        return j.get<int>();
      case Kind::Float:
        if (!j.is_number()) throw fail("a number");
        return j.get<float>();
      case Kind::String:
        if (!j.is_string()) throw fail("a text");
        return j.get<std::string>();
      case Kind::Enum:
        if (j.is_number_integer()) return j.get<int>();
        if (j.is_string())
          for (const auto& [name, value] : d.enumerators)
            if (name == j.get<std::string>()) return value;
        throw fail("one of the enumerators");
      case Kind::Object:
      case Kind::Component: {
        if (j.is_null()) return static_cast<GameObject*>(nullptr);
        if (!j.is_string()) throw fail("an object path");
        GameObject* o = Resolve(j.get<std::string>());
        if (!o) throw LoadError(where.Text() + ": no object at " + j.get<std::string>());
        return o;
      }
      case Kind::Vector: {
        if (!j.is_array() || int(j.size()) != d.size) throw fail(std::to_string(d.size) + " numbers");
        Value::List l;
        for (const json& e : j) {
          if (!e.is_number()) throw fail(std::to_string(d.size) + " numbers");
          l.emplace_back(e.get<float>());
        }
        return l;
      }
      case Kind::List: {
        if (!j.is_array()) throw fail("a list");
        Value::List l;
        for (size_t i = 0; i < j.size(); ++i) l.push_back(ToValue(*d.element, j[i], where.Index(i)));
        return l;
      }
      case Kind::Record: {
        if (!j.is_object()) throw fail("a record");
        Value::Record r;
        for (auto it = j.begin(); it != j.end(); ++it) {
          const FieldInfo* f = nullptr;
          for (const FieldInfo& c : *d.record)
            if (c.name == it.key()) f = &c;
          if (!f) throw LoadError(where.Text() + ": no field " + it.key());
          r.emplace_back(it.key(), ToValue(f->desc, *it, where.Key(it.key())));
        }
        return r;
      }
      case Kind::Actions: {
        if (!j.is_array()) throw fail("a list of actions");
        Value::List l;
        for (size_t i = 0; i < j.size(); ++i) {
          const json& a = j[i];
          Where at = where.Index(i);
          if (!a.is_object() || !a.contains("target") || !a.contains("component") || !a.contains("op"))
            throw LoadError(at.Text() + ": an action needs target, component and op");
          GameObject* target = Resolve(a["target"].get<std::string>());
          if (!target) throw LoadError(at.Text() + ": no object at " + a["target"].get<std::string>());
          Value::Record r{{"target", target}, {"component", a["component"].get<std::string>()},
                          {"op", a["op"].get<std::string>()}};
          if (a.contains("arg")) {
            const json& arg = a["arg"];
            if (arg.is_boolean()) r.emplace_back("arg", arg.get<bool>());
            else if (arg.is_number_integer()) r.emplace_back("arg", arg.get<int>());
            else if (arg.is_number()) r.emplace_back("arg", arg.get<float>());
            else if (arg.is_string()) r.emplace_back("arg", arg.get<std::string>());
            else throw LoadError(at.Text() + ": an argument is a number, a flag or a text");
          }
          l.emplace_back(std::move(r));
        }
        return l;
      }
    }
    throw fail("a value");
  }

  Engine& engine_;
  std::vector<std::unique_ptr<GameObject>>& roots_;
  std::vector<PendingField> pending_;
  std::vector<Component*> created_;
  std::vector<GameObject*> searchRoots_;
};

bool SceneLoader::Load(Engine& engine, const std::filesystem::path& file,
                       std::vector<std::unique_ptr<GameObject>>& roots) {
  roots.clear();
  std::string error;
  std::shared_ptr<const json> document = engine.sceneFiles.Get(file, error);
  if (!document) {
    Log::Error("scene file " + file.string() + ": " + error);
    return false;
  }
  try {
    const json& j = *document;
    if (!j.is_object() || !j.contains("objects")) throw LoadError("/: a scene holds a list named objects");
    Builder builder(engine, roots);
    builder.Objects(j["objects"], nullptr);
    builder.ResolveFields();
    builder.ApplyOverrides();
    return true;
  } catch (const json::exception& e) {
    Log::Error("scene file " + file.string() + ": " + e.what());
  } catch (const LoadError& e) {
    Log::Error("scene file " + file.string() + ": " + e.what());
  } catch (const std::exception& e) {
    Log::Error("scene file " + file.string() + ": cannot be read: " + e.what());
  }
  roots.clear();
  return false;
}

}  // namespace engine
