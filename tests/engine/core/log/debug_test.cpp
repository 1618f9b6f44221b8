/*
 * Drives the logger through Debug and checks what reaches its two outlets: the handlers, recorded
 * by LogCapture, and stderr. LogOfType sends one message of a chosen type, so tests can loop over
 * the types and compare counts, texts or traces. The logger's settings and the console switch are
 * shared by the tests, so the fixture's TearDown resets them after each one.
 */
#include "engine/core/log/debug.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/app/application.hpp"
#include "engine/core/base/exceptions.hpp"
#include "tests/support/log_capture.hpp"

namespace alder {
namespace {

constexpr LogType kAllTypes[] = {LogType::Error, LogType::Assert, LogType::Warning, LogType::Log,
                                 LogType::Exception};

// Volatile, so the write after the switch in LogOfType cannot be optimised away and the logging
// call is not the last thing that function does.
volatile int g_logCalls = 0;

// Not inlined and not left by a tail call, so it shows up as the innermost frame of a trace.
[[gnu::noinline]] void LogOfType(LogType type, const std::string& text) {
  switch (type) {
    case LogType::Error:
      Debug::LogError(text);
      break;
    case LogType::Assert:
      Debug::LogAssertion(text);
      break;
    case LogType::Warning:
      Debug::LogWarning(text);
      break;
    case LogType::Log:
      Debug::Log(text);
      break;
    case LogType::Exception:
      // LogException takes an exception object, so the text travels as its what() and the entry
      // reads "std::runtime_error: " followed by the text.
      Debug::LogException(std::runtime_error(text));
      break;
  }
  g_logCalls = g_logCalls + 1;
}

class DebugTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Debug::logger().ResetSettings();
    Debug::set_consoleOutput(false);
  }
  test::LogCapture logs;
};

TEST_F(DebugTest, FilterLetsThroughOnlyTypesAtLeastAsSevere) {
  struct Row {
    LogType filter;
    bool error, assert_, warning, log, exception;
  };
  // Assert ranks below Error and above Warning, so a filter of Error stops it. Exception passes
  // under every filter, and as a filter it lets nothing else through.
  const Row table[] = {
      {LogType::Error, true, false, false, false, true},
      {LogType::Assert, true, true, false, false, true},
      {LogType::Warning, true, true, true, false, true},
      {LogType::Log, true, true, true, true, true},
      {LogType::Exception, false, false, false, false, true},
  };
  for (const Row& row : table) {
    Debug::logger().set_filterLogType(row.filter);
    // Drops the previous row's messages, so the counts below belong to this filter alone.
    logs.Clear();
    for (LogType type : kAllTypes) LogOfType(type, "message");
    const std::string where = "filter " + std::string(ToString(row.filter));
    EXPECT_EQ(logs.Count(LogType::Error), row.error ? 1u : 0u) << where;
    EXPECT_EQ(logs.Count(LogType::Assert), row.assert_ ? 1u : 0u) << where;
    EXPECT_EQ(logs.Count(LogType::Warning), row.warning ? 1u : 0u) << where;
    EXPECT_EQ(logs.Count(LogType::Log), row.log ? 1u : 0u) << where;
    EXPECT_EQ(logs.Count(LogType::Exception), row.exception ? 1u : 0u) << where;
  }
}

TEST_F(DebugTest, DisabledLoggerDropsEveryTypeAndEnablingResumes) {
  // Unlike the filter, this switch stops exceptions too, hence the count of zero after all five
  // types.
  Debug::logger().set_logEnabled(false);
  for (LogType type : kAllTypes) LogOfType(type, "dropped");
  EXPECT_EQ(logs.Count(), 0u);

  Debug::logger().set_logEnabled(true);
  Debug::Log("kept");
  EXPECT_TRUE(logs.Contains(LogType::Log, "kept"));
  EXPECT_EQ(logs.Count(), 1u);
}

TEST_F(DebugTest, ExceptionEntryNamesTheTypeAndMessage) {
  // Standard exceptions appear with their namespace, alder's by the short name alone.
  Debug::LogException(std::out_of_range("index 7 past the end"));
  Debug::LogException(InvalidOperationException("The level is not loaded."));
  EXPECT_EQ(logs.Texts(LogType::Exception),
            (std::vector<std::string>{"std::out_of_range: index 7 past the end",
                                      "InvalidOperationException: The level is not loaded."}));
}

