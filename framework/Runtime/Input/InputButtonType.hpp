#pragma once
// The virtual buttons the input devices feed; each text is its field's name.
namespace CorvidFramework::Core {

struct InputButtonType {
  static constexpr const char* MouseLeft = "MouseLeft";
  static constexpr const char* MouseRight = "MouseRight";
  static constexpr const char* MouseMiddle = "MouseMiddle";
  static constexpr const char* MouseLeftDoubleClick = "MouseLeftDoubleClick";
  static constexpr const char* Space = "Space";
};

}  // namespace CorvidFramework::Core
