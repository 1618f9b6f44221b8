#pragma once
// What the machine translator takes and reports: one request (source and target language, the
// text), its translation, and the two outcomes its callbacks receive.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/Runtime/Localization/Core/Language.hpp"

namespace CorvidFramework::Core {

struct TranslateRequest {
  TranslateRequest() = default;
  TranslateRequest(Language source, Language target, std::string text)
      : Source(std::move(source)), Target(std::move(target)), Text(std::move(text)) {}
  Language Source;  // only its code is sent
  Language Target;
  std::string Text;
};

struct TranslateResponse {
  TranslateResponse() = default;
  explicit TranslateResponse(std::string translatedText)
      : TranslatedText(std::move(translatedText)) {}
  std::string TranslatedText;
  std::optional<std::string> DetectedSourceLanguage;  // not filled by the client
};

struct TranslationCompletedEventArgs {
  TranslationCompletedEventArgs(std::vector<TranslateRequest> requests,
                                std::vector<TranslateResponse> responses)
      : Requests(std::move(requests)), Responses(std::move(responses)) {}
  std::vector<TranslateRequest> Requests;
  std::vector<TranslateResponse> Responses;
};

struct TranslationErrorEventArgs {
  TranslationErrorEventArgs(std::string message, std::int64_t responseCode)
      : Message(std::move(message)), ResponseCode(responseCode) {}
  std::string Message;
  std::int64_t ResponseCode;
};

// Where and how long: all of it the application's (nothing is built in). The address is the
// service's base, https; plain http is accepted only for a loopback host (the tests' server).
struct MachineTranslatorSettings {
  std::string BaseAddress;
  int ConnectTimeoutSeconds = 0;  // 0: libcurl's own
  int TimeoutSeconds = 0;         // 0: none
};

}  // namespace CorvidFramework::Core
