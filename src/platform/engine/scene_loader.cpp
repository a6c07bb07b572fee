// Building an object tree from a parsed scene file, with errors that name the file and the object path.
//
// A file is read into a description once (its objects, components and type-checked field values,
// references noted by where they point), kept with the parsed file; each load then only makes the
// objects and sets the fields. References are resolved at every load: into the new scene when the
// path's first name is one of its roots, else among the objects running when the scene loads.
#include "platform/engine/scene_loader.h"

#include <limits>
#include <optional>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/field_path.h"
#include "platform/engine/log.h"
#include "platform/engine/plain_json.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Deeper trees are refused: building them would run out of stack, and no level needs them.
constexpr int kMaxDepth = 256;

struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ObjectDesc {
  std::string name;
  std::optional<std::string> tag;
  bool active = true;
  Vec3 position{0, 0, 0};
  Quat rotation = IdentityQuat();
  Vec3 scale{1, 1, 1};
  int parent = -1;  // an earlier entry: parents come before their children
  size_t children = 0;
  size_t components = 0;
};

struct ComponentDesc {
  const TypeInfo* type;
  int object;
  std::optional<bool> enabled;
};

// An object reference inside a field's value.
struct ReferenceDesc {
  std::vector<uint32_t> route;  // the list and record indices down the value to the reference
  int object = -1;              // an object of the new scene, else PATH is looked up at load
  std::string path;
  std::string where;  // for the error when PATH names nothing
};

struct FieldDesc {
  size_t component;
  const FieldInfo* field;
  Value value;  // references in it are empty until a load fills them in
  std::vector<ReferenceDesc> references;
};

}  // namespace

class SceneDescription {
 public:
  uint64_t registryGeneration = 0;
  std::vector<ObjectDesc> objects;
  std::vector<ComponentDesc> components;
  std::vector<FieldDesc> fields;
  // The first field whose value is broken, and why. The fields before it are still set at a load,
  // so that their errors, and those of references found before the break, come first as they would.
  size_t brokenField = std::numeric_limits<size_t>::max();
  std::string broken;
  std::vector<ReferenceDesc> brokenReferences;

  std::string Path(int object) const {
    std::string path;
    for (int o = object; o >= 0; o = objects[size_t(o)].parent) path = "/" + objects[size_t(o)].name + path;
    return path;
  }
};

namespace {

// Where a value sits, for error lines ("/Obj/Path: Type.field[2].sub"), spelled out only when
// one is written: building the text for every value was a good part of a level load.
struct Where {
  const SceneDescription* scene = nullptr;  // the start: the object's path, then ": TYPE.FIELD"
  int object = -1;
  const std::string* type = nullptr;
  const std::string* field = nullptr;
  const Where* parent = nullptr;  // or a step below PARENT: ".KEY" or "[INDEX]"
  bool isKey = false;
  std::string_view key;
  size_t index = 0;

