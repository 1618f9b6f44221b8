#pragma once
// How the mapper tells the kinds of C++ values apart: the shapes it writes as JSON texts,
// arrays and objects, and the ones it hands to the engine's reflection.
#include <any>
#include <concepts>
#include <memory>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/reflection/json_codec.hpp"

namespace CorvidFramework::Json::detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsOwningPointer : std::false_type {};
template <class T>
struct IsOwningPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsOwningPointer<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
inline constexpr bool kIsJsonTree =
    std::is_same_v<T, nlohmann::json> || std::is_same_v<T, nlohmann::ordered_json>;

template <class T>
inline constexpr bool kIsCharPointer = std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

template <class T>
concept TextValue = std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>;

// std::map, std::unordered_map and the like, keyed by text: JSON objects.
template <class T>
concept TextKeyedMap = requires {
  typename T::key_type;
  typename T::mapped_type;
}
&&std::convertible_to<const typename T::key_type&, std::string_view>&&
    std::ranges::input_range<const T>;

// Lists, arrays and sets: JSON arrays.
template <class T>
concept Sequence =
    std::ranges::input_range<const T> && !TextValue<T> && !kIsJsonTree<T> && !TextKeyedMap<T>;

// The engine's math types, whose codec lists its members in order.
template <class T>
concept NamedMembers = requires {
  alder::JsonCodec<T>::kMembers;
};

}  // namespace CorvidFramework::Json::detail
