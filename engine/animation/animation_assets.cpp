/*
 * Turns JSON text assets into clips and controllers on behalf of the asset resolver. Static
 * initialisation registers one reader for three types; a request through ResolveAsset, the two
 * Load functions included, can then reach that reader, which answers from a cache or parses the
 * text. Parsing resolves the sprites and clips the text names through the same resolver, so the
 * reader can be entered again before it has finished. The cache owns every object handed out.
 */
#include "engine/animation/animation_assets.hpp"

#include <memory>
#include <vector>

#include "engine/animation/animation_clip.hpp"
#include "engine/animation/animation_json.hpp"
#include "engine/animation/animation_messages.hpp"
#include "engine/animation/animator_controller.hpp"
#include "engine/assets/asset_resolver.hpp"
#include "engine/assets/text_asset.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/test_reset.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/reflection/type_registry.hpp"

namespace alder {

namespace {

struct Entry {
  Ref<TextAsset> source;  // the read object goes once its text asset has gone
  const TypeInfo* type;   // a text read as a clip is not also a controller
  std::unique_ptr<Object> asset;
};

// A function-local static, built on first use, so it doesn't depend on the order in which source
// files are initialised.
std::vector<Entry>& Cache() {
  static std::vector<Entry> cache;
  return cache;
}

Object* ReadTextForm(TextAsset& text, const TypeInfo& wanted) {
  std::vector<Entry>& cache = Cache();
  // Each request first drops the entries whose text has gone, which also destroys the clips and
  // controllers read from them.
  std::erase_if(cache, [](const Entry& e) { return !e.source; });
  const bool clip = &wanted == &TypeRegistry::Get<AnimationClip>();
  // Any type but AnimationClip is read as a controller, so asking for a RuntimeAnimatorController
  // and for an AnimatorController shares one entry.
  const TypeInfo& kind = clip ? wanted : TypeRegistry::Get<AnimatorController>();
  for (const Entry& e : cache)
    if (e.source.get() == &text && e.type == &kind) return e.asset.get();
  std::unique_ptr<Object> read;
  try {
    const std::string body = text.text();
    if (clip)
      read = ReadAnimationClip(body, text.name(), &ResolveAsset);
    else
      read = ReadAnimatorController(body, text.name(), &ResolveAsset);
  } catch (const Exception& error) {
    // A failure leaves no entry behind, so the next request parses the text and logs again.
    Debug::LogError(animmsg::AssetUnreadable(text.name(), error.what()));
    return nullptr;
  }
  Object* asset = read.get();
  // Added only after parsing: a nested read may have grown or swept this vector meanwhile, so no
  // entry reference or iterator is held across the parse.
  cache.push_back({&text, &kind, std::move(read)});
  return asset;
}

// The value is of no interest; its initialiser runs the registrations.
const bool kRegistered = [] {
  RegisterTextForm(TypeRegistry::Get<AnimationClip>(), &ReadTextForm);
  RegisterTextForm(TypeRegistry::Get<AnimatorController>(), &ReadTextForm);
  RegisterTextForm(TypeRegistry::Get<RuntimeAnimatorController>(), &ReadTextForm);
  return true;
}();

}  // namespace

AnimationClip* AnimationAssets::LoadClip(std::string_view name) {
  return static_cast<AnimationClip*>(ResolveAsset(name, TypeRegistry::Get<AnimationClip>()));
}

AnimatorController* AnimationAssets::LoadController(std::string_view name) {
  return static_cast<AnimatorController*>(
      ResolveAsset(name, TypeRegistry::Get<AnimatorController>()));
}

ALDER_REGISTER_RESET(reset_order::kContent, [] { Cache().clear(); });

}  // namespace alder