  Where Key(std::string_view k) const { return Where{nullptr, -1, nullptr, nullptr, this, true, k, 0}; }
  Where Index(size_t i) const { return Where{nullptr, -1, nullptr, nullptr, this, false, {}, i}; }
  std::string Text() const {
    std::string text = parent ? parent->Text() : scene->Path(object);
    if (!parent) text.append(": ").append(*type).append(".").append(*field);
    else if (isKey) text.append(".").append(key);
    else text.append("[").append(std::to_string(index)).append("]");
    return text;
  }
};

// What the describer asks of a parsed document, for nlohmann's tree and for plain JSON.
struct TreeDocument {
  using Node = json;
  static bool IsObject(const Node& j) { return j.is_object(); }
  static bool IsArray(const Node& j) { return j.is_array(); }
  static bool IsString(const Node& j) { return j.is_string(); }
  static bool IsBoolean(const Node& j) { return j.is_boolean(); }
  static bool IsNumber(const Node& j) { return j.is_number(); }
  static bool IsInteger(const Node& j) { return j.is_number_integer(); }
  static bool IsNull(const Node& j) { return j.is_null(); }
  static const Node* Find(const Node& j, std::string_view key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }
  template <class Fn>
  static void ForEachMember(const Node& j, const Fn& fn) {
    for (auto it = j.begin(); it != j.end(); ++it) fn(std::string_view(it.key()), *it);
  }
  static size_t Size(const Node& j) { return j.size(); }
  static const Node& Element(const Node& j, size_t i) { return j[i]; }
  // As nlohmann reads them: the wrong kind of value throws its type error.
  static std::string String(const Node& j) { return j.get<std::string>(); }
  static std::string_view Text(const Node& j) { return j.get_ref<const std::string&>(); }
  static bool Bool(const Node& j) { return j.get<bool>(); }
  static float Float(const Node& j) { return j.get<float>(); }
  static int Int(const Node& j) { return j.get<int>(); }
};

// Plain JSON is described only when all is well; anything amiss is told by the tree instead.
struct NotPlain {};

struct PlainDocument {
  using Node = PlainJson::Value;
  using Type = PlainJson::Type;
  static bool IsObject(const Node& j) { return j.type() == Type::Object; }
  static bool IsArray(const Node& j) { return j.type() == Type::Array; }
  static bool IsString(const Node& j) { return j.type() == Type::String; }
  static bool IsBoolean(const Node& j) { return j.type() == Type::Boolean; }
  static bool IsNumber(const Node& j) { return IsInteger(j) || j.type() == Type::Float; }
  static bool IsInteger(const Node& j) { return j.type() == Type::Integer || j.type() == Type::Unsigned; }
  static bool IsNull(const Node& j) { return j.type() == Type::Null; }
  static const Node* Find(const Node& j, std::string_view key) { return j.Find(key); }
  template <class Fn>
  static void ForEachMember(const Node& j, const Fn& fn) {
    for (size_t i = 0; i < j.size(); ++i) {
      PlainJson::Member m = j.member(i);
      fn(m.key, *m.value);
    }
  }
  static size_t Size(const Node& j) {
    if (!IsArray(j) && !IsObject(j)) throw NotPlain{};
    return j.size();
  }
  static const Node& Element(const Node& j, size_t i) {
    if (!IsArray(j) || i >= j.size()) throw NotPlain{};
    return j.element(i);
  }
  static std::string String(const Node& j) { return std::string(Text(j)); }
  static std::string_view Text(const Node& j) {
    if (!IsString(j)) throw NotPlain{};
    return j.text();
  }
  static bool Bool(const Node& j) {
    if (!IsBoolean(j)) throw NotPlain{};
    return j.boolean();
  }
  // The conversions nlohmann makes from the number as it was read.
  static float Float(const Node& j) {
    switch (j.type()) {
      case Type::Integer: return static_cast<float>(j.integer());
      case Type::Unsigned: return static_cast<float>(j.whole());
      case Type::Float: return static_cast<float>(j.number());
      default: throw NotPlain{};
    }
  }
  static int Int(const Node& j) {
    switch (j.type()) {
      case Type::Integer: return static_cast<int>(j.integer());
      case Type::Unsigned: return static_cast<int>(j.whole());
      default: throw NotPlain{};
    }
  }
};

// Reads a parsed scene file into a description, with the checks and error lines of a load.
template <class Doc>
class Describer {
 public:
  using Node = typename Doc::Node;

  explicit Describer(SceneDescription& scene) : scene_(scene) {}

  void Objects(const Node& list, int parent, int depth = 0) {
    if (!Doc::IsArray(list)) throw LoadError((parent >= 0 ? scene_.Path(parent) : std::string("/")) + ": children must be a list");
    if (depth >= kMaxDepth)
      throw LoadError(scene_.Path(parent) + ": objects nest deeper than " + std::to_string(kMaxDepth) + " levels");
    for (size_t i = 0; i < Doc::Size(list); ++i) Object(Doc::Element(list, i), parent, depth);
  }

