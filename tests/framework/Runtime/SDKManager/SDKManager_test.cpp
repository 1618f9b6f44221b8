// The native SDK bridge against the host activity's stand-in: which requests go out and with
// what, the results arriving as native messages in later frames, what each handler stores,
// logs and dispatches, and the activity's failure modes.
#include "framework/Runtime/SDKManager/SDKManager.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene/scene_object.hpp"
#include "engine/platform/android_activity_stand_in.hpp"
#include "engine/platform/native_message.hpp"
#include "framework/Launcher/FCorvid.hpp"
#include "framework/Runtime/SDKManager/SDKForAndroid.hpp"
#include "tests/support/framework/bus_fixture.hpp"

namespace CorvidFramework {
namespace {

using alder::ActivityStandIn;
using alder::LogType;
using Call = ActivityStandIn::Call;
using Core::MessageEvent;
using Core::SDKManager;
using Strings = std::vector<std::string>;

// The token has a distinctive value so that a search through the log can find it anywhere.
constexpr const char* kAccount = R"({"userId":"u-17","userName":"Ann","token":"tok-SECRET"})";
// Carries two order ids; the payment handler writes a separate log line for each.
constexpr const char* kPayment = R"({"orderId":"o-1","cpOrderId":"cp-9","extraParam":"x"})";

// Creates the module on top of the bus fixture and records which SDK events are dispatched, in
// order. Most tests then make a request or deliver a native result and compare calls, log lines
// and event ids.
class SDKTest : public test::BusTest {
 protected:
  void SetUp() override {
    BusTest::SetUp();
    sdk = Core::ModuleCenter::CreateModule<SDKManager>();
    // One listener per event id from 10004 to 10013. Each captures its own id by value, so
    // dispatched shows both which events came and in what order.
    for (int id = 10004; id <= 10013; ++id)
      bus->AddEventListener(id, Core::MessageCallback([this, id] { dispatched.push_back(id); }),
                            &owner);
    // Drops whatever the setup logged, so tests can expect a count of zero.
    log.Clear();
  }

  // Rebuilds the full line, including the current time, so a comparison holds only while Now()
  // formats the same as when the line was logged.
  static std::string SDKLine(const std::string& text) {
    return "<color=#FFA1A8>" + alder::DateTime::Now().ToString() + "[SDK日志]</color>" + text;
  }
  // A native result, delivered by the next frame.
  static void Result(const char* handler, const std::string& text) {
    // Send addresses the receiver by scene object name and only queues the message; the handler
    // runs during the Step that follows.
    alder::NativeMessage::Send("SDKManager", handler, text);
    Step();
  }
  // Picks out Log-level lines by their tag, so errors from the same handler are not included and
  // have to be checked separately.
  Strings SDKLines() const {
    Strings lines;
    for (const std::string& text : log.Texts(LogType::Log))
      if (text.find("[SDK日志]") != std::string::npos) lines.push_back(text);
    return lines;
  }
  // Searches messages of every level for a fragment, which suits proving that a text appears
  // nowhere.
  bool LogMentions(const std::string& part) const {
    for (const auto& message : log.Messages())
      if (message.text.find(part) != std::string::npos) return true;
    return false;
  }

