#pragma once
// Turns an asset's stored bytes into its object; shared by bundles and the resource store.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/bundle_format.hpp"

namespace alder {

class Object;
class SceneObject;
class Texture2D;
class TypeInfo;

namespace detail {

struct DecodedAsset {
  std::unique_ptr<Object> owned;        // plain assets: owned by whoever loaded them
  SceneObject* templateRoot = nullptr;  // templates: live in the world as templates
  Object* get() const;
};

// Finds the texture a sprite description names.
using TextureLookup = std::function<Texture2D*(std::string_view name)>;

// The registered type a kind loads as (SceneObject for templates; Object for scenes).
const TypeInfo& TypeOfKind(bundlefile::AssetKind kind);

// Throws FormatException / ArgumentException with the reason. A template with a structural error
// gives an empty result (the scene reader has logged why). Scenes are not objects: empty.
// `bytes` is only read during the call (decoders copy what they keep).
DecodedAsset DecodeAsset(bundlefile::AssetKind kind, std::string name,
                         std::span<const std::uint8_t> bytes, const TextureLookup& textures);

}  // namespace detail
}  // namespace alder