  // The values of the fields, in the order a load sets them, up to the first broken one.
  void Values() {
    scene_.fields.reserve(pending_.size());
    for (size_t i = 0; i < pending_.size(); ++i) {
      const PendingField& p = pending_[i];
      const ComponentDesc& c = scene_.components[p.component];
      Where where{&scene_, c.object, &c.type->name, &p.field->name};
      references_.clear();
      route_.clear();
      try {
        Value v = ToValue(p.field->desc, *p.value, where);
        scene_.fields.push_back({p.component, p.field, std::move(v), std::move(references_)});
      } catch (const LoadError& e) {
        return Broken(e.what());
      } catch (const json::exception& e) {
        return Broken(e.what());
      }
    }
  }

 private:
  void Broken(const char* why) {
    scene_.brokenField = scene_.fields.size();
    scene_.broken = why;
    scene_.brokenReferences = std::move(references_);
  }

  void Object(const Node& j, int parent, int depth) {
    if (!Doc::IsObject(j))
      throw LoadError((parent >= 0 ? scene_.Path(parent) : std::string()) + "/?: an object must be a record");
    std::string name;
    if (const Node* n = Doc::Find(j, "name")) name = Doc::String(*n);
    if (name.empty() || name.find('/') != std::string::npos)
      throw LoadError((parent >= 0 ? scene_.Path(parent) : std::string()) + "/?: an object needs a name without '/'");
    const int index = int(scene_.objects.size());
    scene_.objects.push_back(ObjectDesc{std::move(name)});
    scene_.objects.back().parent = parent;
    if (parent >= 0) {
      scene_.objects[size_t(parent)].children++;
      children_[size_t(parent)].push_back(index);
    } else {
      roots_.push_back(index);
    }
    children_.emplace_back();

    const Node* components = nullptr;
    const Node* children = nullptr;
    Doc::ForEachMember(j, [&](std::string_view key, const Node& value) {
      ObjectDesc& o = scene_.objects[size_t(index)];
      // As views: a compare of two sizes turns most keys away without a call.
      if (key == "name") return;
      if (key == "children") children = &value;
      else if (key == "components") components = &value;
      else if (key == "tag") o.tag = Doc::String(value);
      else if (key == "active") o.active = Doc::Bool(value);
      else if (key == "position") o.position = Vec3Of(value, index, "position");
      else if (key == "euler") o.rotation = QuatFromEuler(Vec3Of(value, index, "euler"));
      else if (key == "scale") o.scale = Vec3Of(value, index, "scale");
      else throw LoadError(scene_.Path(index) + ": unknown key " + std::string(key));
    });
    if (components) {
      if (!Doc::IsArray(*components)) throw LoadError(scene_.Path(index) + ": components must be a list");
      for (size_t i = 0; i < Doc::Size(*components); ++i) ComponentOf(Doc::Element(*components, i), index);
    }
    if (children) Objects(*children, index, depth + 1);
  }

  void ComponentOf(const Node& j, int object) {
    const Node* typeAt = Doc::Find(j, "type");
    if (!Doc::IsObject(j) || !typeAt || !Doc::IsString(*typeAt))
      throw LoadError(scene_.Path(object) + ": a component needs a type");
    const std::string typeName(Doc::Text(*typeAt));
    const TypeInfo* type = Registry::Get().Find(typeName);
    if (!type) throw LoadError(scene_.Path(object) + ": unknown component " + typeName);
    if (!type->create) throw LoadError(scene_.Path(object) + ": " + typeName + " cannot be placed on an object");
    const size_t index = scene_.components.size();
    scene_.components.push_back({type, object, std::nullopt});
    scene_.objects[size_t(object)].components++;
    Doc::ForEachMember(j, [&](std::string_view key, const Node& value) {
      if (key == "type") return;
      if (key == "enabled") {
        if (!Doc::IsBoolean(value))
          throw LoadError(scene_.Path(object) + ": " + typeName + ".enabled must be true or false");
        scene_.components[index].enabled = Doc::Bool(value);
        return;
      }
      const FieldInfo* field = type->FindField(key);
      if (!field || field->isStatic || !field->configured)
        throw LoadError(scene_.Path(object) + ": " + typeName + " has no configured field " + std::string(key));
      pending_.push_back({index, field, &value});
    });
  }

