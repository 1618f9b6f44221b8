// The host activity's stand-in and the native messages that carry its answers: calls recorded
// in order, answers delivered by name in a later frame to native-callable methods only, the
// throw-on-call and no-activity modes.
#include "engine/platform/android_activity.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/object/ref.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/platform/android_activity_stand_in.hpp"
#include "engine/platform/native_message.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"

namespace platform_test {
// Receives native answers; Unmarked has the right signature but is not opened to them.
class Receiver : public alder::ActorBehaviour {
 public:
  // Each entry starts with the name of the method that ran, so one comparison checks which method
  // was called, with what text and in what order.
  std::vector<std::string> got;
  void OnAnswer(alder::NativeText text) { got.push_back("OnAnswer:" + text.Text()); }
  void Unmarked(alder::NativeText text) { got.push_back("Unmarked:" + text.Text()); }
  void PlainText(std::string text) { got.push_back("PlainText:" + text); }
  // Destroys its own object from inside the delivery.
  void OnLast(alder::NativeText) { alder::DestroyImmediate(sceneObject()); }
};
// Shares the method name OnAnswer with Receiver, so a message sent to an object holding both has
// two places to go. The "second:" prefix tells its entries apart.
class SecondReceiver : public alder::ActorBehaviour {
 public:
  std::vector<std::string> got;
  void OnAnswer(alder::NativeText text) { got.push_back("second:" + text.Text()); }
};
}  // namespace platform_test
// Unmarked is listed under methods but gets no NativeCallable trait. It is therefore known by name
// and still refused to native messages, which the dropped-message test relies on.
ALDER_TYPE(platform_test::Receiver, alder::ActorBehaviour, "PlatformTest.Receiver",
           methods(OnAnswer, Unmarked, PlainText, OnLast),
           method_traits(OnAnswer, alder::NativeCallable),
           method_traits(PlainText, alder::NativeCallable),
           method_traits(OnLast, alder::NativeCallable));
ALDER_TYPE(platform_test::SecondReceiver, alder::ActorBehaviour, "PlatformTest.SecondReceiver",
           methods(OnAnswer), method_traits(OnAnswer, alder::NativeCallable));

