/*
 * Answers queries about a type by walking a graph of TypeInfo nodes joined by base and interface
 * links. Member lookups search the type itself, then its base chain, then its interfaces, while
 * AllFields lists inherited fields first. Work on an instance combines AllFields with Upcast,
 * because a field's accessors expect a pointer to the class that declared it. Creation and copying
 * go through the _ops function table, which may be null, so it is tested before use. The
 * TypeInfoAccess functions at the end are the writers that registration uses to fill a node.
 */
#include "engine/core/reflection/type_info.hpp"

#include <algorithm>
#include <typeinfo>

#include <nlohmann/json.hpp>

#include "engine/core/object/object.hpp"
#include "engine/core/reflection/field_info.hpp"
#include "engine/core/reflection/method_info.hpp"
#include "engine/core/reflection/reflection_errors.hpp"
#include "engine/core/reflection/type_info_access.hpp"
#include "engine/core/reflection/type_name.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace alder {

TypeInfo::TypeInfo(std::type_index id) : _id(id) {}
// Defined here, where FieldInfo and MethodInfo are complete, because the unique_ptr members must
// be able to delete them.
TypeInfo::~TypeInfo() = default;

std::vector<const TypeInfo*> TypeInfo::Interfaces() const {
  std::vector<const TypeInfo*> result;
  result.reserve(_interfaces.size());
  for (const detail::BaseLink& link : _interfaces) result.push_back(link.type);
  return result;
}

bool TypeInfo::IsAbstract() const noexcept {
  // Either source is enough: a class declared abstract in its registration counts even when C++
  // could construct it.
  return _declaredAbstract || (_ops && _ops->isAbstract);
}

// The flag covers a type known just from a live object, for which no _ops were supplied.
bool TypeInfo::IsObject() const noexcept { return _seenAsObject || (_ops && _ops->isObject); }

// Compares addresses, which works because each type has a single TypeInfo. Only registered links
// are followed, so an unregistered class is a subclass of nothing here, whatever its C++ bases.
bool TypeInfo::IsSubclassOf(const TypeInfo& other) const {
  if (_base.type && (_base.type == &other || _base.type->IsSubclassOf(other))) return true;
  return std::any_of(_interfaces.begin(), _interfaces.end(), [&](const detail::BaseLink& link) {
    return link.type == &other || link.type->IsSubclassOf(other);
  });
}

bool TypeInfo::IsAssignableFrom(const TypeInfo& other) const {
  return &other == this || other.IsSubclassOf(*this);
}

bool TypeInfo::IsComponent() const {
  // With no component root the answer is false for every type.
  const TypeInfo* root = TypeRegistry::ComponentRoot();
  return root && root->IsAssignableFrom(*this);
}

// Recursion puts inherited fields before own ones: for C deriving from B deriving from A, the
// order is A, B, C. Interface fields come after those of the base and before the type's own.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> result =
      _base.type ? _base.type->AllFields() : std::vector<const FieldInfo*>{};
  for (const detail::BaseLink& link : _interfaces) {
    const std::vector<const FieldInfo*> inherited = link.type->AllFields();
    result.insert(result.end(), inherited.begin(), inherited.end());
  }
  result.insert(result.end(), _fieldViews.begin(), _fieldViews.end());
  return result;
}

// Depth first, so an own field hides an inherited one of the same name, and the whole base chain
// is searched before the first interface.
const FieldInfo* TypeInfo::GetField(std::string_view name) const {
  for (const FieldInfo* field : _fieldViews) {
    if (field->Name() == name) return field;
  }
  if (_base.type) {
    if (const FieldInfo* field = _base.type->GetField(name)) return field;
  }
  for (const detail::BaseLink& link : _interfaces) {
    if (const FieldInfo* field = link.type->GetField(name)) return field;
  }
  return nullptr;
}

const MethodInfo* TypeInfo::GetMethod(std::string_view name) const {
  for (const MethodInfo* method : _methodViews) {
    if (method->Name() == name) return method;
  }
  if (_base.type) {
    if (const MethodInfo* method = _base.type->GetMethod(name)) return method;
  }
  for (const detail::BaseLink& link : _interfaces) {
    if (const MethodInfo* method = link.type->GetMethod(name)) return method;
  }
  return nullptr;
}

// An own overload with another parameter count does not hide a base one, unlike C++ name lookup.
// If the derived class has Fire(int) and its base Fire(int, float), asking for "Fire" with 2
// returns the base's method.
const MethodInfo* TypeInfo::GetMethod(std::string_view name, std::size_t parameterCount) const {
  for (const MethodInfo* method : _methodViews) {
    if (method->Name() == name && method->ParameterCount() == parameterCount) return method;
  }
  if (_base.type) {
    if (const MethodInfo* method = _base.type->GetMethod(name, parameterCount)) return method;
  }
  for (const detail::BaseLink& link : _interfaces) {
    if (const MethodInfo* method = link.type->GetMethod(name, parameterCount)) return method;
  }
  return nullptr;
}