  Vec3 Vec3Of(const Node& j, int object, const char* what) {
    if (!Doc::IsArray(j) || Doc::Size(j) != 3 || !Doc::IsNumber(Doc::Element(j, 0)) ||
        !Doc::IsNumber(Doc::Element(j, 1)) || !Doc::IsNumber(Doc::Element(j, 2)))
      throw LoadError(scene_.Path(object) + ": " + what + " must be three numbers");
    return {Doc::Float(Doc::Element(j, 0)), Doc::Float(Doc::Element(j, 1)), Doc::Float(Doc::Element(j, 2))};
  }

  // The object at PATH in the new scene, as FindByPath would find it there: nullopt when the
  // path's first name is none of its roots (the objects running at load are searched then).
  std::optional<int> FindInScene(std::string_view path) const {
    if (path.empty() || path[0] != '/') return -1;
    int current = -1;
    size_t pos = 1;
    while (pos <= path.size()) {
      size_t end = path.find('/', pos);
      if (end == std::string_view::npos) end = path.size();
      std::string_view part = path.substr(pos, end - pos);
      const std::vector<int>& among = current < 0 ? roots_ : children_[size_t(current)];
      int next = -1;
      for (int candidate : among)
        if (scene_.objects[size_t(candidate)].name == part) {
          next = candidate;
          break;
        }
      if (next < 0) {
        if (current < 0) return std::nullopt;
        return -1;
      }
      current = next;
      pos = end + 1;
    }
    return current;
  }

  // Notes a reference at the current route; its value stays empty until a load.
  GameObject* Reference(const std::string& path, const Where& where) {
    ReferenceDesc r{route_, -1, path, {}};
    if (std::optional<int> found = FindInScene(path)) {
      if (*found < 0) throw LoadError(where.Text() + ": no object at " + path);
      r.object = *found;
    } else {
      r.where = where.Text();
    }
    references_.push_back(std::move(r));
    return nullptr;
  }

