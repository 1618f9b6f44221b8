/*
 * Holds the method tags, static fields and value-type marks of classes in one process-wide table,
 * kept beside TypeInfo and keyed by type id. The functions in detail write to it as registrations
 * run, and the three lookups read from it. Each of them holds the table's one mutex for its whole
 * body, and none of them calls another.
 */
#include "engine/core/reflection/type_marks.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

#include "engine/core/math/animation_curve.hpp"
#include "engine/core/math/bounds.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/color32.hpp"
#include "engine/core/math/matrix4x4.hpp"
#include "engine/core/math/quaternion.hpp"
#include "engine/core/math/rect.hpp"
#include "engine/core/math/vector2.hpp"
#include "engine/core/math/vector3.hpp"
#include "engine/core/math/vector4.hpp"
#include "engine/core/reflection/field_info.hpp"
#include "engine/core/reflection/method_info.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/reflection/type_info.hpp"

ALDER_TYPE(alder::Attribute, void, "Alder.Attribute");

namespace alder {

namespace {

// Filled during static initialisation by the registrations, read afterwards from any thread.
struct Marks {
  std::mutex lock;
  // The key is the declaring type plus the method name, so overloads of one name share one tag
  // list.
  std::map<std::pair<std::type_index, std::string>, std::vector<std::type_index>, std::less<>>
      methodTraits;
  // The unique_ptr keeps a FieldInfo at a fixed address while its vector grows, so pointers given
  // out by StaticFieldsOf stay valid.
  std::map<std::type_index, std::vector<std::unique_ptr<FieldInfo>>> staticFields;
  std::vector<std::type_index> valueTypes{
      typeid(bool),    typeid(char),           typeid(signed char), typeid(unsigned char),
      typeid(char8_t), typeid(char16_t),       typeid(char32_t),    typeid(wchar_t),
      typeid(short),   typeid(unsigned short), typeid(int),         typeid(unsigned int),
      typeid(long),    typeid(unsigned long),  typeid(long long),   typeid(unsigned long long),
      typeid(float),   typeid(double),         typeid(long double), typeid(Vector2),
      typeid(Vector3), typeid(Vector4),        typeid(Quaternion),  typeid(Color),
      typeid(Color32), typeid(Rect),           typeid(Bounds),      typeid(Matrix4x4),
      typeid(Keyframe)};
};

// Built on the first call, so a registration in another translation unit can use the table before
// this file's own globals are initialised.
Marks& State() {
  static Marks marks;
  return marks;
}

}  // namespace

bool MethodHasTrait(const MethodInfo& method, std::type_index tag) {
  Marks& marks = State();
  const std::lock_guard guard(marks.lock);
  // The search uses the class that declares the method. A tag that a derived class lists for an
  // inherited name is stored under the derived class and is not found through the base's method.
  const auto found =
      marks.methodTraits.find(std::make_pair(method.DeclaringType().Id(), method.Name()));
  if (found == marks.methodTraits.end()) return false;
  return std::find(found->second.begin(), found->second.end(), tag) != found->second.end();
}

// Copies the pointers out under the lock, so the caller can walk the result without it. The table
// keeps ownership, and a type without static fields gives an empty vector.
std::vector<const FieldInfo*> StaticFieldsOf(const TypeInfo& type) {
  Marks& marks = State();
  const std::lock_guard guard(marks.lock);
  std::vector<const FieldInfo*> fields;
  if (const auto found = marks.staticFields.find(type.Id()); found != marks.staticFields.end()) {
    for (const auto& field : found->second) fields.push_back(field.get());
  }
  return fields;
}

// Matches the exact type id, so a class derived from a value type is not one itself unless it is
// added too.
bool IsValueType(const TypeInfo& type) {
  Marks& marks = State();
  const std::lock_guard guard(marks.lock);
  return std::find(marks.valueTypes.begin(), marks.valueTypes.end(), type.Id()) !=
         marks.valueTypes.end();
}

namespace detail {

// The first tag for a name creates its list, and a repeated tag is dropped. The result is true in
// both cases, so it does not tell whether anything was added.
bool AddMethodTrait(std::type_index type, std::string method, std::type_index tag) {
  Marks& marks = State();
  const std::lock_guard guard(marks.lock);
  std::vector<std::type_index>& tags = marks.methodTraits[std::make_pair(type, std::move(method))];
  if (std::find(tags.begin(), tags.end(), tag) == tags.end()) tags.push_back(tag);
  return true;
}

bool AddStaticField(std::type_index type, std::unique_ptr<FieldInfo> field) {
  Marks& marks = State();
  const std::lock_guard guard(marks.lock);
  marks.staticFields[type].push_back(std::move(field));
  return true;
}

bool AddValueType(std::type_index type) {
  Marks& marks = State();
  const std::lock_guard guard(marks.lock);
  if (std::find(marks.valueTypes.begin(), marks.valueTypes.end(), type) == marks.valueTypes.end())
    marks.valueTypes.push_back(type);
  return true;
}

}  // namespace detail

}  // namespace alder
