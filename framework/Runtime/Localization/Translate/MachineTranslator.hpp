#pragma once
// Translates one text through an outside machine-translation service: an HTTP form post
// ("q", "source", "target") whose reply is JSON. Blocking or as a frame routine; either way
// exactly one of the two callbacks runs per request (none when it is missing).
//
//   MachineTranslator translator(keyAsset, settings);   // settings: address and time-outs
//   StartCoroutine(translator.TranslateAsync({Language::English(), Language::German(), "Hi"},
//                                            onDone, onError));
//
// The key is the whole text of the authentication asset, trimmed and percent-encoded into the
// address; it is never logged. The address must be https (verified); plain http only for a
// loopback host. Argument errors are thrown (from the routine's first step); transfer and reply
// failures reach onError. Main thread only.
#include <functional>

#include "engine/assets/text_asset.hpp"
#include "engine/core/object/ref.hpp"
#include "engine/core/routine/routine.hpp"
#include "engine/web/web_request.hpp"
#include "framework/Runtime/Localization/Translate/TranslateRecords.hpp"

namespace CorvidFramework::Core {

class MachineTranslator {
 public:
  using OnCompleted = std::function<void(const TranslationCompletedEventArgs&)>;
  using OnError = std::function<void(const TranslationErrorEventArgs&)>;

  // Appended to the settings' base address; {0} is the key.
  static constexpr const char* RequestUrlV2 = "/language/translate/v2?key={0}";
  static constexpr const char* RequestKeyInputText = "q";
  static constexpr const char* RequestKeySourceLanguage = "source";
  static constexpr const char* RequestKeyTargetLanguage = "target";

  MachineTranslator(alder::TextAsset* authenticationFile, MachineTranslatorSettings settings);

  alder::Ref<alder::TextAsset> AuthenticationFile;
  MachineTranslatorSettings Settings;

  void Translate(const TranslateRequest* request, const OnCompleted& onCompleted,
                 const OnError& onError);
  alder::Routine TranslateAsync(TranslateRequest request, OnCompleted onCompleted, OnError onError);

  alder::WebRequest PrepareRequest(const TranslateRequest* request) const;
  static void ProcessResponse(const TranslateRequest& request, const alder::WebRequest& www,
                              const OnCompleted& onCompleted, const OnError& onError);
};

}  // namespace CorvidFramework::Core
