/*
 * Answers questions about registered types and objects: subtype filtering, calls and member reads
 * by name, descriptions, and resources of a type's module. Most methods first turn a null type or
 * object into an exception through Checked or RuntimeType, then search the registered methods and
 * fields. Descriptions come from the MemberAttributes table and resources from ModuleResources,
 * under the module name taken from the type's full name. GetFields and GetProperties both obey the
 * shared bindFlags.
 */
#include "framework/Runtime/Extensions/Reflection/TypeExts.hpp"

#include <cctype>

#include "engine/core/base/format.hpp"
#include "engine/core/reflection/field_info.hpp"
#include "engine/core/reflection/method_info.hpp"
#include "framework/Runtime/Extensions/Common/Encoding.hpp"
#include "framework/Runtime/Extensions/Common/MemoryStream.hpp"
#include "framework/Runtime/Extensions/Common/TextReader.hpp"
#include "framework/Runtime/Extensions/Reflection/DescriptionAttribute.hpp"
#include "framework/Runtime/Extensions/Reflection/ModuleResources.hpp"
#include "framework/Runtime/Extensions/Reflection/ReflectionErrors.hpp"
#include "framework/Runtime/Utility/UtilAssembly.hpp"
#include "framework/Runtime/Utility/UtilAssemblyModule.hpp"

