/*
 * Picks, from an asset's stored kind, both the registered type it loads as and the decoder that
 * builds the object. The two switches have to stay in step, because a caller that selects by type
 * relies on the decoded object matching it. Templates are only pointed to by the result, while the
 * other decoded objects are handed over in `owned`. Failures leave as exceptions or as an empty
 * result.
 */
#include "engine/assets/asset_decoder.hpp"

#include "engine/assets/asset_bundle_manifest.hpp"
#include "engine/assets/audio_clip.hpp"
#include "engine/assets/sprite.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scenefile/scene_files.hpp"

namespace alder::detail {

// Null when neither member is set, as for a scene, so callers must test the result even if nothing
// was thrown.
Object* DecodedAsset::get() const { return owned ? owned.get() : templateRoot; }

const TypeInfo& TypeOfKind(bundlefile::AssetKind kind) {
  using bundlefile::AssetKind;
  switch (kind) {
    case AssetKind::Text:
    case AssetKind::Bytes:
      return TypeRegistry::Get<TextAsset>();
    case AssetKind::Texture:
      return TypeRegistry::Get<Texture2D>();
    case AssetKind::Sprite:
      return TypeRegistry::Get<Sprite>();
    case AssetKind::AudioClip:
      return TypeRegistry::Get<AudioClip>();
    case AssetKind::Template:
      return TypeRegistry::Get<SceneObject>();
    case AssetKind::Manifest:
      return TypeRegistry::Get<AssetBundleManifest>();
    case AssetKind::Scene:
      break;
  }
  // Scenes land here, and so does a value outside the enum, since the switch has no default.
  return TypeRegistry::Get<Object>();
}

DecodedAsset DecodeAsset(bundlefile::AssetKind kind, std::string name,
                         std::span<const std::uint8_t> bytes, const TextureLookup& textures) {
  using bundlefile::AssetKind;
  DecodedAsset out;
  switch (kind) {
    case AssetKind::Text:
    case AssetKind::Bytes:
      out.owned = std::make_unique<TextAsset>(
          std::move(name), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
      break;
    case AssetKind::Texture: {
      int width = 0, height = 0;
      // A statement of its own because it fills width and height: inside the constructor call
      // below, the sizes could be read before the decoder had set them.
      std::vector<std::uint8_t> pixels = Texture2D::DecodePng(bytes, width, height);
      out.owned = std::make_unique<Texture2D>(std::move(name), width, height, std::move(pixels));
      break;
    }
    case AssetKind::Sprite: {
      const SpriteDescription description = SpriteDescription::Parse(bytes);
      // A missing lookup function counts as a texture not found, so no sprite is built around a
      // null texture.
      Texture2D* texture = textures ? textures(description.texture) : nullptr;
      if (!texture) throw FormatException("sprite texture '" + description.texture + "' not found");
      out.owned = std::make_unique<Sprite>(std::move(name), texture, description);
      break;
    }
    case AssetKind::AudioClip:
      out.owned = AudioClip::Decode(std::move(name), bytes);
      break;
    case AssetKind::Template: {
      // The bytes carry no terminator, so the length has to come from the span.
      const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      out.templateRoot = SceneFiles::LoadTemplateText(text, name);
      break;
    }
    case AssetKind::Manifest: {
      // The constructor takes entries only, so the name is set afterwards.
      auto manifest = std::make_unique<AssetBundleManifest>(bundlefile::DecodeManifest(bytes));
      manifest->set_name(std::move(name));
      out.owned = std::move(manifest);
      break;
    }
    case AssetKind::Scene:
      break;
  }
  return out;
}

}  // namespace alder::detail
