#pragma once
// The one static logger of the framework. Every subsystem logs through it; the engine's log
// (alder::Debug) is the sink and the log file writer copies that into daily files.
//
// Each family has three forms:
//   LogError("text")                       the text as it is (braces included), optional context
//   LogError("a {0} b", {std::any(x)})     composite format, applied only when the array is not
//                                          empty; a text whose placeholders do not match the
//                                          arguments is written with its arguments, never thrown
//   LogError(anyValue)                     the value's text form (alder::ToText)
// The tagged families (LogModule, LogNet, ...) write one info line:
//   "<color=#24A6FF>" + local date-time + "[模块日志]" + "</color>" + text
// Callable from any thread: lines are built in one shared buffer under one lock.
#include <any>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/base/text_form.hpp"
#include "framework/Runtime/Log/IErrorReportClient.hpp"

namespace alder {
class Object;
}

namespace CorvidFramework::Core {

// A value logged through its text form rather than as a text. Texts take the text overloads;
// a null pointer literal is a value (it logs as nothing).
template <class T>
concept LogValue = std::is_null_pointer_v<T> ||
    (!std::is_convertible_v<const T&, std::string_view> &&
     !std::is_same_v<std::remove_cvref_t<T>, std::vector<std::any>> && alder::Textable<T>);

// The ten tagged kinds of line, one per kind of subsystem.
enum class LogTag { Module, Entity, Net, Config, SDK, Version, Util, View, Event, Asset };

class LogCorvid {
 public:
  using Args = std::vector<std::any>;

  LogCorvid() = delete;

#define CORVID_LOG_FAMILY(Name)                                                    \
  static void Name(std::string_view text, const alder::Object* context = nullptr); \
  static void Name(std::string_view format, const Args& args);                     \
  template <class T>                                                               \
  requires LogValue<T>                                                             \
  static void Name(const T& value) { Name(std::string_view(alder::ToText(value))); }

  // Untagged: straight to the engine's info, warning and error log.
  CORVID_LOG_FAMILY(Log)
  CORVID_LOG_FAMILY(LogWarning)
  CORVID_LOG_FAMILY(LogError)
  // Tagged info lines.
  CORVID_LOG_FAMILY(LogModule)
  CORVID_LOG_FAMILY(LogNet)
  CORVID_LOG_FAMILY(LogConfig)
  CORVID_LOG_FAMILY(LogView)
  CORVID_LOG_FAMILY(LogEvent)
  CORVID_LOG_FAMILY(LogEntity)
  CORVID_LOG_FAMILY(LogAsset)
  CORVID_LOG_FAMILY(LogUtil)
  CORVID_LOG_FAMILY(LogVersion)
  CORVID_LOG_FAMILY(LogSDK)
#undef CORVID_LOG_FAMILY

  // Kept for callers' sake; writes nothing.
  static void LogAssertion(std::string_view, const alder::Object* = nullptr) {}
  static void LogAssertion(std::string_view, const Args&) {}
  template <class T>
  requires LogValue<T>
  static void LogAssertion(const T&) {}

  static void LogException(const std::exception& exception, const alder::Object* context = nullptr);

  // The line the untagged families write for (format, args): formatted when `args` is not
  // empty, the text unchanged otherwise. Never throws. The log writer's hand-offs use it too.
  static std::string FormatText(std::string_view format, const Args& args);
  // The tagged line's colour as six upper-case hex digits ("24A6FF") and its tag ("[模块日志]").
  static std::string_view ColorHex(LogTag tag) noexcept;
  static std::string_view TagText(LogTag tag) noexcept;

  // The engine's log on with every level let through / off with errors only.
  static void EnabledLog();
  static void DisableLog();

  // One error entry: `str`, "\n\n", then "{file} {method}\n\n" per frame of the calling stack,
  // innermost first.
  static void LogStackTrace(std::string_view str);

  // Hand-offs to the log file writer's queue from any thread (defined with CorvidLogWriter).
  static void LogToMainThread(std::string_view text, const Args& args = {});
  static void LogErrorToMainThread(std::string_view text, const Args& args = {});

  // Error collector: exceptions the engine logs (from any thread) are collected from the first
  // call on. Every fifth collected notification posts the collected texts, each followed by
  // " | \n", to URLSetting::REPORT_ERROR_URL() through the report client.
  static void GetCrashErrorMessage();
  static void AddError(std::string_view errorStr);
  static void CheckReportError();
  // The HTTP client of the report: the engine's web requests unless replaced; none when set to
  // null (a report without one fails and is logged).
  static void set_ErrorReportClient(std::shared_ptr<IErrorReportClient> client);

  static void Watch() {}
  static std::int64_t UseTime() { return 0; }
  static std::string UseMemory() { return "0"; }

  // Test support. The report address is read from URLSetting unless pinned here.
  static void SetReportErrorUrlForTests(std::optional<std::string> url);
  // Collector back to its start state, the default client, no pinned address, crash hook removed.
  static void ResetForTests();

 private:
  static void WriteUntagged(int level, std::string_view format, const Args* args,
                            const alder::Object* context);
  static void LogColor(LogTag tag, std::string_view format, const Args* args,
                       const alder::Object* context);
  static void SendToHttpSvr(std::string postData);
};

}  // namespace CorvidFramework::Core
