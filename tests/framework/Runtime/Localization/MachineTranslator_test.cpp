// The machine translator against the stand-in service (scripts/translate-server): what is
// sent, each kind of reply, the routine stepped by the engine, time-outs, refused addresses.
#include "framework/Runtime/Localization/Translate/MachineTranslator.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/web/web_service.hpp"
#include "tests/support/framework/framework_fixture.hpp"
#include "tests/support/framework/translate_server.hpp"

namespace CorvidFramework::test {
namespace {

using Core::Language;
using Core::MachineTranslator;
using Core::TranslateRequest;
using Core::TranslationCompletedEventArgs;
using Core::TranslationErrorEventArgs;

// What one request ended in: at most one of the two.
struct Outcome {
  // Counts callbacks of both kinds, so a test can tell one answer from none or from two, which the
  // optionals alone would not show.
  int calls = 0;
  std::optional<std::string> translated;
  std::optional<std::string> errorMessage;
  // Stays 0 when OnError never ran, but a time-out also reports 0, so read it together with
  // errorMessage.
  long long errorCode = 0;
};

class MachineTranslatorTest : public CorvidTest {
 protected:
  // The fixture owns the asset and keeps one at a time: the next call destroys the asset handed
  // out before. A test with two keyed translators must be done with the first before it builds the
  // second.
  alder::TextAsset* KeyAsset(std::string key) {
    _key = std::make_unique<alder::TextAsset>("key",
                                              std::vector<std::uint8_t>(key.begin(), key.end()));
    return _key.get();
  }
  MachineTranslator Translator(const std::string& address, int timeout = 5) {
    return MachineTranslator(KeyAsset("test-key"), {address, 2, timeout});
  }
  // The callback writes through a reference, so the Outcome must outlive the request, which for a
  // routine means the frames it runs in.
  static MachineTranslator::OnCompleted Completed(Outcome& o) {
    return [&o](const TranslationCompletedEventArgs& e) {
      ++o.calls;
      EXPECT_EQ(e.Requests.size(), 1u);
      // ASSERT_EQ returns from this lambda alone. The call has been counted by then and translated
      // stays empty, so the test body goes on and fails there too.
      ASSERT_EQ(e.Responses.size(), 1u);
      o.translated = e.Responses[0].TranslatedText;
    };
  }
  static MachineTranslator::OnError Failed(Outcome& o) {
    return [&o](const TranslationErrorEventArgs& e) {
      ++o.calls;
      o.errorMessage = e.Message;
      o.errorCode = e.ResponseCode;
    };
  }
  // Works only because Translate calls back before it returns: the request and the outcome both
  // live in this function, and a later callback would write to a dead local.
  static Outcome TranslateNow(MachineTranslator& translator, const std::string& text) {
    Outcome o;
    const TranslateRequest request(Language::English(), Language::German(), text);
    translator.Translate(&request, Completed(o), Failed(o));
    return o;
  }