  // Not owned by the test. Once DestroyModule has run, this pointer must not be used again.
  SDKManager* sdk = nullptr;
  std::vector<int> dispatched;
};

// Every request and the call it makes on the activity, in argument order.
struct Request {
  // Takes the module as a parameter so that one table serves any test and any state of the module.
  std::function<void(SDKManager&)> make;
  Call call;
};
// Pairs each request with the call expected on the activity. Method names do not always match:
// SDKExitGame calls SDKExit and SDKToast calls AndroidToast. A new request belongs in this table
// so that the start, skip and no-activity tests cover it too.
std::vector<Request> AllRequests() {
  return {
      {[](SDKManager& m) { m.SDKLogin(); }, {"SDKLogin", {}}},
      {[](SDKManager& m) { m.SDKLogout(); }, {"SDKLogout", {}}},
      {[](SDKManager& m) { m.SDKSwitchAccount(); }, {"SDKSwitchAccount", {}}},
      {[](SDKManager& m) { m.SDKLoadVideoAd("ad1", "u1"); }, {"SDKLoadVideoAd", {"ad1", "u1"}}},
      {[](SDKManager& m) { m.SDKShowVideoAd("ad2", "u2"); }, {"SDKShowVideoAd", {"ad2", "u2"}}},
      {[](SDKManager& m) {
         // The twelve values all differ, so two swapped arguments show up as a mismatch.
         m.SDKPay("1", "s1", "p1", "Ann", "6", "ex", "o1", "gems", "60 gems", "12", "sig", "g1");
       },
       {"SDKPay", {"1", "s1", "p1", "Ann", "6", "ex", "o1", "gems", "60 gems", "12", "sig", "g1"}}},
      {[](SDKManager& m) {
         m.SDKUpdateRole("login", "3", "s3", "r1", "Bo", "9", "100", "55", "g2");
       },
       {"SDKUpdateRole", {"login", "3", "s3", "r1", "Bo", "9", "100", "55", "g2"}}},
      {[](SDKManager& m) { m.SDKExitGame(); }, {"SDKExit", {}}},
      {[](SDKManager& m) { m.SDKToast("hi"); }, {"AndroidToast", {"hi"}}},
      {[](SDKManager& m) { m.SDKInit(); }, {"SDKInit", {}}},
  };
}

// Until SDKStart has run, each request is dropped without a call or a log line, and that includes
// SDKInit.
TEST_F(SDKTest, RequestsBeforeStartDoNothing) {
  for (const Request& request : AllRequests()) request.make(*sdk);
  EXPECT_EQ(ActivityStandIn::Calls(), std::vector<Call>{});
  EXPECT_EQ(log.Count(), 0u);
}

// Both ids empty drops every request but Init; a null id is not empty, and one non-empty id
// lets every request out.
TEST_F(SDKTest, TheSkipRuleDropsRequestsOnlyWhileBothIdsAreEmpty) {
  struct Case {
    const char* name;
    // An Id can hold no value at all, which the skip rule treats differently from an empty text.
    SDKManager::Id platformId;
    SDKManager::Id channelId;
    bool skipped;
  };
  const Case cases[] = {
      {"(\"\",\"\")", "", "", true},
      {"(null,\"\")", std::nullopt, "", false},
      {"(\"\",\"7\")", "", "7", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActivityStandIn::ClearCalls();
    sdk->SDKStart(c.platformId, c.channelId);
    // SDKStart itself sends one SDKInit. A skipped case therefore ends with two calls, that one
    // and the explicit SDKInit from the table; the others end with 1 + 10 = 11.
    std::vector<Call> expected{{"SDKInit", {}}};
    for (const Request& request : AllRequests()) {
      request.make(*sdk);
      if (!c.skipped || request.call.method == "SDKInit") expected.push_back(request.call);
    }
    EXPECT_EQ(ActivityStandIn::Calls(), expected);
  }
  EXPECT_EQ(log.Count(), 0u);
}

// Each handler in turn, on one module: what it keeps, the lines it writes and the id it sends.
TEST_F(SDKTest, HandlersStoreLogAndDispatch) {
  struct Case {
    const char* handler;
    std::string text;
    // Texts without colour, time and tag; SDKLine adds those just before the comparison.
    Strings lines;
    int id;
    Strings account;  // userId, userName, token afterwards
  };
  const Strings none{"", "", ""};
  const Strings ann{"u-17", "Ann", "tok-SECRET"};
  const Strings bo{"u-18", "Bo", "tok-2"};
  // The order of the rows matters because the account carries over from one to the next: a failed
  // login keeps Ann, the switch replaces her with Bo, and logging out leaves Bo in place. The
  // switch is also the one row that writes no line.
  const Case cases[] = {
      {"OnInitSuccess", "ready", {"OnInitSuccess：ready"}, 10004, none},
      {"OnInitFail", "no network", {"OnInitFail：no network"}, 10005, none},
      {"OnLoginSuccess", kAccount, {"OnLoginSuccess：u-17"}, 10006, ann},
      {"OnLoginFail", "denied", {"OnLoginFail：denied"}, 10007, ann},
      {"OnSwitchAccountSuccess",
       R"({"userId":"u-18","userName":"Bo","token":"tok-2"})",
       {},
       10008,
       bo},
      {"OnLogoutSuccess", "bye", {"OnLogoutSuccess：bye"}, 10009, bo},
      {"OnPaySuccess", kPayment, {"OnPaySuccess：o-1", "OnPaySuccess：cp-9"}, 10010, bo},
      {"OnPayFail", "card", {"OnPayFail：card"}, 10011, bo},
      {"OnPayCancel", "user", {"OnPayCancel：user"}, 10012, bo},
      {"OnExitSuccess", "", {"OnExitSuccess："}, 10013, bo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler);
    log.Clear();
    dispatched.clear();
    Result(c.handler, c.text);
    Strings expectedLines;
    for (const std::string& line : c.lines) expectedLines.push_back(SDKLine(line));
    EXPECT_EQ(SDKLines(), expectedLines);
    // Comparing the whole list also catches an event that is sent twice or a second id sent along
    // with it.
    EXPECT_EQ(dispatched, std::vector<int>{c.id});
    EXPECT_EQ((Strings{sdk->userId, sdk->userName, sdk->token}), c.account);
    EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Warning), 0u);
  }
}

TEST_F(SDKTest, TheTokenIsNeverLogged) {
  Result("OnLoginSuccess", kAccount);
  Result("OnSwitchAccountSuccess", kAccount);
  // The missing closing brace sends this text down the error path, which must not quote what it
  // failed to read.
  Result("OnLoginSuccess", R"({"userId":"u-17","token":"tok-SECRET")");  // cut short
  // Confirms that the token really reached the module; otherwise its absence from the log would
  // prove nothing.
  ASSERT_EQ(sdk->token, "tok-SECRET");
  EXPECT_FALSE(LogMentions("tok-SECRET"));
}

// Results are claims the native side makes; script and scene content cannot make them.
TEST_F(SDKTest, ResultsComeOnlyThroughNativeMessages) {
  // SendMessage finds the handler by name, but the handler takes NativeText, so the plain string
  // is refused with an exception and the handler body does not run.
  sdk->sceneObject()->SendMessage("OnPaySuccess", std::string(kPayment));
  sdk->sceneObject()->SendMessage("OnLoginSuccess", std::string(kAccount));
  // Invoke takes another route by name and ends in an error of its own, not in an exception.
  sdk->Invoke("OnLogoutSuccess", 0.0f);
  // Runs frames so that the delayed Invoke has its chance before the test concludes that nothing
  // was dispatched.
  Frames(2);
  EXPECT_EQ(dispatched, std::vector<int>{});
  EXPECT_EQ(sdk->userId, "");
  const std::string refused =
      "InvalidCastException: Object of type 'std::string' cannot be converted to type "
      "'alder::NativeText'.";
  EXPECT_EQ(log.Texts(LogType::Exception), (Strings{refused, refused})) << "refused, not silently";
  EXPECT_EQ(log.Texts(LogType::Error),
            Strings{"Trying to Invoke method: SDKManager.OnLogoutSuccess couldn't be called."});
}

// A success whose record does not read is the failure of its request, said in an error; the
// account keeps what it held.
TEST_F(SDKTest, AnUnreadableSuccessIsAnnouncedAsTheFailure) {
  // Pairs a success handler with the event it must send when its text cannot be read. Login and
  // account switch share the login failure, 10007.
  struct Handler {
    const char* name;
    int failure;
  };
  const Handler handlers[] = {
      {"OnLoginSuccess", 10007}, {"OnSwitchAccountSuccess", 10007}, {"OnPaySuccess", 10011}};
  // Not an object, or a field of the wrong kind for either record.
  const char* texts[] = {"",
                         "not json",
                         "[1]",
                         "\"text\"",
                         R"({"userId":5,"orderId":5})",
                         R"({"token":["t"],"cpOrderId":{"a":1}})",
                         R"({"userId":"u")"};
  // Stores an account first, so the check after each bad text can tell an untouched account from
  // one that was emptied or half overwritten.
  Result("OnLoginSuccess", kAccount);
  for (const Handler& handler : handlers) {
    for (const char* text : texts) {
      SCOPED_TRACE(std::string(handler.name) + " " + text);
      log.Clear();
      dispatched.clear();
      Result(handler.name, text);
      EXPECT_EQ(log.Texts(LogType::Error), Strings{std::string(handler.name) + "：无法读取结果"});
      EXPECT_EQ(SDKLines(), Strings{});
      EXPECT_EQ(dispatched, std::vector<int>{handler.failure});
      EXPECT_EQ((Strings{sdk->userId, sdk->userName, sdk->token}),
                (Strings{"u-17", "Ann", "tok-SECRET"}));
    }
  }
}

// A login and a payment the way an application makes them: requests in one frame, answers
// from the native side in the next.
TEST_F(SDKTest, AScriptedLoginAndPaymentAcrossFrames) {
  // Registers what the native side will send back when the activity receives that call. The
  // answers go through the same message queue as real results.
  ActivityStandIn::Answer("SDKInit", {"SDKManager", "OnInitSuccess", "ready"});
  ActivityStandIn::Answer("SDKLogin", {"SDKManager", "OnLoginSuccess", kAccount});
  ActivityStandIn::Answer("SDKPay", {"SDKManager", "OnPaySuccess", kPayment});
  std::string seenUser;
  // Reads the account inside the callback, so this passes only if the handler stores the fields
  // before it dispatches.
  bus->AddEventListener(MessageEvent::SDKOnLoginSuccess,
                        Core::MessageCallback([&] { seenUser = SDKManager::Instance()->userId; }),
                        &otherOwner);

  sdk->SDKStart("2", "7");
  sdk->SDKLogin();
  EXPECT_EQ(dispatched, std::vector<int>{}) << "answers come in a later frame";
  Step();
  // Both answers arrive in a single frame and keep the order of the requests: the init sent by
  // SDKStart, then the login.
  EXPECT_EQ(dispatched, (std::vector<int>{10004, 10006}));
  EXPECT_EQ(seenUser, "u-17") << "listeners read the account from the module";

  sdk->SDKPay("1", "s1", "u-17", "Ann", "6", "", "o-1", "gems", "60 gems", "12", "sig", "g1");
  Step();
  EXPECT_EQ(dispatched, (std::vector<int>{10004, 10006, 10010}));
  EXPECT_EQ(SDKLines(), (Strings{SDKLine("OnInitSuccess：ready"), SDKLine("OnLoginSuccess：u-17"),
                                 SDKLine("OnPaySuccess：o-1"), SDKLine("OnPaySuccess：cp-9")}));
  // SDKInit from SDKStart, SDKLogin and SDKPay; the results themselves cause no further calls.
  EXPECT_EQ(ActivityStandIn::Calls().size(), 3u);
}

TEST_F(SDKTest, ACallTheActivityFailsIsLoggedAndTheCallerGoesOn) {
  // Affects whichever method is called next, not just the one named in the text, so the login and
  // GetChannel below report the same error.
  ActivityStandIn::SetThrowOnCall("java.lang.NoSuchMethodError: SDKInit");
  ActivityStandIn::Answer("SDKLogin", {"SDKManager", "OnLoginSuccess", kAccount});
  sdk->SDKStart("", "7");
  sdk->SDKLogin();
  // CallReturn belongs to the Android bridge rather than the module, so the test has to reach the
  // concrete type.
  auto* bridge = dynamic_cast<Core::SDKForAndroid*>(sdk->sdk.get());
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bridge->CallReturn("GetChannel"), "");
  const std::string error = "Alder.AndroidJavaException: java.lang.NoSuchMethodError: SDKInit";
  EXPECT_EQ(log.Texts(LogType::Error), (Strings{error, error, error}));
  EXPECT_EQ(ActivityStandIn::Calls(),
            (std::vector<Call>{{"SDKInit", {}}, {"SDKLogin", {}}, {"GetChannel", {}}}));
  Step();
  EXPECT_EQ(dispatched, std::vector<int>{}) << "a failed call is answered by nobody";

