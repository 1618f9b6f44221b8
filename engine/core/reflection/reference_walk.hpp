/*
 * Works out at compile time whether a field type may contain Ref handles and what they target, and
 * at run time replaces those handles through a map. RemapReferencesIn follows the shape of the
 * value, recursing through optionals, map values and sequences until it reaches a Ref, and passes
 * any other class to its registered TypeInfo.
 */
#pragma once
// Finding the Ref<T> handles inside a field value, for Instantiate's reference remapping and
// for FieldInfo::IsObjectReference.
#include <array>
#include <map>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/plain_value.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace alder::detail {

template <class T>
struct RefTarget {
  using type = void;
};
template <class T>
struct RefTarget<Ref<T>> {
  using type = T;
};

// The element type of the containers the codecs know; void for anything else.
template <class T>
struct ElementOf {
  using type = void;
};
template <class T, class A>
struct ElementOf<std::vector<T, A>> {
  using type = T;
};
template <class T, std::size_t N>
struct ElementOf<std::array<T, N>> {
  using type = T;
};
template <class T>
struct ElementOf<std::optional<T>> {
  using type = T;
};
// Only the mapped type counts; references inside keys are not walked.
template <class K, class T, class C, class A>
struct ElementOf<std::map<K, T, C, A>> {
  using type = T;
};
template <class K, class T, class H, class E, class A>
struct ElementOf<std::unordered_map<K, T, H, E, A>> {
  using type = T;
};

template <class T>
inline constexpr bool kIsRef = !std::is_void_v<typename RefTarget<T>::type>;

template <class T>
inline constexpr bool kIsRefSequence = false;
// Looks one level deep: a vector of Ref<T> qualifies, a vector of such vectors does not, though
// CanHoldReferences is true for both.
template <class T, class A>
inline constexpr bool kIsRefSequence<std::vector<T, A>> = kIsRef<T>;
template <class T, std::size_t N>
inline constexpr bool kIsRefSequence<std::array<T, N>> = kIsRef<T>;

// The T of a Ref<T> field or of a sequence of them; nullptr otherwise.
template <class V>
const TypeInfo* ReferencedTypeOf() {
  if constexpr (kIsRef<V>)
    return &TypeRegistry::Get<typename RefTarget<V>::type>();
  else if constexpr (kIsRefSequence<V>)
    return ReferencedTypeOf<typename ElementOf<V>::type>();
  else
    return nullptr;
}

// Conservative: an unknown class may be a registered record with Refs inside.
template <class V>
constexpr bool CanHoldReferences() {
  using Element = typename ElementOf<V>::type;
  // Plain values are tested before the class fallback, or std::string would count as a possible
  // holder. A std::vector<int> recurses to int and gives false.
  if constexpr (kIsRef<V>)
    return true;
  else if constexpr (kPlainValue<V>)
    return false;
  else if constexpr (!std::is_void_v<Element>)
    return CanHoldReferences<Element>();
  else
    return std::is_class_v<V>;
}

template <class T>
void RemapRef(Ref<T>& ref, const ReferenceMap& map) {
  Object* current = ref.get();
  if (!current) return;
  // The map may return the same object, which leaves the handle untouched, or null, which clears
  // it. A replacement that is not a T also clears it, through the failed dynamic_cast.
  Object* mapped = map(current);
  if (mapped == current) return;
  ref = mapped ? dynamic_cast<T*>(mapped) : nullptr;
}

template <class T>
inline constexpr bool kIsMap = false;
template <class K, class T, class C, class A>
inline constexpr bool kIsMap<std::map<K, T, C, A>> = true;
template <class K, class T, class H, class E, class A>
inline constexpr bool kIsMap<std::unordered_map<K, T, H, E, A>> = true;

template <class T>
inline constexpr bool kIsOptional = false;
template <class T>
inline constexpr bool kIsOptional<std::optional<T>> = true;

template <class V>
void RemapReferencesIn(V& value, const ReferenceMap& map) {
  // Besides saving work, this keeps types such as std::string from reaching the registry lookup at
  // the end.
  if constexpr (!CanHoldReferences<V>()) {
    return;
  } else if constexpr (kIsRef<V>) {
    RemapRef(value, map);
  } else if constexpr (kIsOptional<V>) {
    // Optionals and maps come before the general loop: an optional is not a sequence to loop over,
    // and a map's elements are key and value pairs of which only the value may change.
    if (value) RemapReferencesIn(*value, map);
  } else if constexpr (kIsMap<V>) {
    for (auto& entry : value) RemapReferencesIn(entry.second, map);
  } else if constexpr (!std::is_void_v<typename ElementOf<V>::type>) {
    for (auto& element : value) RemapReferencesIn(element, map);
  } else {
    // V must be registered by the time this runs, since its fields are found through the registry.
    TypeRegistry::Get<V>().RemapReferences(&value, map);
  }
}

}  // namespace alder::detail
