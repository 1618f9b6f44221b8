/*
 * Builds log lines and hands them to the engine's log. The overloads generated by the two macros
 * end in WriteUntagged or LogColor, and both format through AppendFormatted, which falls back to
 * the raw text when formatting throws. A line that has to be built goes into the buffer of a
 * LineBuilder, which holds the logger's lock until the engine call has returned; plain untagged
 * text goes straight through. A log call made during that engine call gets a buffer of its own,
 * chosen by nesting depth.
 */
#include "framework/Runtime/Log/LogCorvid.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/format.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/log/stack_trace.hpp"
#include "framework/Runtime/Log/LogCorvidState.hpp"

namespace CorvidFramework::Core {

namespace detail {

namespace {
thread_local int t_lineDepth = 0;
}

// The function-local static is built on first use, with the thread-safe initialisation of C++, so
// logging works even from static initialisers of other source files.
LogCorvidState& LogState() {
  static LogCorvidState state;
  return state;
}

// The outermost line of a thread takes the shared sb, an inner one its own _nested string. If the
// inner one used sb too, clear() would wipe the outer text while the engine is still working with
// it. The inner line locks a mutex its thread already holds, so that mutex has to be one its owner
// can lock again.
LineBuilder::LineBuilder()
    : _lock(LogState().mutex), _text(t_lineDepth++ == 0 ? &LogState().sb : &_nested) {
  _text->clear();
}

LineBuilder::~LineBuilder() { --t_lineDepth; }

}  // namespace detail

namespace {

enum Level { kInfo, kWarning, kError };

struct TagStyle {
  std::string_view tag;
  std::string_view hex;
};

// Indexed by LogTag. The colours are opaque; the hex is their red, green and blue bytes.
constexpr std::array<TagStyle, 10> kTagStyles{{
    {"[模块日志]", "24A6FF"},
    {"[实体日志]", "17D96E"},
    {"[网络日志]", "FFC900"},
    {"[配置日志]", "A8D917"},
    {"[SDK日志]", "FFA1A8"},
    {"[版本日志]", "FF9E59"},
    {"[工具日志]", "DB8CEB"},
    {"[视图日志]", "FFEB04"},
    {"[事件日志]", "00FFFF"},
    {"[资产日志]", "00FF00"},
}};

// The local date-time text of the current second. Turning UTC into local time re-reads the
// time zone and costs more than the rest of a line, so it is done once per second (or when TZ
// changes). The caller holds the logger's lock.
void AppendLocalDateTime(std::string& out) {
  struct Cache {
    std::int64_t second = std::numeric_limits<std::int64_t>::min();
    std::string zone;
    std::string text;
  };
  static Cache cache;
  const alder::DateTime utc = alder::DateTime::UtcNow();
  const std::int64_t second = utc.Ticks() / alder::TimeSpan::TicksPerSecond;
  const char* zoneVariable = std::getenv("TZ");
  const std::string_view zone = zoneVariable ? zoneVariable : "";
  // The cached second starts at the smallest 64-bit value, so the first call fills the cache. At
  // 12:00:05.2 and 12:00:05.9 the tick division gives the same second and the text is reused.
  if (second != cache.second || zone != cache.zone) {
    cache.text = utc.ToLocalTime().ToString();
    cache.second = second;
    cache.zone.assign(zone);
  }
  out += cache.text;
}

void WriteToEngine(int level, std::string_view line, const alder::Object* context) {
  switch (level) {
    case kWarning:
      alder::Debug::LogWarning(line, context);
      break;
    case kError:
      alder::Debug::LogError(line, context);
      break;
    default:
      alder::Debug::Log(line, context);
      break;
  }
}

// Formats into `out`. A text whose braces do not fit its arguments is the caller's mistake, but
// a logger that throws would turn a failure report into a crash: the text is written as it is,
// followed by its arguments.
void AppendFormatted(std::string& out, std::string_view format, const LogCorvid::Args& args) {
  const std::size_t start = out.size();
  try {
    alder::AppendFormat(out, format, args);
    return;
  } catch (const std::exception&) {
    // Drops what was appended before the failure but keeps the text already in the line, such as a
    // tag. The format "a {1}" with the single argument 5 ends up as "a {1} [5]".
    out.resize(start);
  }
  out += format;
  out += " [";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    // Arguments are converted one by one, so one whose conversion throws costs a "?" and the
    // others still appear.
    try {
      out += alder::ToText(args[i]);
    } catch (const std::exception&) {
      out += "?";
    }
  }
  out += ']';
}

}  // namespace

// Works in its own string, so it needs neither the logger's lock nor the shared buffer.
std::string LogCorvid::FormatText(std::string_view format, const Args& args) {
  std::string out;
  if (args.empty())
    out = format;
  else
    AppendFormatted(out, format, args);
  return out;
}