  // With throwing switched off the same bridge works again, so an earlier failure does not disable
  // it.
  ActivityStandIn::SetThrowOnCall("");
  ActivityStandIn::SetReturn("GetChannel", "huawei");
  EXPECT_EQ(bridge->CallReturn("GetChannel"), "huawei");
}

TEST_F(SDKTest, WithoutAnActivityRequestsVanish) {
  ActivityStandIn::SetNoActivity(true);
  // A value is prepared even though there is no activity, so not getting it back shows that the
  // call never arrived. Unlike a failing activity, a missing one is not logged.
  ActivityStandIn::SetReturn("GetChannel", "huawei");
  sdk->SDKStart("2", "7");
  for (const Request& request : AllRequests()) request.make(*sdk);
  EXPECT_EQ(dynamic_cast<Core::SDKForAndroid&>(*sdk->sdk).CallReturn("GetChannel"), "");
  EXPECT_EQ(ActivityStandIn::Calls(), std::vector<Call>{});
  EXPECT_EQ(log.Count(), 0u);
}

// Native messages look up their receiver by object name, so a late result ends in a warning once
// the module is gone. The test avoids sdk after the destroy.
TEST_F(SDKTest, AfterTerminationResultsFindNoReceiver) {
  ASSERT_TRUE(Core::ModuleCenter::DestroyModule<SDKManager>());
  Step();
  log.Clear();
  Result("OnLoginSuccess", kAccount);
  EXPECT_EQ(dispatched, std::vector<int>{});
  EXPECT_EQ(log.Texts(LogType::Warning),
            Strings{"Native message OnLoginSuccess: no active object named SDKManager"});
}

TEST_F(SDKTest, TheFacadeHoldsTheModuleWhileItsObjectLives) {
  EXPECT_EQ(FCorvid::SDK(), sdk) << "found registered";
  // The id is saved while the object is alive. It identifies the instance better than the pointer,
  // since a new object may be given the same address.
  const int first = sdk->GetInstanceID();
  Core::ModuleCenter::DestroyModule<SDKManager>();
  Step();
  SDKManager* again = FCorvid::SDK();
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->GetInstanceID(), first) << "made anew";
  EXPECT_EQ(again, Core::ModuleCenter::GetModule<SDKManager>());
  // The name has to be right on the new object too, because native results are addressed to it.
  EXPECT_EQ(again->sceneObject()->name(), "SDKManager");
}

}  // namespace
}  // namespace CorvidFramework