namespace CorvidFramework {

namespace {

const alder::TypeInfo& Checked(const alder::TypeInfo* type) {
  if (!type) throw alder::NullReferenceException();
  return *type;
}

// The type the object pointer reports for its object, which is where the member searches start.
const alder::TypeInfo& RuntimeType(const Util::ObjectPointer& obj) {
  if (!obj) throw alder::NullReferenceException();
  return obj.Type();
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Properties are not registered as such: a method without parameters that returns a value counts
// as one, whatever its name.
bool IsGetter(const alder::MethodInfo& method) {
  return method.ParameterCount() == 0 && method.ReturnType() != typeid(void);
}

// The instance getter named `name`, bases walked, most-derived class first.
const alder::MethodInfo* FindInstanceGetter(const alder::TypeInfo& type, std::string_view name,
                                            bool ignoreCase) {
  for (const alder::TypeInfo* level = &type; level; level = level->BaseType()) {
    for (const alder::MethodInfo* method : level->Methods()) {
      const bool named =
          ignoreCase ? EqualsIgnoringCase(method->Name(), name) : method->Name() == name;
      if (named && IsGetter(*method) && !method->IsStatic()) return method;
    }
  }
  return nullptr;
}

// The first match in the order of AllFields wins, which matters when names differ only in case.
const alder::FieldInfo* FindField(const alder::TypeInfo& type, std::string_view name,
                                  bool ignoreCase) {
  for (const alder::FieldInfo* field : type.AllFields()) {
    if (ignoreCase ? EqualsIgnoringCase(field->Name(), name) : field->Name() == name) return field;
  }
  return nullptr;
}

// The first description registered for the target wins. Attributes of other types make any_cast
// return null and are passed over; with no description the text is empty.
std::string DeclaredDescription(std::type_index type, std::string_view member) {
  for (const std::any* attribute : MemberAttributes::Declared(type, member)) {
    if (const auto* description = std::any_cast<DescriptionAttribute>(attribute))
      return description->Description();
  }
  return {};
}

std::string ModuleName(const alder::TypeInfo& type) {
  return std::string(Util::CodeModule::ModuleNameOf(type.FullName()));
}

}  // namespace

bool TypeExts::IsAssignableTo(const alder::TypeInfo* type, const alder::TypeInfo* other) {
  const alder::TypeInfo& self = Checked(type);
  // A null `other` is simply not assignable, whereas a null `type` throws.
  return other != nullptr && other->IsAssignableFrom(self);
}

std::string TypeExts::GetShortAssemblyName(const alder::TypeInfo* type) {
  return ModuleName(Checked(type));
}

bool TypeExts::ConcreteSubtypeFilter::operator()(const alder::TypeInfo* candidate) const {
  if (!candidate) throw alder::NullReferenceException();
  // Abstract classes and interfaces are dropped first, whatever the base is.
  if (candidate->IsAbstract() || Util::Assembly::IsInterface(*candidate)) return false;
  // A class keeps only what derives from it, itself left out; an interface (or a plain value
  // type) keeps every class that can stand where it is expected.
  if (!Util::Assembly::IsInterface(*type))
    return candidate != type && candidate->IsSubclassOf(*type);
  return type->IsAssignableFrom(*candidate);
}

TypeExts::ConcreteSubtypes TypeExts::GetConcreteSubtypes(const alder::TypeInfo* type,
                                                         const TypeList* types) {
  const alder::TypeInfo& base = Checked(type);
  if (!types) {
    // Static because the returned view refers to the list after this call has ended.
    static const TypeList none;
    const std::shared_ptr<const Util::CodeModule> module = Util::CodeModule::Of(base);
    // Modules live for the whole run, so the view may refer to their type lists.
    types = module ? &module->GetTypes() : &none;
  }
  // The view does not own the list, so a list passed in by the caller must outlive the result.
  return ConcreteSubtypes(std::ranges::ref_view(*types), ConcreteSubtypeFilter{&base});
}

// Overloads are chosen by the exact types of the arguments, without conversions: an int argument
// does not match a double parameter. Without a match the call throws NullReferenceException, and
// only errors raised by the target itself are wrapped.
std::any TypeExts::Invoke(const Util::ObjectPointer& obj, std::string_view methodName,
                          const std::vector<std::any>& args) {
  const alder::TypeInfo& type = RuntimeType(obj);
  for (const std::any& arg : args) {
    // An empty argument has no type to compare with a parameter, so it is refused before the
    // search.
    if (!arg.has_value()) throw alder::NullReferenceException();
  }
  const alder::MethodInfo* target = nullptr;
  for (const alder::MethodInfo* method : type.GetMethods(methodName)) {
    const auto parameters = method->ParameterTypes();
    if (parameters.size() != args.size()) continue;
    bool exact = true;
    for (std::size_t i = 0; i < args.size() && exact; ++i)
      exact = parameters[i] == std::type_index(args[i].type());
    if (exact) {
      target = method;
      break;
    }
  }
  if (!target) throw alder::NullReferenceException();
  // The object is viewed as the class that declares the method, which may be a base of its runtime
  // type; a static method gets no object.
  void* self = target->IsStatic() ? nullptr : obj.As(target->DeclaringType());
  try {
    return target->Invoke(self, args);
  } catch (...) {
    // The original exception travels as the inner one, so callers catch a single type for whatever
    // the method throws.
    throw TargetInvocationException(std::current_exception());
  }
}

void TypeExts::InvokeMethod(Util::ObjectPointer obj, std::string_view methodName,
                            const std::vector<std::any>& args) {
  Invoke(obj, methodName, args);
}

std::vector<const alder::FieldInfo*> TypeExts::GetFields(Util::ObjectPointer obj) {
  const alder::TypeInfo& type = RuntimeType(obj);
  // Registered fields are instance fields; visibility is not recorded, so either bit admits them.
  if ((bindFlags & BindingFlagsInstance) == 0 ||
      (bindFlags & (BindingFlagsPublic | BindingFlagsNonPublic)) == 0)
    return {};
  // Only the fields registered on the class itself, without those of its bases.
  if (bindFlags & BindingFlagsDeclaredOnly) return {type.Fields().begin(), type.Fields().end()};
  return type.AllFields();
}

// Walks from the runtime type up to its bases. Nothing removes duplicates, so a getter registered
// on both a class and its base is listed twice, the derived one first.
std::vector<const alder::MethodInfo*> TypeExts::GetProperties(Util::ObjectPointer obj) {
  const alder::TypeInfo& type = RuntimeType(obj);
  std::vector<const alder::MethodInfo*> properties;
  if ((bindFlags & (BindingFlagsPublic | BindingFlagsNonPublic)) == 0) return properties;
  for (const alder::TypeInfo* level = &type; level; level = level->BaseType()) {
    for (const alder::MethodInfo* method : level->Methods()) {
      // Static and instance getters are admitted by separate bits, so with neither bit set the
      // result is empty.
      const bool wanted = method->IsStatic() ? (bindFlags & BindingFlagsStatic) != 0
                                             : (bindFlags & BindingFlagsInstance) != 0;
      if (IsGetter(*method) && wanted) properties.push_back(method);
    }
    if (bindFlags & BindingFlagsDeclaredOnly) break;
  }
  return properties;
}

// Unlike Invoke, this does not wrap what a getter throws.
std::any TypeExts::ReadMember(const Util::ObjectPointer& obj, std::string_view name) {
  const alder::TypeInfo& type = RuntimeType(obj);
  // Exact names are tried on getters and fields before letter case is ignored. With a getter `Hp`
  // and a field `hp`, reading "hp" gives the field, although within one pass getters come first.
  for (const bool ignoreCase : {false, true}) {
    if (const alder::MethodInfo* getter = FindInstanceGetter(type, name, ignoreCase)) {
      return getter->Invoke(obj.As(getter->DeclaringType()), {});
    }
    if (const alder::FieldInfo* field = FindField(type, name, ignoreCase)) {
      return field->GetValue(obj.As(field->DeclaringType()));
    }
  }
  throw alder::ArgumentException(
      alder::Format("'{0}' is not a member of type '{1}'", name, type.FullName()),
      "propertyOrFieldName");
}

std::string TypeExts::GetDescription(const alder::TypeInfo* member) {
  if (!member) throw alder::ArgumentNullException("this");
  // The empty member name stands for the class itself.
  return DeclaredDescription(member->Id(), {});
}

std::string TypeExts::GetDescription(const alder::FieldInfo* member) {
  if (!member) throw alder::ArgumentNullException("this");
  // Looked up under the declaring class, so an inherited field still finds the text attached where
  // it was declared.
  return DeclaredDescription(member->DeclaringType().Id(), member->Name());
}

std::string TypeExts::GetDescription(const alder::MethodInfo* member) {
  if (!member) throw alder::ArgumentNullException("this");
  return DeclaredDescription(member->DeclaringType().Id(), member->Name());
}

std::optional<std::string> TypeExts::GetStringRes(const alder::TypeInfo* type,
                                                  std::string_view resName,
                                                  std::string_view resourceHolder) {
  // Tables are searched only in the module of the given type.
  const std::string module = ModuleName(Checked(type));
  const auto table = ModuleResources::FindStringTable(module, resourceHolder);
  if (!table) {
    throw MissingManifestResourceException(
        alder::Format("Could not find any resources appropriate for the specified culture or the "
                      "neutral culture.  Make sure "
                      "\"{0}.resources\" was correctly embedded or linked into assembly \"{1}\" at "
                      "compile time, or that all the "
                      "satellite assemblies required are loadable and fully signed.",
                      resourceHolder, module));
  }
  const auto found = table->find(resName);
  // A missing entry is an ordinary empty result; only a missing table throws.
  if (found == table->end()) return std::nullopt;
  return found->second;
}

std::string TypeExts::GetManifestString(const alder::TypeInfo* type, std::string_view charset,
                                        std::string_view resName) {
  const alder::TypeInfo& self = Checked(type);
  const Encoding& encoding = Encoding::GetEncoding(charset);
  // The resource name is the type's namespace plus the path with dots for slashes: in namespace
  // Game.Data, "ui/menu.txt" becomes "Game.Data.ui.menu.txt".
  std::string name = self.Namespace() + "." + std::string(resName);
  for (char& c : name) {
    if (c == '/') c = '.';
  }
  const auto bytes = ModuleResources::FindManifestResource(ModuleName(self), name);
  // A missing resource gives an empty text, the same as an empty resource would, so callers cannot
  // tell the two apart.
  if (!bytes) return {};
  MemoryStream stream(*bytes);
  // A byte-order mark in the resource overrides `charset`.
  StreamReader reader(stream, encoding);
  return reader.ReadToEnd();
}

}  // namespace CorvidFramework