// Overridden base methods are listed too if they were registered; nothing is filtered out by
// signature.
std::vector<const MethodInfo*> TypeInfo::GetMethods(std::string_view name) const {
  std::vector<const MethodInfo*> result;
  for (const MethodInfo* method : _methodViews) {
    if (method->Name() == name) result.push_back(method);
  }
  auto append = [&](const TypeInfo* type) {
    const std::vector<const MethodInfo*> inherited = type->GetMethods(name);
    result.insert(result.end(), inherited.begin(), inherited.end());
  };
  if (_base.type) append(_base.type);
  for (const detail::BaseLink& link : _interfaces) append(link.type);
  return result;
}

// Does not ask for an Object, so it can be true for a plain class that CreateObject refuses.
bool TypeInfo::CanCreate() const noexcept { return !IsAbstract() && _ops && _ops->createInstance; }

namespace {
[[noreturn]] void ThrowCannotCreate(const TypeInfo& type) {
  // Abstractness is tested first, so a class merely declared abstract is not reported as lacking a
  // constructor.
  if (type.IsAbstract()) {
    detail::ThrowInvalidOperation("Cannot create an instance of abstract type '" + type.FullName() +
                                  "'.");
  }
  detail::ThrowInvalidOperation("Type '" + type.FullName() +
                                "' has no public default constructor.");
}
}  // namespace

std::unique_ptr<Object> TypeInfo::CreateObject() const {
  if (!IsObject())
    detail::ThrowInvalidOperation("Type '" + _fullName + "' does not derive from Object.");
  // CanCreate has to come first: it is false when _ops is null, which keeps the second test from
  // dereferencing it.
  if (!CanCreate() || !_ops->createObject) ThrowCannotCreate(*this);
  return _ops->createObject();
}

std::shared_ptr<void> TypeInfo::CreateInstance() const {
  if (!CanCreate()) ThrowCannotCreate(*this);
  return _ops->createInstance();
}

std::any TypeInfo::CreateAny() const {
  if (!CanCreate()) ThrowCannotCreate(*this);
  return _ops->createAny();
}

std::unique_ptr<Object> TypeInfo::CloneObject(const Object& source) const {
  // Demands the exact run-time class, since copying a derived object as its base would slice off
  // the derived part.
  if (std::type_index(typeid(source)) != _id) {
    detail::ThrowArgument("Cannot clone an object of type '" + TypeDisplayName(typeid(source)) +
                          "' as '" + _fullName + "'.");
  }
  if (_ops && _ops->copyObject) return _ops->copyObject(source);
  if (!_ops || !_ops->createObject) {
    detail::ThrowInvalidOperation("Type '" + _fullName + "' can be neither copied nor created.");
  }
  std::unique_ptr<Object> clone = _ops->createObject();
  // The fallback starts from a default-constructed object, so the name is carried over by hand,
  // and state that is not a registered field keeps its default value.
  clone->set_name(source.name());
  const void* from = FromObject(&source);
  void* to = FromObject(clone.get());
  for (const FieldInfo* field : AllFields()) {
    const TypeInfo& owner = field->DeclaringType();
    // Both pointers are moved to the declaring class before the copy, because with several bases
    // that part may start at another address than the full object.
    field->CopyValue(Upcast(to, owner), Upcast(from, owner));
  }
  return clone;
}

// Walks the links depth first, each upcast adjusting the pointer by one level, until the requested
// type is reached. A null self returns null at once, so a null result can mean either no object or
// no such base. When a base can be reached by two routes, the one through _base wins.
void* TypeInfo::Upcast(void* self, const TypeInfo& base) const {
  if (!self) return nullptr;
  if (&base == this) return self;
  if (_base.type) {
    if (void* found = _base.type->Upcast(_base.upcast(self), base)) return found;
  }
  for (const detail::BaseLink& link : _interfaces) {
    if (void* found = link.type->Upcast(link.upcast(self), base)) return found;
  }
  return nullptr;
}

const void* TypeInfo::Upcast(const void* self, const TypeInfo& base) const {
  // The const_cast is just for sharing the search; the walk adjusts the pointer and never writes
  // to the object.
  return Upcast(const_cast<void*>(self), base);
}

void* TypeInfo::FromObject(Object* object) const {
  if (!object) return nullptr;
  if (_ops && _ops->fromObject) return _ops->fromObject(object);
  // An interface: only the object's own class knows where that base sits inside it.
  const TypeInfo& runtime = TypeRegistry::Of(*object);
  // Gives up when the object's own class has no conversion from Object, as there is then no
  // starting address for the walk.
  if (&runtime == this || !runtime._ops || !runtime._ops->fromObject) return nullptr;
  return runtime.Upcast(runtime._ops->fromObject(object), *this);
}

