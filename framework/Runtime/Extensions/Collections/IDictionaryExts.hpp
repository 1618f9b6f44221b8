#pragma once
// Helpers over the caller's own dictionaries (std::unordered_map, std::map or any map with the
// same members), working in place. A missing key gives the mapped type's value-initialised
// value where a default is handed back: nullptr, zero, "" or an empty container.
//
// Factories may take no argument or the key. A factory's or callback's exception passes
// through and leaves whatever changes were already made.
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "framework/Runtime/Common/CollectionErrors.hpp"
#include "framework/Runtime/Extensions/Collections/ListExts.hpp"

namespace CorvidFramework {

template <class D>
concept Dictionary = requires(D& dict, const typename D::key_type& key) {
  typename D::key_type;
  typename D::mapped_type;
  { dict.find(key) } -> std::same_as<typename D::iterator>;
  dict.erase(dict.find(key));
  dict.try_emplace(key);
};

namespace detail {
template <class F, class K, class V>
concept ValueFactory = (std::invocable<F&> ||
                        std::invocable<F&, const K&>)&&!std::convertible_to<F, V>;

template <class F, class K>
decltype(auto) CallFactory(F& factory, const K& key) {
  if constexpr (std::invocable<F&, const K&>) {
    return std::invoke(factory, key);
  } else {
    return std::invoke(factory);
  }
}
}  // namespace detail

class IDictionaryExts {
 public:
  IDictionaryExts() = delete;

  template <Dictionary D>
  static bool TryAdd(D& dict, const typename D::key_type& key, typename D::mapped_type value) {
    return dict.try_emplace(key, std::move(value)).second;
  }

  // `value` gets the removed value, or the default value when the key is absent.
  template <Dictionary D>
  static bool TryRemove(D& dict, const typename D::key_type& key, typename D::mapped_type& value) {
    auto found = dict.find(key);
    if (found == dict.end()) {
      value = typename D::mapped_type{};
      return false;
    }
    value = std::move(found->second);
    dict.erase(found);
    return true;
  }

  template <Dictionary D>
  static bool Remove(D& dict, const typename D::key_type& key, typename D::mapped_type& value) {
    value = typename D::mapped_type{};
    return TryRemove(dict, key, value);
  }

  // Exactly one factory runs. The stored value is written after the factory returns, so a
  // factory that changes the dictionary cannot leave a dangling slot.
  template <Dictionary D, class AddFactory, class UpdateFactory>
  requires std::invocable<AddFactory&, const typename D::key_type&> &&
      std::invocable<UpdateFactory&, const typename D::key_type&, const typename D::mapped_type&>
  static void AddOrUpdate(D& dict, const typename D::key_type& key, AddFactory addValueFactory,
                          UpdateFactory updateValueFactory) {
    auto found = dict.find(key);
    typename D::mapped_type value = found != dict.end()
                                        ? std::invoke(updateValueFactory, key, found->second)
                                        : std::invoke(addValueFactory, key);
    dict.insert_or_assign(key, std::move(value));
  }

  template <Dictionary D>
  static typename D::mapped_type GetOrDefault(const D& dict, const typename D::key_type& key,
                                              const typename D::mapped_type& defaultValue) {
    auto found = dict.find(key);
    return found != dict.end() ? found->second : defaultValue;
  }

  // The factory runs only for an absent key, and its result is not stored.
  template <Dictionary D, class Factory>
  requires detail::ValueFactory<Factory, typename D::key_type, typename D::mapped_type>
  static typename D::mapped_type GetOrDefault(const D& dict, const typename D::key_type& key,
                                              Factory getDefaultValue) {
    auto found = dict.find(key);
    if (found != dict.end()) return found->second;
    return detail::CallFactory(getDefaultValue, key);
  }

  template <Dictionary D>
  static std::optional<typename D::mapped_type> GetOrDefault(
      const D& dict, const typename D::key_type& key,
      std::optional<typename D::mapped_type> defaultValue) {
    auto found = dict.find(key);
    if (found != dict.end()) return found->second;
    return defaultValue;
  }

  // The stored value itself, so that a stored container can be filled in place.
  template <Dictionary D, class Factory>
  requires detail::ValueFactory<Factory, typename D::key_type, typename D::mapped_type>
  static typename D::mapped_type& GetOrAdd(D& dict, const typename D::key_type& key,
                                           Factory getDefaultValue) {
    auto found = dict.find(key);
    if (found != dict.end()) return found->second;
    typename D::mapped_type value = detail::CallFactory(getDefaultValue, key);
    return dict.insert_or_assign(key, std::move(value)).first->second;
  }

  template <Dictionary D>
  static typename D::mapped_type& GetOrAdd(D& dict, const typename D::key_type& key) {
    return dict.try_emplace(key).first->second;
  }

  // The new value is returned, not the old one. Wraps at the 32-bit limit like the managed int.
  template <Dictionary D>
  requires std::same_as<typename D::mapped_type, std::int32_t>
  static std::int32_t GetAndIncrement(D& dict, const typename D::key_type& key,
                                      std::int32_t startValue) {
    auto [slot, added] = dict.try_emplace(key, startValue);
    if (!added)
      slot->second = static_cast<std::int32_t>(static_cast<std::uint32_t>(slot->second) + 1u);
    return slot->second;
  }

  template <Dictionary D>
  static typename D::mapped_type GetValue(const D& dict, const typename D::key_type& key) {
    auto found = dict.find(key);
    return found != dict.end() ? found->second : typename D::mapped_type{};
  }

  template <Dictionary D, class Callback>
  requires std::invocable<Callback&, const typename D::key_type&, const typename D::mapped_type&>
  static void ForEach(const D& dict, Callback callback) {
    for (const auto& [key, value] : dict) std::invoke(callback, key, value);
  }

  // Throws ArgumentException for a value held by two keys, ArgumentNullException for a null
  // value; the source is left as it was.
  template <Dictionary D>
  static std::unordered_map<typename D::mapped_type, typename D::key_type> Invert(const D& dict) {
    std::unordered_map<typename D::mapped_type, typename D::key_type> inverted;
    for (const auto& [key, value] : dict) {
      if (detail::IsNull(value)) detail::ThrowNullKey();
      if (!inverted.try_emplace(value, key).second) detail::ThrowDuplicateKey();
    }
    return inverted;
  }
};

}  // namespace CorvidFramework
