#pragma once
// Native-to-script messages: the host application calls a method, by name and with one text,
// on a scene object named by the script side ("SDKManager"). Only methods a class registers as
// native-callable receive them:
//
//   ALDER_TYPE(game::Store, alder::ActorBehaviour, "Game.Store",
//              methods(OnPurchase), method_traits(OnPurchase, alder::NativeCallable));
//
// Send may be called from any thread. The message is delivered on the main thread by the drain
// of the next frame (never within the call that sent it), to the active scene object of that
// name: every component whose class has a native-callable one-text method of that name gets
// the text. A message nobody receives is dropped with a warning that names the object and the
// method, never the text (answers carry account tokens).
#include <string>

#include "engine/core/reflection/type_marks.hpp"

namespace alder {

// The method trait that opens a method to native messages.
struct NativeCallable : Attribute {};

class NativeMessage {
 public:
  NativeMessage() = delete;
  static void Send(std::string objectName, std::string methodName, std::string text);
};

}  // namespace alder
