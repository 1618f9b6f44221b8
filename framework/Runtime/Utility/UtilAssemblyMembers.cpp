// Util::Assembly's field and property access by name.
#include <exception>
#include <string>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/format.hpp"
#include "engine/core/base/standard_errors.hpp"
#include "engine/core/reflection/field_info.hpp"
#include "engine/core/reflection/type_marks.hpp"
#include "framework/Runtime/Common/CollectionErrors.hpp"
#include "framework/Runtime/Utility/Internal/AssemblyMembers.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"

namespace CorvidFramework::Util {

namespace {

const alder::TypeInfo& Required(const alder::TypeInfo* type) {
  if (!type) throw alder::NullReferenceException();
  return *type;
}

[[noreturn]] void ThrowFieldNotFound(const alder::TypeInfo& type, std::string_view fieldName) {
  throw alder::NullReferenceException(alder::Format("Type : {0} can not find field: {1} !",
                                                    type.FullName(), std::string(fieldName)));
}

[[noreturn]] void ThrowPropertyNotFound(const alder::TypeInfo& type,
                                        std::string_view propertyName) {
  throw alder::NullReferenceException(alder::Format("Type : {0} can not find property: {1} !",
                                                    type.FullName(), std::string(propertyName)));
}

// Shared by the field and property calls, which pass in their own parameter name and text. The
// object is tested first, so a call lacking both object and name reports the object.
void CheckObjectAndName(const ObjectPointer& obj, std::string_view name, const char* paramName,
                        const char* nameText) {
  if (!obj) throw alder::NullReferenceException("Obj is invalid !");
  if (name.empty()) throw alder::ArgumentNullException(paramName, nameText);
}

// A missing object raises ArgumentNullException here, whereas CheckObjectAndName raises
// NullReferenceException for it. Callers that catch by type depend on the difference.
void CheckTraversal(const alder::TypeInfo* type, const ObjectPointer& obj,
                    const Assembly::MemberHandler& handler) {
  if (!type) throw alder::ArgumentNullException("type", "type is invalid");
  if (!obj) throw alder::ArgumentNullException("obj", "obj is invalid");
  if (!handler) throw alder::ArgumentNullException("handler", "handler is invalid");
}

// The registry keeps no static fields: every field needs its object.
void* FieldTarget(const ObjectPointer& obj, const alder::FieldInfo& field) {
  // The address is worked out for the class that declares the field, which may be a base lying at
  // another address than the object itself.
  void* target = detail::TargetFor(obj, field.DeclaringType());
  if (!target) throw alder::FieldTargetError("obj");
  return target;
}

}  // namespace

void Assembly::TraverseInstanceAllFileds(const alder::TypeInfo* type, ObjectPointer obj,
                                         const MemberHandler& handler) {
  CheckTraversal(type, obj, handler);
  for (const alder::FieldInfo* field : type->AllFields()) {
    // The target is found anew for each field, as neighbours in the list may be declared by
    // different classes. An exception from the handler or from a read ends the traversal, with the
    // earlier fields already handed over.
    handler(field->Name(), field->GetValue(FieldTarget(obj, *field)));
  }
}

void Assembly::TraverseTypeFileds(const alder::TypeInfo* type, const MemberHandler& handler) {
  if (!type) throw alder::ArgumentNullException("type", "type is invalid");
  if (!handler) throw alder::ArgumentNullException("handler", "handler is invalid");
  for (const alder::FieldInfo* field : alder::StaticFieldsOf(*type)) {
    // A static field belongs to no object, hence the null target.
    handler(field->Name(), field->GetValue(nullptr));
  }
}

bool Assembly::IsReferenceType(ObjectPointer obj) {
  if (!obj) throw alder::NullReferenceException();
  return !alder::IsValueType(obj.Type());
}

void Assembly::TraverseInstanceAllProperties(const alder::TypeInfo* type, ObjectPointer obj,
                                             const MemberHandler& handler) {
  CheckTraversal(type, obj, handler);
  // A property is represented by its getter method, so each value comes from running that getter,
  // side effects included, and the name handed over is the getter's own.
  for (const alder::MethodInfo* getter : detail::AllGetters(*type)) {
    handler(getter->Name(), detail::CallOn(*getter, obj, {}));
  }
}

std::any Assembly::GetFieldValue(ObjectPointer obj, std::string_view fieldName) {
  CheckObjectAndName(obj, fieldName, "fieldName", "FieldName is invalid !");
  const alder::FieldInfo* field = obj.Type().GetField(fieldName);
  if (!field) ThrowFieldNotFound(obj.Type(), fieldName);
  return field->GetValue(FieldTarget(obj, *field));
}

void Assembly::SetFieldValue(ObjectPointer obj, std::string_view fieldName, const std::any& value) {
  CheckObjectAndName(obj, fieldName, "fieldName", "FieldName is invalid !");
  // The object's own type becomes the lookup type; the overload below does the search and the
  // write.
  SetFieldValue(&obj.Type(), obj, fieldName, value);
}

void Assembly::SetFieldValue(const alder::TypeInfo* type, ObjectPointer obj,
                             std::string_view fieldName, const std::any& value) {
  // The object is not tested up front. The name is resolved first, so an unknown field is reported
  // ahead of an unusable object, which FieldTarget rejects just before the write.
  if (!type) throw alder::ArgumentNullException("type", "Type is invalid !");
  if (fieldName.empty()) throw alder::ArgumentNullException("fieldName", "FieldName is invalid !");
  const alder::FieldInfo* field = type->GetField(fieldName);
  if (!field) ThrowFieldNotFound(*type, fieldName);
  field->SetValue(FieldTarget(obj, *field), value);
}

std::any Assembly::GetPropertyValue(ObjectPointer obj, std::string_view propertyName) {
  CheckObjectAndName(obj, propertyName, "propertyName", "PropertyName is invalid !");
  const alder::MethodInfo* getter = detail::FindGetter(obj.Type(), propertyName);
  if (!getter) ThrowPropertyNotFound(obj.Type(), propertyName);
  return detail::CallOn(*getter, obj, {});
}

void Assembly::SetPropertyValue(ObjectPointer obj, std::string_view propertyName,
                                const std::any& newValue) {
  CheckObjectAndName(obj, propertyName, "propertyName", "PropertyName is invalid !");
  SetPropertyValue(&obj.Type(), obj, propertyName, newValue);
}

void Assembly::SetPropertyValue(const alder::TypeInfo* type, ObjectPointer obj,
                                std::string_view propertyName, const std::any& value) {
  if (!type) throw alder::ArgumentNullException("type", "Type is invalid !");
  if (!obj) throw alder::NullReferenceException("Obj is invalid !");
  if (propertyName.empty())
    throw alder::ArgumentNullException("propertyName", "PropertyName is invalid !");
  // The search begins at the type given, which may differ from the object's own; the two-name
  // overload above passes the object's own type.
  const alder::MethodInfo* setter = detail::FindSetter(*type, propertyName);
  if (!setter) throw alder::NullReferenceException();
  // The new value travels as the setter's single argument, and whatever the setter returns is
  // dropped.
  detail::CallOn(*setter, obj, {value});
}

std::any Assembly::GetNonInstancePropertyValue(const alder::TypeInfo* type,
                                               std::string_view propertyName) {
  const alder::MethodInfo* getter = detail::FindGetter(Required(type), propertyName);
  // An instance getter is refused just like a missing one, because the call below passes no object
  // for it to run on.
  if (!getter || !getter->IsStatic()) throw alder::NullReferenceException();
  return getter->Invoke(nullptr, {});
}

const alder::MethodInfo* Assembly::GetProperty(const alder::TypeInfo* type,
                                               std::string_view propertyName) {
  const alder::MethodInfo* getter = detail::FindGetter(Required(type), propertyName);
  // Required has already rejected a null type, so it can be dereferenced for the message.
  if (!getter) ThrowPropertyNotFound(*type, propertyName);
  return getter;
}

std::vector<const alder::FieldInfo*> Assembly::GetTypeAllFields(const alder::TypeInfo* type) {
  return Required(type).AllFields();
}

std::vector<std::string> Assembly::GetTypeAllString(const alder::TypeInfo* type) {
  std::vector<std::string> names;
  // Names keep the order of the field list and repeats stay in, unlike in the name-to-type
  // mapping, which throws on a repeat.
  for (const alder::FieldInfo* field : GetTypeAllFields(type)) names.push_back(field->Name());
  return names;
}

std::vector<std::string> Assembly::GetTypeAllProperties(const alder::TypeInfo* type) {
  std::vector<std::string> names;
  for (const alder::MethodInfo* getter : detail::AllGetters(Required(type)))
    names.push_back(getter->Name());
  return names;
}

std::map<std::string, std::type_index> Assembly::GetTypeFieldsNameAndTypeMapping(
    const alder::TypeInfo* type) {
  std::map<std::string, std::type_index> mapping;
  for (const alder::FieldInfo* field : GetTypeAllFields(type)) {
    // try_emplace reports false when the name is already present, so a second field called "id"
    // throws instead of silently replacing or losing a type. The result is ordered by name, not by
    // declaration.
    if (!mapping.try_emplace(field->Name(), field->ValueType()).second)
      CorvidFramework::detail::ThrowDuplicateKey();
  }
  return mapping;
}

std::map<std::string, std::type_index> Assembly::GetTypePropertyNameAndTypeMapping(
    const alder::TypeInfo* type) {
  std::map<std::string, std::type_index> mapping;
  for (const alder::MethodInfo* getter : detail::AllGetters(Required(type))) {
    // The type recorded is what the getter returns. Two getters of the same name throw, even if
    // their return types agree.
    if (!mapping.try_emplace(getter->Name(), getter->ReturnType()).second)
      CorvidFramework::detail::ThrowDuplicateKey();
  }
  return mapping;
}

// Turns the address of a member back into its registered name by comparing it with the address of
// each field inside the same instance. If the instance starts at 1000 and a field lies 8 bytes in,
// a member address of 1008 matches that field. The member must therefore lie in this very
// instance; the same member of another object matches nothing and ends in the exception.
std::string Assembly::RegisteredFieldAt(const alder::TypeInfo& type, const void* instance,
                                        const void* member) {
  for (const alder::FieldInfo* field : type.AllFields()) {
    // The instance is first moved to the declaring class's part of the object, because the field's
    // address is taken relative to that part.
    if (field->Address(type.Upcast(instance, field->DeclaringType())) == member)
      return field->Name();
  }
  throw alder::ArgumentException(
      alder::Format("The member access does not name a registered field of {0}.", type.FullName()),
      "memberExperssion");
}

// Fields are paired by name alone, with no comparison of types beforehand; a pair that does not
// fit shows itself by throwing. Names found in only one of the two records are passed over.
void Assembly::AssignSameFields(const alder::TypeInfo& sourceType, const void* source,
                                const alder::TypeInfo& targetType, void* target) {
  // Fetched once, as the inner loop goes through it again for every source field.
  const std::vector<const alder::FieldInfo*> targetFields = targetType.AllFields();
  for (const alder::FieldInfo* from : sourceType.AllFields()) {
    for (const alder::FieldInfo* to : targetFields) {
      // The scan does not stop at a match, so each target field of that name is written. If the
      // source has a name twice, the later readable and accepted value is the one that remains.
      if (from->Name() != to->Name()) continue;
      // The try covers a single pair, both the read and the write, so one failure costs only that
      // field. An exception not derived from std::exception still escapes and leaves the fields
      // copied so far in place.
      try {
        const std::any value = from->GetValue(sourceType.Upcast(source, from->DeclaringType()));
        to->SetValue(targetType.Upcast(target, to->DeclaringType()), value);
      } catch (const std::exception&) {
        // A field the other record cannot take stays as it was; the rest are still copied.
      }
    }
  }
}

}  // namespace CorvidFramework::Util
