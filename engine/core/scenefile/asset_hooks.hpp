#pragma once
// How scene files name things that live outside them (textures, clips, templates, ...). The
// content pipeline plugs in its asset module; until then nothing resolves and nothing is named.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace alder {

class Object;
class TypeInfo;

// The asset called `name`, as an object of type `wanted` (or a subclass), or nullptr.
using AssetResolver = std::function<Object*(std::string_view name, const TypeInfo& wanted)>;
// The name under which an object outside the written set can be found again, if it has one.
using AssetNamer = std::function<std::optional<std::string>(const Object* object)>;

}  // namespace alder
