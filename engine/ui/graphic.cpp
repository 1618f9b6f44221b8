/*
 * Holds the range-limited setters of Image and CanvasGroup and registers the UI element types for
 * reflection with their fields.
 */
#include "engine/ui/graphic.hpp"

#include <algorithm>

#include "engine/core/reflection/reflect.hpp"
#include "engine/ui/canvas_group.hpp"

namespace alder {

// Values beyond the range go to the nearer end: 1.7 stores 1 and -0.2 stores 0.
void Image::set_fillAmount(float value) noexcept { _fillAmount = std::clamp(value, 0.0f, 1.0f); }

void CanvasGroup::set_alpha(float value) noexcept { _alpha = std::clamp(value, 0.0f, 1.0f); }

}  // namespace alder

// Listed once here; the types that name Graphic as their base list only their own fields.
ALDER_TYPE(alder::Graphic, alder::Behaviour, "Alder.Graphic", fields(_color));
ALDER_TYPE(alder::Image, alder::Graphic, "Alder.Image", fields(_sprite, _fillAmount));
ALDER_TYPE(alder::RawImage, alder::Graphic, "Alder.RawImage", fields(_texture, _uvRect));
ALDER_TYPE(alder::Text, alder::Graphic, "Alder.Text", fields(_text, _fontSize));
ALDER_TYPE(alder::TextMesh, alder::Component, "Alder.TextMesh", fields(_text, _color));
ALDER_TYPE(alder::CanvasGroup, alder::Behaviour, "Alder.CanvasGroup",
           fields(_alpha, _interactable, _blocksRaycasts, _ignoreParentGroups));
