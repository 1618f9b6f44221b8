/*
 * Builds live objects from a scene document. LoadText parses text and hands it to Load, which has
 * ReadDocument check the whole structure before a Builder creates anything, so a structural error
 * leaves the world unchanged. Builder makes all objects asleep with their components, then sets
 * fields, then links parents, and last wakes the active roots of a scene; a template stays asleep.
 * Problems with single components, fields or references do not stop the load.
 */
#include "engine/core/scenefile/scene_reader.hpp"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/base/assert.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/json_context.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/component.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scene/transform.hpp"
#include "engine/core/scene/world.hpp"
#include "engine/core/scenefile/scene_document.hpp"
#include "engine/core/scenefile/scene_references.hpp"

namespace alder::scenefile {

namespace {

// Ties a component to its file entry until SetFields runs. `entry` points into the SceneDocument,
// which must stay unchanged meanwhile.
struct BuiltComponent {
  Component* component;
  const ComponentEntry* entry;
  const SceneObject* owner;
};

class Builder {
 public:
  Builder(const SceneDocument& doc, FileKind kind, const std::string& fileName,
          const AssetResolver& assets)
      : _doc(doc), _kind(kind), _prefix(Prefix(kind, fileName)), _references(assets) {}

  std::vector<SceneObject*> Run() {
    ALDER_ASSERT(_kind != FileKind::Template || _doc.roots.size() == 1,
                 "the document check leaves a template exactly one root");
    // The order matters: fields may refer to objects and components listed later, so all must
    // exist first, and callbacks must not meet unset fields or unlinked parents, so waking comes
    // last.
    CreateObjects();
    SetFields();
    SetParents();
    return _kind == FileKind::Template ? std::vector<SceneObject*>{_objects[_doc.roots.front()]}
                                       : WakeRoots();
  }

 private:
  void CreateObjects() {
    World& world = Engine::Instance().world();
    const bool isTemplate = _kind == FileKind::Template;
    _objects.reserve(_doc.objects.size());
    for (std::size_t i = 0; i < _doc.objects.size(); ++i) {
      const ObjectEntry& e = _doc.objects[i];
      // Only the root is created as a template; its descendants are dormant objects that
      // SetParents hangs below it.
      SceneObject* o = isTemplate && i == _doc.roots.front() ? world.CreateTemplate(e.name)
                                                             : world.CreateDormant(e.name);
      // One object per entry, none skipped: SetParents and WakeRoots use document indices to look
      // up `_objects`.
      _objects.push_back(o);
      o->set_tag(e.tag);
      o->set_layer(e.layer);
      Transform& t = *o->transform();
      t.set_localPosition(e.position);
      t.set_localRotation(e.rotation);
      t.set_localScale(e.scale);
      // Still asleep: this only records the flag.
      if (!e.active) o->SetActive(false);
      if (e.id != 0) _references.Add(e.id, o);
      for (const ComponentEntry& c : e.components) AddComponent(*o, c);
    }
  }

  void AddComponent(SceneObject& object, const ComponentEntry& entry) {
    const TypeInfo* type = TypeRegistry::Find(entry.type);
    if (!type) {
      Debug::LogError(_prefix + UnknownComponentType(entry.type, object.name()));
      return;
    }
    std::unique_ptr<Component> component;
    // Every object already has its Transform; a second one is refused like AddComponent does.
    if (type->IsComponent() && !type->IsAbstract() && type->CanCreate() &&
        !TypeRegistry::Get<Transform>().IsAssignableFrom(*type)) {
      try {
        std::unique_ptr<Object> made = type->CreateObject();
        // The cast is tested before release, so `made` still owns and destroys an object that is
        // no Component.
        if (dynamic_cast<Component*>(made.get()))
          component.reset(static_cast<Component*>(made.release()));
      } catch (...) {
        // A constructor that throws makes the type unusable here, like one that cannot be created.
      }
    }
    if (!component) {
      Debug::LogError(_prefix + NotAddableComponent(entry.type, object.name()));
      return;
    }
    if (auto* behaviour = dynamic_cast<Behaviour*>(component.get()))
      behaviour->set_enabled(entry.enabled);
    // The object is asleep, so attaching runs no callback.
    Component* attached = object.AddComponent(std::move(component));
    // Returning here keeps a component that was not attached out of the id table and out of
    // SetFields.
    if (!attached) return;
    if (entry.id != 0) _references.Add(entry.id, attached);
    _components.push_back({attached, &entry, &object});
  }

