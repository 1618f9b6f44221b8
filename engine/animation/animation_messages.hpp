#pragma once
// Every text the animation area logs, in one place (docs/animation.md lists them).
#include <string>
#include <string_view>

namespace alder::animmsg {

inline constexpr std::string_view kNoController = "Animator is not playing an AnimatorController";
inline constexpr std::string_view kStateNotFound = "Animator.GotoState: State could not be found";

inline std::string ParameterMissing(std::string_view name) {
  return "Parameter '" + std::string(name) + "' does not exist.";
}
inline std::string InvalidLayer(int layer) {
  return "Invalid Layer Index '" + std::to_string(layer) + "'";
}
// An event whose name no component of the object has.
inline std::string EventNoReceiver(std::string_view object, std::string_view function,
                                   std::string_view clip) {
  return "'" + std::string(object) + "' AnimationEvent '" + std::string(function) +
         "' on animation '" + std::string(clip) + "' has no receiver! Are you missing a component?";
}
// A component has a method of that name, but its class does not let content call it (or it
// takes parameters an event cannot give).
inline std::string EventRefused(std::string_view object, std::string_view function,
                                std::string_view clip, std::string_view type) {
  return "'" + std::string(object) + "' AnimationEvent '" + std::string(function) +
         "' on animation '" + std::string(clip) + "': " + std::string(type) + "." +
         std::string(function) + " is not callable from content; refused";
}
// A controller or clip text that cannot be read.
inline std::string AssetUnreadable(std::string_view name, std::string_view reason) {
  return "Animation asset '" + std::string(name) + "' could not be read: " + std::string(reason);
}

}  // namespace alder::animmsg