  Value ToValue(const TypeDesc& d, const Node& j, const Where& where) {
    auto fail = [&](const std::string& what) -> LoadError { return LoadError(where.Text() + ": expected " + what); };
    switch (d.kind) {
      case Kind::Bool:
        if (!Doc::IsBoolean(j)) throw fail("true or false");
        return Doc::Bool(j);
      case Kind::Int:
        if (!Doc::IsInteger(j)) throw fail("a whole number");
        return Doc::Int(j);
      case Kind::Float:
        if (!Doc::IsNumber(j)) throw fail("a number");
        return Doc::Float(j);
      case Kind::String:
        if (!Doc::IsString(j)) throw fail("a text");
        return Doc::String(j);
      case Kind::Enum:
        if (Doc::IsInteger(j)) return Doc::Int(j);
        if (Doc::IsString(j))
          for (const auto& [name, value] : d.enumerators)
            if (name == Doc::Text(j)) return value;
        throw fail("one of the enumerators");
      case Kind::Object:
      case Kind::Component: {
        if (Doc::IsNull(j)) return static_cast<GameObject*>(nullptr);
        if (!Doc::IsString(j)) throw fail("an object path");
        return Reference(Doc::String(j), where);
      }
      case Kind::Vector: {
        if (!Doc::IsArray(j) || int(Doc::Size(j)) != d.size) throw fail(std::to_string(d.size) + " numbers");
        Value::List l;
        for (size_t i = 0; i < Doc::Size(j); ++i) {
          const Node& e = Doc::Element(j, i);
          if (!Doc::IsNumber(e)) throw fail(std::to_string(d.size) + " numbers");
          l.emplace_back(Doc::Float(e));
        }
        return l;
      }
      case Kind::List: {
        if (!Doc::IsArray(j)) throw fail("a list");
        Value::List l;
        for (size_t i = 0; i < Doc::Size(j); ++i) {
          route_.push_back(uint32_t(i));
          l.push_back(ToValue(*d.element, Doc::Element(j, i), where.Index(i)));
          route_.pop_back();
        }
        return l;
      }
      case Kind::Record: {
        if (!Doc::IsObject(j)) throw fail("a record");
        Value::Record r;
        Doc::ForEachMember(j, [&](std::string_view key, const Node& value) {
          const FieldInfo* f = nullptr;
          for (const FieldInfo& c : *d.record)
            if (c.name == key) f = &c;
          if (!f) throw LoadError(where.Text() + ": no field " + std::string(key));
          route_.push_back(uint32_t(r.size()));
          Value v = ToValue(f->desc, value, where.Key(key));
          route_.pop_back();
          r.emplace_back(std::string(key), std::move(v));
        });
        return r;
      }
      case Kind::Actions: {
        if (!Doc::IsArray(j)) throw fail("a list of actions");
        Value::List l;
        for (size_t i = 0; i < Doc::Size(j); ++i) {
          const Node& a = Doc::Element(j, i);
          Where at = where.Index(i);
          const Node* target = Doc::Find(a, "target");
          const Node* component = Doc::Find(a, "component");
          const Node* op = Doc::Find(a, "op");
          if (!Doc::IsObject(a) || !target || !component || !op)
            throw LoadError(at.Text() + ": an action needs target, component and op");
          route_.push_back(uint32_t(i));
          route_.push_back(0);  // the target leads the action's record
          GameObject* targetObject = Reference(Doc::String(*target), at);
          route_.resize(route_.size() - 2);
          Value::Record r{{"target", targetObject}, {"component", Doc::String(*component)}, {"op", Doc::String(*op)}};
          if (const Node* argAt = Doc::Find(a, "arg")) {
            const Node& arg = *argAt;
            if (Doc::IsBoolean(arg)) r.emplace_back("arg", Doc::Bool(arg));
            else if (Doc::IsInteger(arg)) r.emplace_back("arg", Doc::Int(arg));
            else if (Doc::IsNumber(arg)) r.emplace_back("arg", Doc::Float(arg));
            else if (Doc::IsString(arg)) r.emplace_back("arg", Doc::String(arg));
            else throw LoadError(at.Text() + ": an argument is a number, a flag or a text");
          }
          l.emplace_back(std::move(r));
        }
        return l;
      }
    }
    throw fail("a value");
  }

  struct PendingField {
    size_t component;
    const FieldInfo* field;
    const Node* value;
  };

  SceneDescription& scene_;
  std::vector<PendingField> pending_;
  std::vector<int> roots_;
  std::vector<std::vector<int>> children_;  // of each object, in order
  std::vector<uint32_t> route_;             // of the value being read, from the field's value down
  std::vector<ReferenceDesc> references_;   // of the field being read
};

template <class Doc>
std::shared_ptr<SceneDescription> DescribeWith(const typename Doc::Node& j) {
  const typename Doc::Node* objects = Doc::Find(j, "objects");
  if (!Doc::IsObject(j) || !objects) throw LoadError("/: a scene holds a list named objects");
  auto scene = std::make_shared<SceneDescription>();
  scene->registryGeneration = Registry::Get().generation();
  Describer<Doc> describer(*scene);
  describer.Objects(*objects, -1);
  describer.Values();
  return scene;
}

std::shared_ptr<const SceneDescription> Describe(const SceneDocument& document) {
  if (document.plain) {
    try {
      std::shared_ptr<SceneDescription> scene = DescribeWith<PlainDocument>(document.plain->root());
      if (scene->brokenField == std::numeric_limits<size_t>::max()) return scene;
    } catch (const NotPlain&) {
    } catch (const LoadError&) {
    }
  }
  // A broken scene, or a file of another kind of JSON: nlohmann's tree tells what is wrong as it always has.
  if (document.tree) return DescribeWith<TreeDocument>(*document.tree);
  const json tree = json::parse(*document.text);
  return DescribeWith<TreeDocument>(tree);
}

}  // namespace