  void SetFields() {
    JsonReadContext context;
    // Called while FromJson runs below. It receives no field or object name, so its message takes
    // them from the pointers the loop sets beforehand.
    context.resolve = [this](const nlohmann::json& reference, const TypeInfo& wanted) -> Object* {
      Object* found = _references.Resolve(reference, wanted);
      if (!found) {
        std::string message =
            _prefix + UnresolvedReference(reference, *_field, *_typeName, *_objectName);
        // Compared by full text: a field that asks for the same broken {"ref":9} three times logs
        // one warning.
        if (_warned.insert(message).second) Debug::LogWarning(message);
      }
      return found;
    };
    for (const BuiltComponent& built : _components) {
      if (!built.entry->fields) continue;
      const TypeInfo& type = built.component->GetType();
      void* self = type.FromObject(built.component);
      _typeName = &type.FullName();
      _objectName = &built.owner->name();
      const nlohmann::json& fields = *built.entry->fields;
      for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& name = it.key();
        const nlohmann::json& value = it.value();
        const FieldInfo* field = type.GetField(name);
        if (!field) {
          Debug::LogError(_prefix + UnknownField(name, type.FullName(), built.owner->name()));
          continue;
        }
        _field = &name;
        try {
          // `self` points to the component's own type, but an inherited field expects its
          // declaring base, whose address can differ.
          field->FromJson(type.Upcast(self, field->DeclaringType()), value, context);
        } catch (...) {
          Debug::LogError(_prefix + BadFieldValue(name, type.FullName(), built.owner->name()));
        }
      }
    }
  }

  void SetParents() {
    for (std::size_t i = 0; i < _doc.objects.size(); ++i) {
      const ObjectEntry& e = _doc.objects[i];
      // A missing parent is only logged; `parent` is then still kNoParent, so the next line leaves
      // the object a root.
      if (e.parentMissing) Debug::LogError(_prefix + UnknownParent(e.name, e.parentId));
      if (e.parent == kNoParent) continue;
      ALDER_ASSERT(e.parent < _objects.size(),
                   "the document check resolves every parent within the file");
      // Local values as the file gives them; the hierarchy is asleep, so nothing wakes here.
      _objects[i]->transform()->SetParent(_objects[e.parent]->transform(), false);
    }
  }

  std::vector<SceneObject*> WakeRoots() {
    // Waking one root can run callbacks that destroy another, and a Ref tests false once its
    // object is gone. With active roots A, B and C, if waking A destroys B, B is skipped and A and
    // C are returned.
    std::vector<Ref<SceneObject>> roots;
    roots.reserve(_doc.roots.size());
    for (std::size_t index : _doc.roots) roots.emplace_back(_objects[index]);
    for (std::size_t k = 0; k < roots.size(); ++k) {
      // An inactive root must be skipped, as the toggle would leave it active; it still counts as
      // alive and is returned.
      if (!roots[k] || !_doc.objects[_doc.roots[k]].active) continue;
      // The flag already reads active; toggling it runs the wake-up a newly activated object gets.
      roots[k]->SetActive(false);
      roots[k]->SetActive(true);
    }
    // Collected only after the waking loop has ended, because a later root may destroy an earlier
    // one.
    std::vector<SceneObject*> alive;
    for (const Ref<SceneObject>& root : roots)
      if (root) alive.push_back(root.get());
    return alive;
  }

  const SceneDocument& _doc;
  FileKind _kind;
  std::string _prefix;
  SceneReferences _references;
  std::vector<SceneObject*>
      _objects;  // by document index; no callback runs before WakeRoots to destroy one
  std::vector<BuiltComponent> _components;
  std::set<std::string> _warned;
  const std::string* _field = nullptr;
  const std::string* _typeName = nullptr;
  const std::string* _objectName = nullptr;
};

}  // namespace

std::vector<SceneObject*> SceneReader::Load(const nlohmann::json& document) {
  std::optional<SceneDocument> doc = ReadDocument(document, _kind, _fileName);
  if (!doc) return {};
  return Builder(*doc, _kind, _fileName, _assets).Run();
}

std::vector<SceneObject*> SceneReader::LoadText(std::string_view text) {
  nlohmann::json document;
  try {
    // Only parsing is inside the try, so exceptions from Load are not reported as invalid JSON.
    // parse_error derives from exception and must be caught first, or its byte position would be
    // lost.
    document = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    Debug::LogError(Prefix(_kind, _fileName) + InvalidJson(error.byte));
    return {};
  } catch (const nlohmann::json::exception&) {
    // The parser reports a number beyond double range this way, without a position.
    Debug::LogError(Prefix(_kind, _fileName) + NumberOutOfRange());
    return {};
  }
  return Load(document);
}

}  // namespace alder::scenefile
