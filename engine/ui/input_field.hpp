#pragma once
// A single-line text-entry field, as far as the rest of the program asks it: its text and
// whether it is taking typed input. No drawing or caret yet (the UI toolkit builds those on this
// type). Focus comes with ActivateInputField and goes with DeactivateInputField or when the
// field is disabled. Main thread only.
#include <string>
#include <string_view>

#include "engine/core/reflection/reflect_access.hpp"
#include "engine/core/scene/component.hpp"

namespace alder {

class InputField : public Behaviour {
  ALDER_REFLECT_FRIEND(InputField);

 public:
  InputField() = default;
  // A clone takes the text, never the focus.
  InputField(const InputField& other) : Behaviour(), _text(other._text) {}

  const std::string& text() const noexcept { return _text; }
  void set_text(std::string_view value) { _text = value; }

  bool isFocused() const noexcept { return _focused; }
  // Only an enabled field in an active object takes focus.
  void ActivateInputField();
  void DeactivateInputField() noexcept { _focused = false; }

 protected:
  void EngineDisable() override { _focused = false; }

 private:
  std::string _text;
  bool _focused = false;
};

}  // namespace alder
