#pragma once
// Keeps its object's 3D text mesh or UI text (the first found, in that order) in the text of
// `textId` in the current language.
//
//   localizer->ChangeID("UI_Start");   // shows "Start Game" in English; false when not shown
//   localizer->Clear();                // textId none, the empty text shown
//
// An unknown id logs "Text ID: " + id + " 不可用。" and changes nothing. Without a target (no
// text component when it woke), without the module, or while the current language has no
// column, nothing is shown and nothing changes. Main thread only.
#include <string>
#include <string_view>

#include "framework/Runtime/Localization/Core/LocalizerBase.hpp"

namespace CorvidFramework::Core {

class TextLocalizer : public LocalizerBase {
 public:
  // Whether the text of `id` was shown.
  bool ChangeID(std::string_view id);
  void Clear();

  void Prepare() override;
  // ChangeID(textId).
  void Localize() override;

  // Set in the scene; empty is none.
  std::string textId;
};

}  // namespace CorvidFramework::Core
