/*
 * Builds a form post from one request, sends it and turns the outcome into a callback. The
 * blocking and the routine form share PrepareRequest and ProcessResponse and differ only in how
 * they wait between the two. Argument checks come before any sending, and a guard object releases
 * the transfer on every way out, including exceptions thrown by a callback.
 */
#include "framework/Runtime/Localization/Translate/MachineTranslator.hpp"

#include <cctype>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/base/exceptions.hpp"
#include "engine/web/web_service.hpp"

namespace CorvidFramework::Core {

namespace {

constexpr const char* kUnreadable = "Response data could not be read.";

// Whitespace is cut at both ends only; a text of nothing but whitespace gives an empty string.
std::string Trimmed(std::string_view text) {
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && space(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && space(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return std::string(text);
}

// RFC 3986 unreserved characters stay; every other byte becomes %XX.
std::string PercentEncoded(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Room for the worst case, in which each byte becomes three characters.
  out.reserve(text.size() * 3);
  for (const char ch : text) {
    // Unsigned, because std::isalnum is undefined for negative values and the shift below must
    // give 0 to 15 as an index into kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(ch);
    } else {
      out.push_back('%');
      // High half first: '+' is 0x2B, so 2 and 11 give "%2B". A UTF-8 character of two bytes, such
      // as C3 A9, becomes "%C3%A9".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// "https://..." anywhere, "http://" only to a loopback host: the tests' server.
bool AllowedAddress(std::string_view address) {
  if (address.starts_with("https://")) return true;
  constexpr std::string_view kHttp = "http://";
  if (!address.starts_with(kHttp)) return false;
  std::string_view host = address.substr(kHttp.size());
  // Only the part before the path, query or fragment names the host: "localhost:8080/x" is cut to
  // "localhost:8080" here and to "localhost" below.
  host = host.substr(0, host.find_first_of("/?#"));
  // What stands before '@' is user information, not the host: "localhost@other" must be judged as
  // "other".
  if (const auto at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (host.starts_with("[::1]")) return true;
  // The port is cut after the IPv6 test, since the first ':' of "[::1]:8080" lies inside the
  // brackets and the cut would leave "[".
  host = host.substr(0, host.find(':'));
  return host == "127.0.0.1" || host == "localhost";
}

// The reply's first translation, or its error, or nothing readable.
struct Reply {
  bool readable = false;
  bool hasTranslation = false;
  std::string translatedText;
  bool hasError = false;
  std::string errorMessage;
  int errorCode = 0;
};

// A translation takes precedence over an error in the same reply. Each member's type is checked
// before it is read, so an unexpected shape leaves the defaults in place.
Reply Read(const std::string& body) {
  Reply reply;
  // The false turns parse exceptions off; malformed text comes back as a discarded value instead.
  const nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return reply;
  reply.readable = true;
  const auto data = json.find("data");
  if (data != json.end() && data->is_object()) {
    const auto translations = data->find("translations");
    if (translations != data->end() && translations->is_array() && !translations->empty()) {
      const nlohmann::json& first = translations->front();
      // Set before the text is looked at: a first entry without a string translatedText still
      // counts as a translation, with empty text.
      reply.hasTranslation = true;
      if (first.is_object()) {
        const auto text = first.find("translatedText");
        if (text != first.end() && text->is_string())
          reply.translatedText = text->get<std::string>();
      }
      return reply;
    }
  }
  // Also reached when the translations array is empty. An error object without message or code
  // keeps the defaults, an empty message and 0.
  const auto error = json.find("error");
  if (error != json.end() && error->is_object()) {
    reply.hasError = true;
    const auto message = error->find("message");
    if (message != error->end() && message->is_string())
      reply.errorMessage = message->get<std::string>();
    const auto code = error->find("code");
    if (code != error->end() && code->is_number_integer()) reply.errorCode = code->get<int>();
  }
  return reply;
}

// Frees the transfer when the routine ends or its frame is destroyed before the end.
struct DisposeOnExit {
  alder::WebRequest request;
  ~DisposeOnExit() {
    if (request) request.Dispose();
  }
};

}  // namespace

MachineTranslator::MachineTranslator(alder::TextAsset* authenticationFile,
                                     MachineTranslatorSettings settings)
    : AuthenticationFile(authenticationFile), Settings(std::move(settings)) {}

// Throws on the first failed check, in the order request, key asset, address; the web request is
// created only after all three pass.
alder::WebRequest MachineTranslator::PrepareRequest(const TranslateRequest* request) const {
  if (!request) throw alder::ArgumentNullException("request");
  if (!AuthenticationFile)
    throw alder::ArgumentNullException("AuthenticationFile", "Auth file not attached.");
  if (!AllowedAddress(Settings.BaseAddress))
    throw alder::ArgumentException(
        "The translation service address must be https (http only for a loopback host).",
        "BaseAddress");
  std::string url = Settings.BaseAddress + RequestUrlV2;
  // The 3 is the length of "{0}". A key file holding "a b" and a line break is trimmed to "a b"
  // and inserted as "a%20b"; encoding also keeps an '&' in the key from starting another query
  // parameter.
  url.replace(url.find("{0}"), 3, PercentEncoded(Trimmed(AuthenticationFile->text())));
  alder::WebRequest www = alder::WebRequest::PostForm(
      std::move(url), {{RequestKeyInputText, request->Text},
                       {RequestKeySourceLanguage, request->Source.Code()},
                       {RequestKeyTargetLanguage, request->Target.Code()}});
  www.set_timeout(Settings.TimeoutSeconds);
  www.set_connectTimeout(Settings.ConnectTimeoutSeconds);
  return www;
}

void MachineTranslator::ProcessResponse(const TranslateRequest& request,
                                        const alder::WebRequest& www,
                                        const OnCompleted& onCompleted, const OnError& onError) {
  // The body of a failed transfer is not parsed; the callback gets the transfer's own error and
  // response code.
  if (www.result() != alder::WebRequestResult::Success) {
    if (onError) onError(TranslationErrorEventArgs(www.error(), www.responseCode()));
    return;
  }
  const Reply reply = Read(www.text());
  if (reply.hasTranslation) {
    if (onCompleted)
      onCompleted(
          TranslationCompletedEventArgs({request}, {TranslateResponse(reply.translatedText)}));
    return;
  }
  if (reply.hasError) {
    if (onError) onError(TranslationErrorEventArgs(reply.errorMessage, reply.errorCode));
    return;
  }
  // Reached by replies that are not a JSON object and by objects with neither a translation nor an
  // error.
  if (onError) onError(TranslationErrorEventArgs(kUnreadable, -1));
}

void MachineTranslator::Translate(const TranslateRequest* request, const OnCompleted& onCompleted,
                                  const OnError& onError) {
  // A null request throws here, which is why *request can be dereferenced below.
  DisposeOnExit guard{PrepareRequest(request)};
  // Bounded by the settings' time-outs: the wait ends with the transfer, successful or not.
  guard.request.SendWebRequest();
  alder::WebService::WaitUntilDone(guard.request);
  ProcessResponse(*request, guard.request, onCompleted, onError);
}

alder::Routine MachineTranslator::TranslateAsync(TranslateRequest request, OnCompleted onCompleted,
                                                 OnError onError) {
  // The parameters are taken by value so that they live in the coroutine frame across the wait.
  // The translator itself is used only in this step, as ProcessResponse is static; it must still
  // exist when the routine first runs.
  DisposeOnExit guard{PrepareRequest(&request)};
  guard.request.SendWebRequest();
  // The result may be read only once the transfer has ended. If the frame is destroyed during this
  // wait, the guard disposes of the request and neither callback runs.
  co_yield guard.request;
  ProcessResponse(request, guard.request, onCompleted, onError);
}

}  // namespace CorvidFramework::Core