  std::unique_ptr<alder::TextAsset> _key;
};

TEST_F(MachineTranslatorTest, TheFormCarriesTextAndCodesInOrderAndTheKeyInTheAddress) {
  TranslateServer server;
  // The spaces and the line break around the key must be trimmed and the & inside it escaped.
  // Unescaped, it would end the query value at "my".
  MachineTranslator translator(KeyAsset("  my&key\n"), {server.url(), 2, 5});
  const TranslateRequest request(Language::English(), Language::ChineseSimplified(), "a&b\nc=d");
  Outcome o;
  translator.Translate(&request, Completed(o), Failed(o));
  EXPECT_EQ(o.translated, "zh-Hans:a&b\nc=d");

  const auto requests = server.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["path"], "/language/translate/v2");
  // Comparing with a one-element array also fails if the key were sent twice.
  EXPECT_EQ(requests[0]["key"], nlohmann::json::array({"my&key"}));
  // The fields are compared as a list of pairs, not as an object, because their order counts too.
  EXPECT_EQ(requests[0]["fields"],
            nlohmann::json::parse(R"([["q","a&b\nc=d"],["source","en"],["target","zh-Hans"]])"));
}

TEST_F(MachineTranslatorTest, EachReplyEndsInOneCallback) {
  TranslateServer server;
  auto translator = Translator(server.url());
  // The code matters for error rows only; the loop expects 0 wherever no error is given.
  struct Case {
    const char* text;
    std::optional<std::string> translated;
    std::optional<std::string> error;
    long long code;
  };
  // The text sent picks the reply. A reply that arrives but cannot be read gives -1, while the
  // refusals keep their HTTP status: 400 with a message of its own, 403 with the bare status line.
  const Case cases[] = {
      {"Hello", "de:Hello", std::nullopt, 0},
      {"two", "first", std::nullopt, 0},
      {"error400", std::nullopt, "API key not valid.", 400},
      {"empty", std::nullopt, "Response data could not be read.", -1},
      {"invalid", std::nullopt, "Response data could not be read.", -1},
      {"forbidden", std::nullopt, "HTTP/1.1 403 Forbidden", 403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // One translator serves all the rows, so a failed request must leave nothing behind that
    // spoils the next.
    const Outcome o = TranslateNow(translator, c.text);
    EXPECT_EQ(o.calls, 1);
    EXPECT_EQ(o.translated, c.translated);
    EXPECT_EQ(o.errorMessage, c.error);
    EXPECT_EQ(o.errorCode, c.error ? c.code : 0);
  }
  EXPECT_EQ(log.Count(), 0u) << "the client logs nothing";
}

TEST_F(MachineTranslatorTest, TheRoutineFormRunsInFramesAndFreesItsRequest) {
  TranslateServer server;
  auto translator = Translator(server.url());
  auto* host = BindHost();
  Outcome o;
  // The request in braces is a temporary that ends with this statement, while the routine runs
  // over later frames; it has to hold its own copy.
  host->StartCoroutine(translator.TranslateAsync({Language::English(), Language::French(), "Hi"},
                                                 Completed(o), Failed(o)));
  // The transfer takes real time while the frames are simulated, hence the many steps. The bound
  // turns a lost reply into a failed expectation instead of a hang.
  for (int frame = 0; frame < 100000 && o.calls == 0; ++frame) Step(0.016f);
  EXPECT_EQ(o.translated, "fr:Hi");
  EXPECT_EQ(alder::WebService::ActiveCount(), 0u);

  // A routine destroyed before its end takes its transfer along.
  Outcome stalled;
  // A second host, so that destroying it ends this routine without touching the fixture's own
  // host.
  auto* other = alder::SceneObject::Create("other")->AddComponent<TestHost>();
  other->StartCoroutine(translator.TranslateAsync(
      {Language::English(), Language::French(), "stall"}, Completed(stalled), Failed(stalled)));
  // One frame is enough to put the transfer in flight, which the count of 1 confirms before the
  // host is destroyed.
  Step(0.016f);
  EXPECT_EQ(alder::WebService::ActiveCount(), 1u);
  alder::DestroyImmediate(other->sceneObject());
  Step(0.016f);
  EXPECT_EQ(alder::WebService::ActiveCount(), 0u);
  // Destruction is not reported as an error: neither callback runs.
  EXPECT_EQ(stalled.calls, 0);
}

TEST_F(MachineTranslatorTest, AStallPastTheTimeOutReachesOnError) {
  TranslateServer server(false, 3);
  auto translator = Translator(server.url(), 1);
  const Outcome o = TranslateNow(translator, "stall");
  EXPECT_EQ(o.calls, 1);
  ASSERT_TRUE(o.errorMessage);
  EXPECT_NE(o.errorMessage->find("timed out"), std::string::npos) << *o.errorMessage;
  // No HTTP status ever came, so the code is 0 rather than the -1 of an unreadable reply.
  EXPECT_EQ(o.errorCode, 0);
}

TEST_F(MachineTranslatorTest, ASelfSignedCertificateIsRefused) {
  TranslateServer server(true);
  auto translator = Translator(server.url());
  const Outcome o = TranslateNow(translator, "Hello");
  EXPECT_EQ(o.calls, 1);
  EXPECT_FALSE(o.translated);
  ASSERT_TRUE(o.errorMessage);
  // The error must come from the TLS handshake: had the request been sent first, the server would
  // have recorded it.
  EXPECT_TRUE(server.Requests().empty()) << "nothing got past the handshake";
}

TEST_F(MachineTranslatorTest, BadArgumentsThrowBeforeAnythingIsSent) {
  TranslateServer server;
  const TranslateRequest request(Language::English(), Language::German(), "Hello");
  Outcome o;
  auto plain = Translator("http://example.com");
  EXPECT_THROW(plain.Translate(&request, Completed(o), Failed(o)), alder::ArgumentException);
  MachineTranslator keyless(nullptr, {server.url(), 2, 5});
  try {
    keyless.Translate(&request, Completed(o), Failed(o));
    // Reached only when nothing was thrown. FAIL does not throw but returns from the test, so the
    // catch below cannot swallow it.
    FAIL() << "no error";
  } catch (const alder::ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), "AuthenticationFile");
    EXPECT_NE(std::string(error.what()).find("Auth file not attached."), std::string::npos);
  }
  auto translator = Translator(server.url());
  try {
    translator.Translate(nullptr, Completed(o), Failed(o));
    FAIL() << "no error";
  } catch (const alder::ArgumentNullException& error) {
    EXPECT_EQ(error.ParamName(), "request");
  }
  // One Outcome is shared by the three attempts, so 0 here shows that bad arguments are reported
  // by exception and never through OnError as well.
  EXPECT_EQ(o.calls, 0);
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(MachineTranslatorTest, WithoutOnErrorAFailureCallsNothing) {
  TranslateServer server;
  auto translator = Translator(server.url());
  const TranslateRequest request(Language::English(), Language::German(), "forbidden");
  // The 403 reply takes the error path, where the missing callback has to be skipped rather than
  // called.
  EXPECT_NO_THROW(translator.Translate(&request, nullptr, nullptr));
}

TEST(LanguageTest, RecordsCompareByCodeAndConvertByName) {
  // Equality looks at the code alone: "x" and the built-in name differ, yet the records are equal.
  EXPECT_TRUE(Language("x", "en") == Language::English());
  EXPECT_FALSE(Language::English().Custom());
  EXPECT_TRUE(Language("x", "en").Custom());
  // Conversion goes by name instead, so "x" gives Unknown although its code is that of English.
  EXPECT_EQ(static_cast<alder::SystemLanguage>(Language("x", "en")),
            alder::SystemLanguage::Unknown);
  EXPECT_EQ(static_cast<alder::SystemLanguage>(Language::ChineseTraditional()),
            alder::SystemLanguage::ChineseTraditional);
  // An engine language without a record here gives an empty code, not an exception.
  EXPECT_EQ(Language(alder::SystemLanguage::Hindi).Code(), "");
  EXPECT_EQ(Language(alder::SystemLanguage::ChineseSimplified).Code(), "zh-Hans");
  const auto all = Language::BuiltinLanguages();
  // Adding or removing a built-in language means changing this count; the two checks below pin the
  // ends of the list.
  ASSERT_EQ(all.size(), 43u);
  EXPECT_EQ(all.front().Name(), "Afrikaans");
  EXPECT_EQ(all.back().Name(), "Unknown");
}

}  // namespace
}  // namespace CorvidFramework::test