TEST_F(DebugTest, LogFormatLogsAtTheGivenType) {
  // Without further arguments the text is taken as it stands, braces included. With arguments,
  // empty braces are filled in order: 12, then 1-2.
  Debug::LogFormat(LogType::Warning, "plain {braces} stay");
  Debug::LogFormat(LogType::Error, "{} coins at level {}", 12, "1-2");
  EXPECT_TRUE(logs.Contains(LogType::Warning, "plain {braces} stay"));
  EXPECT_TRUE(logs.Contains(LogType::Error, "12 coins at level 1-2"));
}

TEST_F(DebugTest, ConsoleWritesOneTaggedLinePerPassingMessage) {
  Debug::set_consoleOutput(true);
  Debug::logger().set_filterLogType(LogType::Warning);
  ::testing::internal::CaptureStderr();
  // Five messages go in and four lines come out, since the plain Log message falls below the
  // Warning filter.
  for (LogType type : kAllTypes) LogOfType(type, "hello");
  const std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(
      out,
      "[Error] hello\n[Assert] hello\n[Warning] hello\n[Exception] std::runtime_error: hello\n");
}

TEST_F(DebugTest, ConsoleSwitchSilencesStderrButNotCallbacks) {
  Debug::set_consoleOutput(false);
  ::testing::internal::CaptureStderr();
  Debug::LogError("quiet");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(logs.Contains(LogType::Error, "quiet"));
}

// The trace must start at the code that logged: the logger's own frames are dropped.
TEST_F(DebugTest, ErrorsCarryATraceStartingAtTheCallerAndLogsDoNot) {
  for (LogType type : kAllTypes) LogOfType(type, "traced?");
  for (const auto& entry : logs.Messages()) {
    const std::string type(ToString(entry.type));
    // These three types carry a trace by default; Warning and Log must come without one.
    const bool wantsTrace = entry.type == LogType::Error || entry.type == LogType::Assert ||
                            entry.type == LogType::Exception;
    if (!wantsTrace) {
      EXPECT_EQ(entry.stackTrace, "") << type;
      continue;
    }
    // ASSERT leaves the test when the trace is empty, because back() on an empty string is
    // undefined.
    ASSERT_FALSE(entry.stackTrace.empty()) << type;
    EXPECT_EQ(entry.stackTrace.back(), '\n') << type;
    // Text up to the first newline is the innermost frame, which must be LogOfType and not a frame
    // of the logger.
    const std::string first = entry.stackTrace.substr(0, entry.stackTrace.find('\n'));
    EXPECT_NE(first.find("LogOfType"), std::string::npos) << type << ":\n" << entry.stackTrace;
    EXPECT_EQ(entry.stackTrace.find("alder::Logger::"), std::string::npos) << entry.stackTrace;
    EXPECT_EQ(entry.stackTrace.find("alder::Debug::"), std::string::npos) << entry.stackTrace;
  }
}

TEST_F(DebugTest, StackTraceDetailIsSetPerType) {
  Application::SetStackTraceLogType(LogType::Log, StackTraceLogType::Full);
  Application::SetStackTraceLogType(LogType::Error, StackTraceLogType::None);
  Debug::Log("now traced");
  Debug::LogError("now bare");
  const auto messages = logs.Messages();
  ASSERT_EQ(messages.size(), 2u);
  // TestBody is the method GoogleTest generates from the test's braces, so it is the function that
  // called Log.
  EXPECT_NE(messages[0].stackTrace.find("TestBody"), std::string::npos) << messages[0].stackTrace;
  EXPECT_EQ(messages[1].stackTrace, "");
}

// ScriptOnly leaves out the C runtime's frames (libc's start-up code sits under main); Full
// keeps them.
TEST_F(DebugTest, ScriptOnlyTraceLeavesOutSystemLibraries) {
  // Warning is raised to Full for comparison while Error is left at its default, so two traces
  // from the same test body can be compared for the frames they keep.
  Application::SetStackTraceLogType(LogType::Warning, StackTraceLogType::Full);
  Debug::LogWarning("full");
  Debug::LogError("script only");
  const auto messages = logs.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_NE(messages[0].stackTrace.find("__libc_start"), std::string::npos)
      << messages[0].stackTrace;
  EXPECT_EQ(messages[1].stackTrace.find("__libc_start"), std::string::npos)
      << messages[1].stackTrace;
  // main has to remain, which shows that the runtime's frames were left out without losing the
  // program's own.
  EXPECT_NE(messages[1].stackTrace.find("main"), std::string::npos) << messages[1].stackTrace;
}

}  // namespace
}  // namespace alder
