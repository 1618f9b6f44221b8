#pragma once
// How object references (Ref<T>) cross JSON. Whoever writes or reads a file decides what a
// reference looks like there (a scene file, a prefab, a save game); the codecs only ask.
#include <functional>

#include <nlohmann/json_fwd.hpp>

namespace alder {

class Object;
class TypeInfo;

struct JsonWriteContext {
  // The JSON naming a live, non-null object. Writing a set reference without it throws.
  std::function<nlohmann::json(const Object* object)> refer;
};

struct JsonReadContext {
  // The object a non-null reference names, or nullptr when it cannot be found. `wanted` is
  // the Ref's target type; an object of another type is dropped as unresolved. Without
  // `resolve`, every reference reads as null.
  std::function<Object*(const nlohmann::json& reference, const TypeInfo& wanted)> resolve;
};

}  // namespace alder
