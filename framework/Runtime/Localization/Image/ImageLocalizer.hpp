#pragma once
// Shows the current language's picture on its object, through the first of a UI image, a UI
// raw image, a sprite renderer or any other renderer that the object holds, in that order:
//
//   UI image         sprites[index]
//   UI raw image     textures[index]
//   sprite renderer  sprites[index]
//   other renderer   texture2Ds[index] in the texture property `propertyName` of its own
//                    material instance
//
// `index` is the current language's place in the module's language list. Without a target,
// without the module, while the language has no column (-1) or when the array has no entry at
// that index, the picture stays as it is. Main thread only.
#include <string>
#include <vector>

#include "engine/assets/sprite.hpp"
#include "engine/assets/texture.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/object/ref.hpp"
#include "framework/Runtime/Localization/Core/LocalizerBase.hpp"

namespace CorvidFramework::Core {

class ImageLocalizer : public LocalizerBase {
 public:
  void Prepare() override;
  void Localize() override;

  // Set in the scene, one entry per language in the language list's order.
  std::string propertyName = "_MainTex";
  std::vector<alder::Ref<alder::Texture2D>> texture2Ds;
  std::vector<alder::Ref<alder::Sprite>> sprites;
  std::vector<alder::Ref<alder::Texture>> textures;
};

}  // namespace CorvidFramework::Core
