// The logger's lines as the engine's log receives them: untagged levels, formatting, the
// tagged coloured lines, the switches and the stack dump.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/base/datetime.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/log/debug.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace CorvidFramework::test {
namespace {

using alder::LogType;
using Core::LogCorvid;
using Core::LogTag;
using Args = LogCorvid::Args;
using Names = std::vector<std::string>;

class LogCorvidTest : public CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    // 2026-12-26 08:05:09 UTC, so the tagged lines carry a known date-time.
    const std::int64_t ticks =
        alder::DateTime(2026, 12, 26, 8, 5, 9, alder::DateTimeKind::Utc).Ticks();
    // The ticks are captured by value because the clock override is called after SetUp has
    // returned.
    alder::DateTime::SetClockOverride([ticks] { return ticks; });
  }
  // Switches the log on again even when a test stopped early after DisableLog, so that later tests
  // still receive their lines.
  void TearDown() override {
    LogCorvid::EnabledLog();
    CorvidTest::TearDown();
  }
  // What a tagged line must read, from the same pinned clock the logger reads.
  static std::string Tagged(std::string_view hex, std::string_view tag, std::string_view text) {
    return "<color=#" + std::string(hex) + ">" + alder::DateTime::Now().ToString() +
           std::string(tag) + "</color>" + std::string(text);
  }
};

