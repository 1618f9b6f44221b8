#pragma once
// The mouse-and-keyboard device, loaded when the input module starts. Each run: the three mouse
// buttons (a press over UI does not count, a release always does), the left double click, Space,
// the mouse axes, the movement axes (zero while a text field has focus), the Q/E axis and the
// pointer position.
//
// The double-click window is 0.3 s of unscaled time from the frame of the first click, that
// frame included, so a paused game (time scale 0) still tells two clicks from one. The Q/E
// accumulator moves by the scaled frame time and stays within [-1, 1], so E held after a long Q
// turns the axis round at once.
#include "engine/core/object/ref.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/ui/input_field.hpp"
#include "framework/Runtime/Input/Device/InputDeviceBase.hpp"

namespace CorvidFramework::Core {

class StandardInputDevice : public InputDeviceBase {
 public:
  void OnStartUp() override { RegisterDeviceNames(); }
  void OnRun() override;
  void OnShutdown() override { UnRegisterDeviceNames(); }

  // The UI event system's selected object; null without an event system.
  alder::SceneObject* CurrentSelected() const;
  // Whether the selected object's text field is taking typed input.
  bool IsAnyInputFocused();

 private:
  float _mouseLeftDoubleClickInterval = 0.3f;
  float _mouseLeftClickTimer = 0;
  float _upperLowerValue = 0;
  alder::Ref<alder::SceneObject> _lastSelected;
  alder::Ref<alder::InputField> _lastInput;
};

}  // namespace CorvidFramework::Core