class SceneLoader::Builder {
 public:
  Builder(Engine& engine, const SceneDescription& scene, std::vector<std::unique_ptr<GameObject>>& roots)
      : engine_(engine), scene_(scene), roots_(roots) {}

  void Objects() {
    objects_.reserve(scene_.objects.size());
    created_.reserve(scene_.components.size());
    size_t next = 0;  // components come in the order of their objects
    for (const ObjectDesc& d : scene_.objects) {
      auto object = std::make_unique<GameObject>(&engine_, d.name);
      GameObject* o = object.get();
      objects_.push_back(o);
      if (d.tag) o->tag = *d.tag;
      o->active_ = d.active;
      o->transform.localPosition = d.position;
      o->transform.localRotation = d.rotation;
      o->transform.localScale = d.scale;
      o->children_.reserve(d.children);
      o->components_.reserve(d.components);
      if (d.parent >= 0) {
        GameObject* parent = objects_[size_t(d.parent)];
        o->parent_ = parent;
        parent->children_.push_back(std::move(object));
      } else {
        roots_.push_back(std::move(object));
      }
      for (size_t k = 0; k < d.components; ++k, ++next) {
        const ComponentDesc& cd = scene_.components[next];
        std::unique_ptr<Component> component = cd.type->create();
        Component* c = component.get();
        c->object_ = o;
        if (cd.enabled) c->enabled_ = *cd.enabled;
        o->components_.push_back(std::move(component));
        created_.push_back(c);
      }
    }
  }

  void SetFields() {
    for (const FieldDesc& f : scene_.fields) {
      Component* c = created_[f.component];
      std::string err;
      if (f.references.empty()) {
        err = f.field->set(c, f.value);
      } else {
        Value v = f.value;
        for (const ReferenceDesc& r : f.references) Fill(v, r);
        err = f.field->set(c, v);
      }
      if (!err.empty()) {
        const ComponentDesc& cd = scene_.components[f.component];
        throw LoadError(objects_[size_t(cd.object)]->Path() + ": " + cd.type->name + "." + f.field->name + ": " + err);
      }
    }
    if (scene_.brokenField < std::numeric_limits<size_t>::max()) {
      for (const ReferenceDesc& r : scene_.brokenReferences) Find(r);
      throw LoadError(scene_.broken);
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
  GameObject* Find(const ReferenceDesc& r) {
    if (r.object >= 0) return objects_[size_t(r.object)];
    // Objects of the scene being replaced and those kept across loads, as they stand now.
    if (!running_) running_ = engine_.Roots();
    GameObject* o = FindByPath(*running_, r.path);
    if (!o) throw LoadError(r.where + ": no object at " + r.path);
    return o;
  }

  void Fill(Value& value, const ReferenceDesc& r) {
    Value* at = &value;
    for (uint32_t step : r.route) {
      if (auto* list = std::get_if<Value::List>(&at->v)) at = &(*list)[step];
      else at = &std::get<Value::Record>(at->v)[step].second;
    }
    at->v = Find(r);
  }

  Engine& engine_;
  const SceneDescription& scene_;
  std::vector<std::unique_ptr<GameObject>>& roots_;
  std::vector<GameObject*> objects_;  // in the order of the description
  std::vector<Component*> created_;
  std::optional<std::vector<GameObject*>> running_;
};

bool SceneLoader::Load(Engine& engine, const std::filesystem::path& file,
                       std::vector<std::unique_ptr<GameObject>>& roots) {
  roots.clear();
  std::string error;
  std::shared_ptr<const SceneDocument> document = engine.sceneFiles.Get(file, error);
  if (!document) {
    Log::Error("scene file " + file.string() + ": " + error);
    return false;
  }
  try {
    std::shared_ptr<const SceneDescription> scene = engine.sceneFiles.Description(file, document);
    if (!scene || scene->registryGeneration != Registry::Get().generation()) {
      scene = Describe(*document);
      engine.sceneFiles.KeepDescription(file, document, scene);
    }
    Builder builder(engine, *scene, roots);
    builder.Objects();
    builder.SetFields();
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