const void* TypeInfo::FromObject(const Object* object) const {
  return FromObject(const_cast<Object*>(object));
}

bool TypeInfo::HasTrait(std::type_index tag) const noexcept {
  return std::find(_traits.begin(), _traits.end(), tag) != _traits.end();
}

void TypeInfo::RemapReferences(void* self, const ReferenceMap& map) const {
  for (const FieldInfo* field : AllFields()) {
    // Skips fields whose type cannot hold references, which also saves the Upcast search for them.
    if (field->MayHoldReferences())
      field->RemapReferences(Upcast(self, field->DeclaringType()), map);
  }
}

nlohmann::json TypeInfo::ToJson(const void* self, const JsonWriteContext& context) const {
  // An unregistered type has no fields listed, so without this check it would be written as an
  // empty object and its data lost silently.
  if (!_registered)
    detail::ThrowNotSupported("Type '" + _fullName + "' has no JSON codec and is not registered.");
  // Starts as an explicit object because a default json value is null; a registered type with no
  // fields thus gives {}.
  nlohmann::json json = nlohmann::json::object();
  for (const FieldInfo* field : AllFields()) {
    json[field->Name()] = field->ToJson(Upcast(self, field->DeclaringType()), context);
  }
  return json;
}

void TypeInfo::FromJson(void* self, const nlohmann::json& json,
                        const JsonReadContext& context) const {
  if (!_registered)
    detail::ThrowNotSupported("Type '" + _fullName + "' has no JSON codec and is not registered.");
  // find on a non-object returns end(), so without this check an array or number would be accepted
  // and every field left unchanged.
  if (!json.is_object()) {
    detail::ThrowArgument("Expected a JSON object for '" + _fullName + "', got " +
                          json.type_name() + ".");
  }
  for (const FieldInfo* field : AllFields()) {
    const auto it = json.find(field->Name());
    // Fields are written one by one, so if a codec throws, those already read keep their new
    // values.
    if (it != json.end()) field->FromJson(Upcast(self, field->DeclaringType()), *it, context);
  }
}

namespace detail {

std::unique_ptr<TypeInfo> TypeInfoAccess::Make(std::type_index id, std::string demangledName) {
  // Uses new because the constructor is private and make_unique could not reach it, while this
  // class is a friend.
  std::unique_ptr<TypeInfo> info(new TypeInfo(id));
  // The short name is taken before the string is moved from on the next line.
  info->_name = std::string(UnqualifiedName(demangledName));
  info->_fullName = std::move(demangledName);
  return info;
}

void TypeInfoAccess::FillOps(TypeInfo& info, const TypeOps* ops) noexcept {
  // The first table supplied stays; later calls, and a null one, change nothing.
  if (!info._ops) info._ops = ops;
}

void TypeInfoAccess::MarkObject(TypeInfo& info) noexcept { info._seenAsObject = true; }

void TypeInfoAccess::SetNames(TypeInfo& info, std::string name, std::string fullName) {
  // Splits at the last dot: "Game.Player" gives the namespace "Game", and a name without a dot
  // gives an empty one. This must precede the move of fullName.
  const std::size_t dot = fullName.rfind('.');
  info._namespace = dot == std::string::npos ? std::string() : fullName.substr(0, dot);
  info._name = std::move(name);
  info._fullName = std::move(fullName);
}

void TypeInfoAccess::MarkRegistered(TypeInfo& info) noexcept { info._registered = true; }

void TypeInfoAccess::SetBase(TypeInfo& info, BaseLink base) noexcept { info._base = base; }

void TypeInfoAccess::AddInterface(TypeInfo& info, BaseLink link) {
  info._interfaces.push_back(link);
}

void TypeInfoAccess::AddField(TypeInfo& info, std::unique_ptr<FieldInfo> field) {
  // The view is taken before the move, which leaves the unique_ptr null. Both vectors keep
  // declaration order, and the FieldInfo stays at its address when they grow.
  info._fieldViews.push_back(field.get());
  info._fields.push_back(std::move(field));
}

void TypeInfoAccess::AddMethod(TypeInfo& info, std::unique_ptr<MethodInfo> method) {
  info._methodViews.push_back(method.get());
  info._methods.push_back(std::move(method));
}

void TypeInfoAccess::AddTrait(TypeInfo& info, std::type_index tag) { info._traits.push_back(tag); }

void TypeInfoAccess::DeclareAbstract(TypeInfo& info) noexcept { info._declaredAbstract = true; }

}  // namespace detail

}  // namespace alder