TEST_F(LogCorvidTest, UntaggedFamiliesWriteToTheirEngineLevel) {
  struct Case {
    void (*text)(std::string_view, const alder::Object*);
    void (*format)(std::string_view, const Args&);
    LogType type;
  };
  // Both members of a row name the same overloaded function; the type of the field picks the
  // overload.
  const Case cases[] = {
      {&LogCorvid::Log, &LogCorvid::Log, LogType::Log},
      {&LogCorvid::LogWarning, &LogCorvid::LogWarning, LogType::Warning},
      {&LogCorvid::LogError, &LogCorvid::LogError, LogType::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(alder::ToString(c.type));
    log.Clear();
    // The overload without arguments does no formatting, so "{0}" stays in the line. An empty
    // argument list in the next call must give the same result.
    c.text("游戏模块 {0} 已存在", nullptr);
    c.format("游戏模块 {0} 已存在", Args{});
    c.format("游戏模块 {0} 已存在", Args{std::string("CorvidFramework.Core.TimerManager")});
    // Covers the text form of mixed types: 1, 2.5f and true become "1+2.5=True", with a capital in
    // the bool.
    c.format("{0}+{1}={2}", Args{1, 2.5f, true});
    EXPECT_EQ(log.Texts(c.type),
              (Names{"游戏模块 {0} 已存在", "游戏模块 {0} 已存在",
                     "游戏模块 CorvidFramework.Core.TimerManager 已存在", "1+2.5=True"}));
    // Counts the lines of all levels, so a line that also went to a wrong level would show here.
    EXPECT_EQ(log.Count(), 4u);
  }
}

TEST_F(LogCorvidTest, ValuesAreLoggedThroughTheirTextForm) {
  LogCorvid::Log(42);
  LogCorvid::LogWarning(0.25);
  LogCorvid::LogError(false);
  EXPECT_EQ(log.Texts(LogType::Log), Names{"42"});
  EXPECT_EQ(log.Texts(LogType::Warning), Names{"0.25"});
  EXPECT_EQ(log.Texts(LogType::Error), Names{"False"});
}

TEST_F(LogCorvidTest, TextWhoseBracesDoNotFitItsArgumentsIsWrittenWithThemInsteadOfThrowing) {
  struct Case {
    const char* format;
    Args args;
    const char* expected;
  };
  // A text that cannot be formatted is kept as it stands, followed by a blank and the arguments in
  // brackets, joined by a comma and a blank. In the first row {1} asks for a second argument but
  // only 7 is given, which yields "missing {1} [7]".
  const Case cases[] = {
      {"missing {1}", Args{7}, "missing {1} [7]"},
      {"unclosed {0", Args{std::string("a"), 2}, "unclosed {0 [a, 2]"},
      {"stray } brace", Args{1}, "stray } brace [1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    log.Clear();
    EXPECT_NO_THROW(LogCorvid::LogError(c.format, c.args));
    // The tagged family uses the same fallback; colour, date-time and tag come before it
    // unchanged.
    EXPECT_NO_THROW(LogCorvid::LogModule(c.format, c.args));
    EXPECT_EQ(log.Texts(LogType::Error), Names{c.expected});
    EXPECT_EQ(log.Texts(LogType::Log), Names{Tagged("24A6FF", "[模块日志]", c.expected)});
    EXPECT_EQ(LogCorvid::FormatText(c.format, c.args), c.expected);
  }
}

TEST_F(LogCorvidTest, TaggedLinesCarryColourDateTimeTagAndTextWithoutSeparators) {
  struct Case {
    void (*text)(std::string_view, const alder::Object*);
    void (*format)(std::string_view, const Args&);
    LogTag tag;
    const char* label;
    const char* hex;
  };
  // Each row ties a function pair to its tag, label and colour. The colour has no leading '#';
  // that sign is added when the line is built.
  const Case cases[] = {
      {&LogCorvid::LogModule, &LogCorvid::LogModule, LogTag::Module, "[模块日志]", "24A6FF"},
      {&LogCorvid::LogNet, &LogCorvid::LogNet, LogTag::Net, "[网络日志]", "FFC900"},
      {&LogCorvid::LogConfig, &LogCorvid::LogConfig, LogTag::Config, "[配置日志]", "A8D917"},
      {&LogCorvid::LogView, &LogCorvid::LogView, LogTag::View, "[视图日志]", "FFEB04"},
      {&LogCorvid::LogEvent, &LogCorvid::LogEvent, LogTag::Event, "[事件日志]", "00FFFF"},
      {&LogCorvid::LogEntity, &LogCorvid::LogEntity, LogTag::Entity, "[实体日志]", "17D96E"},
      {&LogCorvid::LogAsset, &LogCorvid::LogAsset, LogTag::Asset, "[资产日志]", "00FF00"},
      {&LogCorvid::LogUtil, &LogCorvid::LogUtil, LogTag::Util, "[工具日志]", "DB8CEB"},
      {&LogCorvid::LogVersion, &LogCorvid::LogVersion, LogTag::Version, "[版本日志]", "FF9E59"},
      {&LogCorvid::LogSDK, &LogCorvid::LogSDK, LogTag::SDK, "[SDK日志]", "FFA1A8"},
  };
  // The reference keeps the context object for the whole loop. The object goes along with the line
  // but must not alter its text: the first expected line equals the third, which has no context.
  auto context = alder::Ref<alder::SceneObject>(alder::SceneObject::Create("context"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    log.Clear();
    c.text("加载 {0}", context.get());
    c.format("加载 {0}", Args{std::string("dipin")});
    c.format("加载 {0}", Args{});
    EXPECT_EQ(log.Texts(LogType::Log),
              (Names{Tagged(c.hex, c.label, "加载 {0}"), Tagged(c.hex, c.label, "加载 dipin"),
                     Tagged(c.hex, c.label, "加载 {0}")}));
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_EQ(LogCorvid::ColorHex(c.tag), c.hex);
    EXPECT_EQ(LogCorvid::TagText(c.tag), c.label);
  }
  // The checks above take the expected date-time from the default ToString. This one spells out
  // the pattern, so a change of that default form is noticed.
  EXPECT_EQ(Tagged("24A6FF", "[模块日志]", "x"),
            "<color=#24A6FF>" + alder::DateTime::Now().ToString("yyyy/M/d H:mm:ss") +
                "[模块日志]</color>x")
      << "the date-time is the general form";
}

TEST_F(LogCorvidTest, TaggedLineDateTimeFollowsTheClockAndTheTimeZone) {
  const char* oldZone = std::getenv("TZ");
  // Copied because setenv may invalidate the pointer from getenv. Afterwards the pointer is only
  // compared with null.
  const std::string savedZone = oldZone ? oldZone : "";
  std::int64_t ticks = alder::DateTime(2026, 12, 26, 23, 59, 59, alder::DateTimeKind::Utc).Ticks();
  // Captured by reference, so adding to ticks below moves the clock that the logger reads.
  alder::DateTime::SetClockOverride([&ticks] { return ticks; });
  setenv("TZ", "UTC0", 1);
  LogCorvid::LogUtil("a");
  // Each expected line is built right after its log call, before the clock or the zone moves on.
  const std::string first = Tagged("DB8CEB", "[工具日志]", "a");
  ticks += alder::TimeSpan::TicksPerSecond;
  LogCorvid::LogUtil("a");
  const std::string nextSecond = Tagged("DB8CEB", "[工具日志]", "a");
  // POSIX zone strings count the offset westward, so "UTC-8" is eight hours ahead of UTC. The
  // clock now stands at 2026-12-27 00:00:00 UTC, which is 8:00:00 on the same day in that zone.
  setenv("TZ", "UTC-8", 1);
  LogCorvid::LogUtil("a");
  const std::string otherZone = Tagged("DB8CEB", "[工具日志]", "a");
  // The zone belongs to the whole process, so it is put back for later tests. If TZ was unset it
  // is removed, not set to an empty text.
  if (oldZone)
    setenv("TZ", savedZone.c_str(), 1);
  else
    unsetenv("TZ");

  EXPECT_EQ(log.Texts(LogType::Log), (Names{first, nextSecond, otherZone}));
  // The three expected lines must differ, or a logger that kept an old date-time text would pass
  // the comparison above.
  EXPECT_NE(first, nextSecond);
  EXPECT_NE(nextSecond, otherZone);
  EXPECT_EQ(otherZone, "<color=#DB8CEB>2026/12/27 8:00:00[工具日志]</color>a");
}

TEST_F(LogCorvidTest, TaggedValueLinesUseTheValuesTextAndNullWritesNothingAfterTheTag) {
  // A null value gives an empty text, so the line ends directly after the closing colour tag.
  LogCorvid::LogEvent(nullptr);
  LogCorvid::LogAsset(12);
  EXPECT_EQ(log.Texts(LogType::Log),
            (Names{Tagged("00FFFF", "[事件日志]", ""), Tagged("00FF00", "[资产日志]", "12")}));
}

// Covers the text, format and value forms; the count includes all levels, so none may leave a line
// anywhere.
TEST_F(LogCorvidTest, AssertionsWriteNothing) {
  LogCorvid::LogAssertion("a");
  LogCorvid::LogAssertion("a {0}", Args{1});
  LogCorvid::LogAssertion(3);
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(LogCorvidTest, ExceptionsGoToTheEnginesExceptionLog) {
  LogCorvid::LogException(alder::InvalidOperationException("broken state"));
  // The engine's exception text starts with the type name without its namespace, followed by the
  // message.
  EXPECT_EQ(log.Texts(LogType::Exception), Names{"InvalidOperationException: broken state"});
}

TEST_F(LogCorvidTest, DisableLogSilencesTheEngineLogAndEnabledLogLetsEveryLevelThrough) {
  LogCorvid::DisableLog();
  LogCorvid::Log("hidden");
  LogCorvid::LogWarning("hidden");
  LogCorvid::LogModule("hidden");
  EXPECT_EQ(log.Count(), 0u);

  // Narrowed on purpose while the log is off. EnabledLog has to widen this filter as well as
  // switch the log on, or "info" and "warning" would be dropped.
  alder::Debug::logger().set_filterLogType(LogType::Error);
  LogCorvid::EnabledLog();
  LogCorvid::Log("info");
  LogCorvid::LogWarning("warning");
  EXPECT_EQ(log.Count(), 2u);
}

TEST_F(LogCorvidTest, StackTraceDumpListsTheCallingFramesInnermostFirst) {
  LogCorvid::LogStackTrace("崩溃了");
  const Names errors = log.Texts(LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  const std::string& text = errors[0];
  // The message is followed by an empty line and then the frames. This must hold before the substr
  // below, which throws if the text is shorter than that start.
  ASSERT_TRUE(text.starts_with("崩溃了\n\n")) << text;
  EXPECT_TRUE(text.ends_with("\n\n"));
  // No line tables: every frame starts with the empty file name and a blank.
  const std::string firstFrame = text.substr(std::string("崩溃了\n\n").size());
  EXPECT_TRUE(firstFrame.starts_with(" ")) << firstFrame;
  const auto logger = firstFrame.find("LogStackTrace");
  // TestBody is the method that gtest generates for this test, and so the caller of LogStackTrace.
  // Its later position in the text shows that the innermost frame comes first.
  const auto test = firstFrame.find("TestBody");
  ASSERT_NE(logger, std::string::npos) << text;
  ASSERT_NE(test, std::string::npos) << text;
  EXPECT_LT(logger, test);
}

TEST_F(LogCorvidTest, LinesFromManyThreadsNeverMix) {
  constexpr int kThreads = 8;
  constexpr int kLines = 200;
  // Holds every thread until all eight have arrived, so that their lines really overlap instead of
  // running one thread after another.
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop changes it. The latch is captured by
    // reference and outlives the threads, which are joined below.
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kLines; ++i) LogCorvid::LogNet("thread {0} line {1}", Args{t, i});
    });
  }
  for (auto& thread : threads) thread.join();

  const Names lines = log.Texts(LogType::Log);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  // Holds the line number expected next from each thread. Lines of different threads may alternate
  // freely, but within one thread they must run 0, 1, 2 and so on.
  std::vector<int> next(kThreads, 0);
  for (const std::string& line : lines) {
    int t = -1;
    int i = -1;
    const std::string prefix = Tagged("FFC900", "[网络日志]", "");
    ASSERT_TRUE(line.starts_with(prefix)) << line;
    ASSERT_EQ(std::sscanf(line.c_str() + prefix.size(), "thread %d line %d", &t, &i), 2) << line;
    // sscanf ignores whatever follows the second number, so the whole line is rebuilt and compared
    // to catch text mixed in at the end.
    ASSERT_EQ(line, Tagged("FFC900", "[网络日志]",
                           "thread " + std::to_string(t) + " line " + std::to_string(i)));
    EXPECT_EQ(i, next[t]++) << "each thread's lines arrive in its order";
  }
}

}  // namespace
}  // namespace CorvidFramework::test
