/*
 * Turns live scene objects into one JSON document in two passes. The first walks the kept roots
 * and gives ids to objects and their components; the second writes the entries in the same order,
 * turning object pointers into ids or asset names. The split matters because a field may point at
 * an object that comes later in the file, whose id must exist by then. Ids start at 1 for each
 * document.
 */
#include "engine/core/scenefile/scene_writer.hpp"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "engine/core/log/debug.hpp"
#include "engine/core/reflection/json_codec.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/scenefile/scene_file_messages.hpp"

namespace alder::scenefile {

namespace {

using nlohmann::json;

class Writer {
 public:
  // The lambda keeps this Writer's address, so a copied or moved Writer would still refer through
  // the old one. The namer is held by reference and must outlive the Writer.
  explicit Writer(const AssetNamer& namer) : _namer(namer) {
    _context.refer = [this](const Object* o) { return Refer(o); };
  }

  json Write(const std::vector<SceneObject*>& roots) {
    for (const SceneObject* root : TopmostOf(roots)) Number(*root);
    json objects = json::array();
    for (const SceneObject* o : _order) objects.push_back(ObjectJson(*o));
    return {{"format", "alder-scene"}, {"version", 1}, {"objects", std::move(objects)}};
  }

 private:
  // The live roots are collected first, so a parent is recognised even when it follows its child
  // in the list. Given child B and then its parent A, B finds A above it and is dropped, and A
  // alone is kept.
  static std::vector<const SceneObject*> TopmostOf(const std::vector<SceneObject*>& roots) {
    std::unordered_set<const SceneObject*> given;
    for (const SceneObject* o : roots)
      if (o && o->IsAlive()) given.insert(o);
    std::vector<const SceneObject*> topmost;
    std::unordered_set<const SceneObject*> taken;
    for (const SceneObject* o : roots) {
      if (!o || !o->IsAlive() || !taken.insert(o).second) continue;
      bool below = false;
      for (Transform* t = o->transform()->parent(); t && !below; t = t->parent())
        below = given.count(t->sceneObject()) != 0;
      if (!below) topmost.push_back(o);
    }
    return topmost;
  }

  // Pre-order with an explicit stack: ids and output order follow the traversal.
  void Number(const SceneObject& root) {
    std::vector<const SceneObject*> stack{&root};
    while (!stack.empty()) {
      const SceneObject* o = stack.back();
      stack.pop_back();
      _ids.emplace(o, _nextId++);
      _order.push_back(o);
      for (std::size_t i = 0; i < o->GetComponentCount(); ++i) {
        const Component* c = o->GetComponentAtIndex(i);
        if (c == o->transform()) continue;
        if (!c->GetType().IsRegistered()) {
          // Without an id the component is later left out by ObjectJson, and references to it fall
          // through to the namer.
          Debug::LogError(WriterUnregisteredComponent(c->GetType().FullName(), o->name()));
          continue;
        }
        _ids.emplace(c, _nextId++);
      }
      const Transform& t = *o->transform();
      // Children go on the stack last to first so that the first is popped next. An object with
      // two registered components beside its transform and one child gets id 1, its components 2
      // and 3, the child 4.
      for (int i = t.childCount(); i-- > 0;)
        stack.push_back(t.children()[static_cast<std::size_t>(i)]->sceneObject());
    }
  }

  json Refer(const Object* object) const {
    // A transform has no entry of its own: its object's id stands for it.
    const Object* entry = object;
    if (auto* t = dynamic_cast<const Transform*>(object)) entry = t->sceneObject();
    if (auto it = _ids.find(entry); it != _ids.end()) return {{"ref", it->second}};
    if (_namer) {
      std::optional<std::string> name;
      try {
        name = _namer(object);
      } catch (...) {
        // Unnamed, like any object the namer does not know.
      }
      if (name) return {{"asset", *name}};
    }
    return nullptr;
  }

  json ObjectJson(const SceneObject& o) const {
    const Transform& t = *o.transform();
    json entry = {{"id", _ids.at(&o)},
                  {"name", o.name()},
                  {"tag", o.tag()},
                  {"layer", o.layer()},
                  {"active", o.activeSelf()},
                  {"transform",
                   {{"position", ToJson(t.localPosition())},
                    {"rotation", ToJson(t.localRotation())},
                    {"scale", ToJson(t.localScale())}}}};
    // An object whose parent is not being written gets no "parent" key; its position, rotation and
    // scale stay the local ones.
    if (t.parent())
      if (auto it = _ids.find(t.parent()->sceneObject()); it != _ids.end())
        entry["parent"] = it->second;
    json components = json::array();
    for (std::size_t i = 0; i < o.GetComponentCount(); ++i) {
      const Component* c = o.GetComponentAtIndex(i);
      if (auto it = _ids.find(c); it != _ids.end())
        components.push_back(ComponentJson(*c, it->second, o));
    }
    entry["components"] = std::move(components);
    return entry;
  }

  json ComponentJson(const Component& c, std::int64_t id, const SceneObject& owner) const {
    const TypeInfo& type = c.GetType();
    json entry = {{"id", id}, {"type", type.FullName()}};
    if (auto* behaviour = dynamic_cast<const Behaviour*>(&c))
      entry["enabled"] = behaviour->enabled();
    json fields = json::object();
    // A void pointer carries no type, so the component is first turned into a pointer to its own
    // type and then, per field, into one to the class that declares the field.
    const void* self = type.FromObject(&c);
    for (const FieldInfo* field : type.AllFields()) {
      try {
        fields[field->Name()] = field->ToJson(type.Upcast(self, field->DeclaringType()), _context);
      } catch (...) {
        // A field that cannot be written is logged and left out; the rest of the component is
        // still written.
        Debug::LogError(WriterFieldNotWritable(field->Name(), type.FullName(), owner.name()));
      }
    }
    entry["fields"] = std::move(fields);
    return entry;
  }

  template <class T>
  json ToJson(const T& value) const {
    return JsonCodec<T>::ToJson(value, _context);
  }

  const AssetNamer& _namer;
  JsonWriteContext _context;
  std::unordered_map<const Object*, std::int64_t> _ids;
  std::vector<const SceneObject*> _order;
  std::int64_t _nextId = 1;
};

}  // namespace

json WriteScene(const std::vector<SceneObject*>& roots, const AssetNamer& namer) {
  return Writer(namer).Write(roots);
}

}  // namespace alder::scenefile