namespace alder {
namespace {

using platform_test::Receiver;
using Call = ActivityStandIn::Call;

class ActivityTest : public test::EngineTest {
 protected:
  static std::shared_ptr<AndroidJavaObject> Activity() {
    return AndroidJavaClass(std::string(AndroidJavaClass::kPlayerActivityClass))
        .GetStatic("currentActivity");
  }
  // Constructed with the fixture, so it is already in place when a test body starts.
  test::LogCapture log;
};

TEST_F(ActivityTest, CallsAreRecordedInOrderWithTheirTexts) {
  auto activity = Activity();
  ASSERT_NE(activity, nullptr);
  const std::vector<std::string> pay{"1", "s", "p"};
  activity->Call("SDKInit", {});
  activity->Call("SDKPay", pay);
  ActivityStandIn::SetReturn("GetChannel", "huawei");
  EXPECT_EQ(activity->CallString("GetChannel", {}), "huawei");
  // A method with no scripted return yields an empty string rather than an error, and the call is
  // still recorded.
  EXPECT_EQ(activity->CallString("Unscripted", {}), "");
  // The list holds calls made on the activity; scripting a return with SetReturn adds no entry.
  EXPECT_EQ(ActivityStandIn::Calls(),
            (std::vector<Call>{
                {"SDKInit", {}}, {"SDKPay", pay}, {"GetChannel", {}}, {"Unscripted", {}}}));
}

TEST_F(ActivityTest, OnlyThePlayerClassHoldsTheActivity) {
  // Class and field must both match: here the right class with a wrong field gives null, and next
  // the right field on another class does too.
  EXPECT_EQ(
      AndroidJavaClass(std::string(AndroidJavaClass::kPlayerActivityClass)).GetStatic("otherField"),
      nullptr);
  EXPECT_EQ(AndroidJavaClass("com.example.Other").GetStatic("currentActivity"), nullptr);
  ActivityStandIn::SetNoActivity(true);
  EXPECT_EQ(Activity(), nullptr) << "no-activity mode";
}

TEST_F(ActivityTest, ThrowOnCallRecordsThenThrowsAndSendsNoAnswer) {
  auto* receiver = SceneObject::Create("SDKManager")->AddComponent<Receiver>();
  // The answer is scripted on purpose: without it the receiver would stay empty anyway, and the
  // last check would prove nothing about the throw.
  ActivityStandIn::Answer("SDKLogin", {"SDKManager", "OnAnswer", "ok"});
  ActivityStandIn::SetThrowOnCall("java.lang.NoSuchMethodError: SDKLogin");
  auto activity = Activity();
  try {
    activity->Call("SDKLogin", {});
    // Reached only when the call returns normally; FAIL then leaves the test at once.
    FAIL() << "no throw";
  } catch (const AndroidJavaException& error) {
    EXPECT_EQ(error.ToString(),
              "Alder.AndroidJavaException: java.lang.NoSuchMethodError: SDKLogin");
  }
  // The mode is not tied to the method named in its text: GetChannel throws as well.
  EXPECT_THROW(activity->CallString("GetChannel", {}), AndroidJavaException);
  EXPECT_EQ(ActivityStandIn::Calls(), (std::vector<Call>{{"SDKLogin", {}}, {"GetChannel", {}}}));
  // Runs one frame more than a scripted answer needs to arrive, so a late delivery would show up
  // too.
  Frames(2);
  EXPECT_TRUE(receiver->got.empty());
}

// The answer to a call made in a frame's Update arrives in the next frame, to every native-
// callable receiver on the object, in the order the replies were scripted.
TEST_F(ActivityTest, AnswersArriveInALaterFrameOnTheirReceivers) {
  SceneObject* object = SceneObject::Create("SDKManager");
  auto* first = object->AddComponent<Receiver>();
  auto* second = object->AddComponent<platform_test::SecondReceiver>();
  ActivityStandIn::Answer("SDKLogin", {"SDKManager", "OnAnswer", "a"});
  ActivityStandIn::Answer("SDKLogin", {"SDKManager", "OnAnswer", "b"});
  // One call releases both replies scripted for SDKLogin, "a" before "b".
  Activity()->Call("SDKLogin", {});
  EXPECT_TRUE(first->got.empty()) << "never within the call";
  Step();
  EXPECT_EQ(first->got, (std::vector<std::string>{"OnAnswer:a", "OnAnswer:b"}));
  EXPECT_EQ(second->got, (std::vector<std::string>{"second:a", "second:b"}));
  Step();
  // The list is not cleared between steps, so a repeated delivery would raise the size from 2 to
  // 4.
  EXPECT_EQ(first->got.size(), 2u) << "delivered once";
  EXPECT_EQ(log.Count(LogType::Warning), 0u);
}

TEST_F(ActivityTest, AMessageNobodyMayReceiveIsDroppedWithAWarningWithoutItsText) {
  struct Case {
    const char* object;
    const char* method;
    const char* warning;
  };
  // The cases fail at different points: no such object, a method without the trait, and no such
  // method. The last two share their wording, so the warning does not tell an unmarked method from
  // a missing one.
  const Case cases[] = {
      {"Nobody", "OnAnswer", "Native message OnAnswer: no active object named Nobody"},
      {"SDKManager", "Unmarked",
       "Native message Unmarked: SDKManager has no native-callable receiver"},
      {"SDKManager", "Missing",
       "Native message Missing: SDKManager has no native-callable receiver"},
  };
  auto* receiver = SceneObject::Create("SDKManager")->AddComponent<Receiver>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // Without this the comparison below would also see the warnings of earlier cases.
    log.Clear();
    NativeMessage::Send(c.object, c.method, "token-secret");
    Step();
    // Compares the whole list with one exact string, so an extra warning or the payload appended
    // to the text fails the case.
    EXPECT_EQ(log.Texts(LogType::Warning), std::vector<std::string>{c.warning});
  }
  EXPECT_TRUE(receiver->got.empty());
}

// A native answer cannot be forged: the other calls by name cannot make the receiver's argument.
TEST_F(ActivityTest, OtherCallsByNameCannotReachANativeReceiver) {
  SceneObject* object = SceneObject::Create("SDKManager");
  auto* receiver = object->AddComponent<Receiver>();
  // The method is found by its name, but a std::string does not convert to NativeText. The failure
  // is logged as an exception and does not reach the caller.
  object->SendMessage("OnAnswer", std::string("forged"));
  // A call without an argument takes the same path, with the missing argument reported as type
  // 'void'.
  object->SendMessage("OnAnswer");
  EXPECT_TRUE(receiver->got.empty());
  EXPECT_EQ(log.Texts(LogType::Exception),
            (std::vector<std::string>{"InvalidCastException: Object of type 'std::string' cannot "
                                      "be converted to type 'alder::NativeText'.",
                                      "InvalidCastException: Object of type 'void' cannot be "
                                      "converted to type 'alder::NativeText'."}));
}

TEST_F(ActivityTest, AReceiverMayDestroyItsObject) {
  SceneObject* object = SceneObject::Create("SDKManager");
  object->AddComponent<Receiver>();
  // Held through a Ref, which tests false once the component is destroyed; a raw pointer could not
  // be checked after the step.
  Ref<platform_test::SecondReceiver> second(object->AddComponent<platform_test::SecondReceiver>());
  NativeMessage::Send("SDKManager", "OnLast", "");
  // Sent while the object still exists, yet it ends in the "no active object" warning: the target
  // is looked up at delivery, after OnLast has destroyed it.
  NativeMessage::Send("SDKManager", "OnAnswer", "late");
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(log.Texts(LogType::Warning),
            std::vector<std::string>{"Native message OnAnswer: no active object named SDKManager"});
}

TEST_F(ActivityTest, MessagesFromAnotherThreadArriveOnTheMainThread) {
  auto* receiver = SceneObject::Create("SDKManager")->AddComponent<Receiver>();
  // The join makes sure the message has been sent before the frame runs; without it Step could
  // finish first and the check would fail at random.
  std::thread([] { NativeMessage::Send("SDKManager", "OnAnswer", "from native"); }).join();
  Step();
  EXPECT_EQ(receiver->got, std::vector<std::string>{"OnAnswer:from native"});
}

}  // namespace
}  // namespace alder
