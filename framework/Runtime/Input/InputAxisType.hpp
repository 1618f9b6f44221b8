#pragma once
// The virtual axes the input devices feed; each text is its field's name.
namespace CorvidFramework::Core {

struct InputAxisType {
  static constexpr const char* MouseX = "MouseX";
  static constexpr const char* MouseY = "MouseY";
  static constexpr const char* MouseScrollWheel = "MouseScrollWheel";
  static constexpr const char* Horizontal = "Horizontal";
  static constexpr const char* HorizontalRaw = "HorizontalRaw";
  static constexpr const char* Vertical = "Vertical";
  static constexpr const char* VerticalRaw = "VerticalRaw";
  static constexpr const char* UpperLower = "UpperLower";
};

}  // namespace CorvidFramework::Core
