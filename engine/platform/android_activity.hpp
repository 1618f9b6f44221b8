#pragma once
// The host Android application as the script side sees it: a class of the host by name, the
// objects in its static fields, and calls by method name with text arguments on them.
//
//   AndroidJavaClass player(AndroidJavaClass::kPlayerActivityClass);
//   std::shared_ptr<AndroidJavaObject> activity = player.GetStatic("currentActivity");
//   if (activity) activity->Call("SDKLogin", {});
//
// Off Android the host is the stand-in of android_activity_stand_in.hpp: the player class's
// "currentActivity" is one recording activity (none in its no-activity mode); every other class
// and field gives none. A call that fails on the host side throws AndroidJavaException. Main
// thread only.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/base/exceptions.hpp"

namespace alder {

// A call the host could not make or that raised an error on the host side.
class AndroidJavaException : public Exception {
 public:
  explicit AndroidJavaException(std::string message) : Exception(std::move(message)) {}
  const char* TypeName() const noexcept override { return "AndroidJavaException"; }
  const char* FullTypeName() const noexcept override { return "Alder.AndroidJavaException"; }
};

class AndroidJavaObject {
 public:
  virtual ~AndroidJavaObject() = default;
  // Calls the method named `methodName` with the texts in order.
  virtual void Call(std::string_view methodName, std::span<const std::string> args) = 0;
  // The same for a method that returns a text.
  virtual std::string CallString(std::string_view methodName,
                                 std::span<const std::string> args) = 0;
};

class AndroidJavaClass {
 public:
  // The engine's player activity class, whose "currentActivity" is the host activity.
  static constexpr std::string_view kPlayerActivityClass = "alder.PlayerActivity";

  explicit AndroidJavaClass(std::string className) : _className(std::move(className)) {}
  const std::string& ClassName() const noexcept { return _className; }
  // The object in the class's static field; empty when the host has none there.
  std::shared_ptr<AndroidJavaObject> GetStatic(std::string_view fieldName) const;

 private:
  std::string _className;
};

}  // namespace alder
