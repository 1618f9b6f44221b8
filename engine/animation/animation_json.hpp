#pragma once
// The JSON forms of clips and controllers (docs/animation.md). Readers of outside bytes: the
// text and every list in it are bounded before anything is built from them.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace alder {

class AnimationClip;
class AnimatorController;
class Object;
class TypeInfo;

// Finds an asset a text names (a state's clip, a clip's sprites): null when there is none.
using AnimationAssetLookup = std::function<Object*(std::string_view name, const TypeInfo& type)>;

inline constexpr std::size_t kMaxAnimationTextBytes = 4u << 20;
inline constexpr std::size_t kMaxAnimationListItems = 65536;  // keys, curves, events, states, ...

// Both throw FormatException naming what is wrong.
std::unique_ptr<AnimationClip> ReadAnimationClip(std::string_view json, std::string name,
                                                 const AnimationAssetLookup& lookup);
std::unique_ptr<AnimatorController> ReadAnimatorController(std::string_view json, std::string name,
                                                           const AnimationAssetLookup& lookup);

}  // namespace alder
