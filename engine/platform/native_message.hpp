#pragma once
// Native-to-script messages: the host application calls a method, by name and with one text,
// on a scene object named by the script side ("SDKManager"). A method receives them when its
// class registers it native-callable and it takes the text as a NativeText:
//
//   class Store : public alder::ActorBehaviour {
//     ALDER_REFLECT_FRIEND(Store);
//     void OnPurchase(alder::NativeText receipt);   // receipt.Text()
//   };
//   ALDER_TYPE(game::Store, alder::ActorBehaviour, "Game.Store",
//              methods(OnPurchase), method_traits(OnPurchase, alder::NativeCallable));
//
// Only the delivery makes a NativeText, so such a method is out of reach of every other call
// by name: SendMessage, Invoke and animation events cannot supply its argument (the call fails
// with InvalidCastException, logged by the guard), and a native answer cannot be forged from
// script or scene content.
//
// Send may be called from any thread. The message is delivered on the main thread by the drain
// of the next frame (never within the call that sent it), to the active scene object of that
// name: every component whose class has a native-callable method of that name taking a
// NativeText gets the text. A message nobody receives is dropped with a warning that names the
// object and the method, never the text (answers carry account tokens).
#include <string>
#include <utility>

#include "engine/core/reflection/type_marks.hpp"

namespace alder {

// The method trait that opens a method to native messages.
struct NativeCallable : Attribute {};

class NativeMessage;

// The one text of a native message.
class NativeText {
 public:
  const std::string& Text() const noexcept { return _text; }

 private:
  friend class NativeMessage;
  explicit NativeText(std::string text) : _text(std::move(text)) {}
  std::string _text;
};

class NativeMessage {
 public:
  NativeMessage() = delete;
  static void Send(std::string objectName, std::string methodName, std::string text);

 private:
  static void Deliver(const std::string& objectName, const std::string& methodName,
                      std::string text);
};

}  // namespace alder
