#pragma once
// Clips and controllers as assets. Their JSON forms (docs/animation.md) are stored as text
// assets, in bundles or in the resource store; asking the asset resolver for an AnimationClip,
// an AnimatorController or a RuntimeAnimatorController by a text asset's name reads that text
// once and keeps the result while the text asset lives. Scene files name them as any asset:
//   "fields": { "_controller": {"asset": "assets/anim/hero.controller.json"} }
// A text that cannot be read logs "Animation asset 'NAME' could not be read: REASON" and
// resolves to null. Main thread only.
#include <string_view>

namespace alder {

class AnimationClip;
class AnimatorController;

namespace AnimationAssets {
// ResolveAsset with the type filled in.
AnimationClip* LoadClip(std::string_view name);
AnimatorController* LoadController(std::string_view name);
}  // namespace AnimationAssets

}  // namespace alder