// The index is not checked, so a new LogTag needs a row in kTagStyles at the same position and a
// larger array size.
std::string_view LogCorvid::ColorHex(LogTag tag) noexcept {
  return kTagStyles[static_cast<std::size_t>(tag)].hex;
}
std::string_view LogCorvid::TagText(LogTag tag) noexcept {
  return kTagStyles[static_cast<std::size_t>(tag)].tag;
}

void LogCorvid::WriteUntagged(int level, std::string_view format, const Args* args,
                              const alder::Object* context) {
  // Without arguments the view is passed on uncopied and outside the logger's lock, and braces in
  // the text are not parsed.
  if (!args || args->empty()) {
    WriteToEngine(level, format, context);
    return;
  }
  detail::LineBuilder line;
  AppendFormatted(line.text(), format, *args);
  WriteToEngine(level, line.text(), context);
}

void LogCorvid::LogColor(LogTag tag, std::string_view format, const Args* args,
                         const alder::Object* context) {
  const TagStyle& style = kTagStyles[static_cast<std::size_t>(tag)];
  detail::LineBuilder line;
  std::string& sb = line.text();
  sb += "<color=#";
  sb += style.hex;
  sb += '>';
  AppendLocalDateTime(sb);
  sb += style.tag;
  sb += "</color>";
  if (args && !args->empty())
    AppendFormatted(sb, format, *args);
  else
    sb += format;
  alder::Debug::Log(sb, context);
}

// The text form passes null arguments so that braces stay literal; the format form has no context
// to pass on.
#define CORVID_UNTAGGED_FAMILY(Name, LevelValue)                              \
  void LogCorvid::Name(std::string_view text, const alder::Object* context) { \
    WriteUntagged(LevelValue, text, nullptr, context);                        \
  }                                                                           \
  void LogCorvid::Name(std::string_view format, const Args& args) {           \
    WriteUntagged(LevelValue, format, &args, nullptr);                        \
  }

CORVID_UNTAGGED_FAMILY(Log, kInfo)
CORVID_UNTAGGED_FAMILY(LogWarning, kWarning)
CORVID_UNTAGGED_FAMILY(LogError, kError)
#undef CORVID_UNTAGGED_FAMILY

#define CORVID_TAGGED_FAMILY(Name, Tag)                                       \
  void LogCorvid::Name(std::string_view text, const alder::Object* context) { \
    LogColor(LogTag::Tag, text, nullptr, context);                            \
  }                                                                           \
  void LogCorvid::Name(std::string_view format, const Args& args) {           \
    LogColor(LogTag::Tag, format, &args, nullptr);                            \
  }

CORVID_TAGGED_FAMILY(LogModule, Module)
CORVID_TAGGED_FAMILY(LogEntity, Entity)
CORVID_TAGGED_FAMILY(LogNet, Net)
CORVID_TAGGED_FAMILY(LogConfig, Config)
CORVID_TAGGED_FAMILY(LogSDK, SDK)
CORVID_TAGGED_FAMILY(LogVersion, Version)
CORVID_TAGGED_FAMILY(LogUtil, Util)
CORVID_TAGGED_FAMILY(LogView, View)
CORVID_TAGGED_FAMILY(LogEvent, Event)
CORVID_TAGGED_FAMILY(LogAsset, Asset)
#undef CORVID_TAGGED_FAMILY

void LogCorvid::LogException(const std::exception& exception, const alder::Object* context) {
  alder::Debug::LogException(exception, context);
}

// DisableLog changes both settings, so both are set back here; the switch alone would leave the
// Error filter in place.
void LogCorvid::EnabledLog() {
  alder::Logger& logger = alder::Debug::logger();
  logger.set_logEnabled(true);
  logger.set_filterLogType(alder::LogType::Log);
}

void LogCorvid::DisableLog() {
  alder::Logger& logger = alder::Debug::logger();
  logger.set_logEnabled(false);
  logger.set_filterLogType(alder::LogType::Error);
}

void LogCorvid::LogStackTrace(std::string_view str) {
  // Captured before the LineBuilder exists, so the logger's lock is not held while the stack is
  // walked.
  const std::vector<alder::StackFrame> frames = alder::StackTrace::Capture();
  detail::LineBuilder line;
  std::string& sb = line.text();
  sb += str;
  sb += "\n\n";
  for (const alder::StackFrame& frame : frames) {
    sb += frame.file;
    sb += ' ';
    sb += frame.method;
    sb += "\n\n";
  }
  alder::Debug::LogError(sb);
}

}  // namespace CorvidFramework::Core
