/*
 * Grants focus to an input field on request; a refused request is dropped, not remembered for a
 * later enable.
 */
#include "engine/ui/input_field.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {

void InputField::ActivateInputField() {
  if (isActiveAndEnabled()) _focused = true;
}

}  // namespace alder

ALDER_TYPE(alder::InputField, alder::Behaviour, "Alder.InputField", fields(_text));
