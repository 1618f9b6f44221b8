// The log file writer through the module center, a pinned wall clock, the engine's manual clock
// and real files in a fresh persistent data folder.
#include "framework/Runtime/Log/CorvidLogWriter.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app/application.hpp"
#include "engine/core/base/datetime.hpp"
#include "engine/core/base/exceptions.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/time.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "tests/support/framework/framework_fixture.hpp"

namespace corvid_log_writer_test {

namespace fs = std::filesystem;
using CorvidFramework::Core::CorvidLogWriter;
using CorvidFramework::Core::LogCorvid;
using CorvidFramework::Core::ModuleCenter;

// The three bytes that a new log file starts with; expected contents begin with them, and line
// parsing has to skip them.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The default time of 8:05:09 shows the stamp's format in the expected lines: the hour is not
// padded, minutes and seconds are.
std::int64_t UtcTicks(int year, int month, int day, int hour = 8, int minute = 5, int second = 9) {
  return alder::DateTime(year, month, day, hour, minute, second, alder::DateTimeKind::Utc).Ticks();
}

// Binary mode keeps every byte for exact comparison. A missing file reads as an empty string, so
// where it matters that the file exists, a test has to check more than the absence of a text.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Counts without overlap: "aa" occurs twice in "aaaa". The part must not be empty, or the search
// would never move on.
std::size_t Occurrences(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos;
       at = text.find(part, at + part.size()))
    ++count;
  return count;
}

class LogWriterTest : public CorvidFramework::test::CorvidTest {
 protected:
  void SetUp() override {
    CorvidTest::SetUp();
    // Local time is UTC here, so the pinned clock is also the local clock.
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the TZ value just set.
    tzset();
    std::string pattern = (fs::temp_directory_path() / "corvid-log-writer-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real folder name from here
    // on.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    // Has to precede StartWriter, because the log file is opened in this folder as soon as the
    // module is created.
    alder::Application::SetPersistentDataPath(folder.string());
    PinClock(UtcTicks(2026, 3, 7));
    BindHost();
  }
  void TearDown() override {
    CorvidTest::TearDown();
    alder::Application::SetPersistentDataPath("");
    alder::Application::set_isEditor(false);
    // With an error code a failed removal is ignored instead of throwing out of the tear-down.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  // The override reads nowTicks on every call, so the wall clock stands still until it is pinned
  // again, whatever Step does to the engine's clock. It refers to this fixture object.
  void PinClock(std::int64_t ticks) {
    nowTicks = ticks;
    alder::DateTime::SetClockOverride([this] { return nowTicks; });
  }

  // Two stages: creating the module makes the file, entering the game switches writing on. Tests
  // of the stage between them create the module themselves.
  CorvidLogWriter* StartWriter() {
    CorvidLogWriter* writer = ModuleCenter::CreateModule<CorvidLogWriter>();
    writer->OnEnterGame();
    return writer;
  }

  // One frame well past the writer's half second.
  void Pass() { Step(0.6f); }

  // Fits the day pinned in SetUp. Tests that start the writer on another day have to spell out
  // their own file name.
  fs::path Today() const { return folder / "log-2026-3-7.txt"; }
  std::string TodayText() const { return ReadFile(Today()); }

  // Counts whole-text matches in the captured engine log, not in the file; each comparison adds 0
  // or 1.
  std::size_t ErrorsLogged(const std::string& text) const {
    std::size_t count = 0;
    for (const std::string& logged : log.Texts(alder::LogType::Error)) count += logged == text;
    return count;
  }

  fs::path folder;
  std::int64_t nowTicks = 0;
};

TEST_F(LogWriterTest, NamesTheFileAfterTheStartUpDayAndWritesLinesWithTheTimeOfWriting) {
  // Pinned again before the writer starts, since the start-up day fixes the file name.
  PinClock(UtcTicks(2026, 3, 7, 23, 59, 59));
  StartWriter();
  // Logged at 23:59:59 but still waiting when the clock moves on, so the stamp 0:00:03 proves that
  // the time is taken when the line is written.
  alder::Debug::Log("hello");
  PinClock(UtcTicks(2026, 3, 8, 0, 0, 3));  // past midnight: still the start-up day's file
  Pass();
  EXPECT_EQ(TodayText(), std::string(kBom) + "[LOG]|2026/3/8 0:00:03|L|hello\n");
  EXPECT_FALSE(fs::exists(folder / "log-2026-3-8.txt"));
  // Month and day are not padded, and the retention tests depend on that form.
  EXPECT_EQ(CorvidLogWriter::LogFileName(2026, 12, 31), "log-2026-12-31.txt");
}

// The console renders or drops colour tags; the file keeps the line as the framework wrote it.
TEST_F(LogWriterTest, ColourTagsReachTheFileAsWrittenWhileTheConsoleDropsThem) {
  StartWriter();
  // Switched on after the start, so that the line logged on creating the module stays out of the
  // captured output.
  alder::Debug::set_consoleOutput(true);
  ::testing::internal::CaptureStderr();
  LogCorvid::LogModule("tagged");
  alder::Debug::Log("<color=green>green</color> and <color=nope>kept</color>");
  const std::string console = ::testing::internal::GetCapturedStderr();
  alder::Debug::set_consoleOutput(false);
  Pass();
  // Tags of a known colour are removed, those of the framework's own prefix too. "nope" is no
  // colour, so that pair stays as ordinary text.
  EXPECT_EQ(console,
            "[Log] 2026/3/7 8:05:09[模块日志]tagged\n[Log] green and <color=nope>kept</color>\n");
  EXPECT_EQ(
      TodayText(),
      std::string(kBom) +
          "[LOG]|2026/3/7 8:05:09|L|<color=#24A6FF>2026/3/7 8:05:09[模块日志]</color>tagged\n"
          "[LOG]|2026/3/7 8:05:09|L|<color=green>green</color> and <color=nope>kept</color>\n");
}

TEST_F(LogWriterTest, EveryLogTypeCarriesItsLetter) {
  CorvidLogWriter* writer = StartWriter();
  // Error, Assert and Exception share the letter E. The value 7 lies outside the types listed here
  // and must give an empty field, "||line", instead of losing the line.
  const struct {
    alder::LogType type;
    const char* letter;
  } cases[] = {{alder::LogType::Error, "E"},     {alder::LogType::Assert, "E"},
               {alder::LogType::Warning, "W"},   {alder::LogType::Log, "L"},
               {alder::LogType::Exception, "E"}, {static_cast<alder::LogType>(7), ""}};
  std::string expected(kBom);
  for (const auto& c : cases) {
    writer->LogToMainThread(c.type, "line");
    expected += std::string("[LOG]|2026/3/7 8:05:09|") + c.letter + "|line\n";
  }
  Pass();
  EXPECT_EQ(TodayText(), expected);
}

TEST_F(LogWriterTest, EngineErrorsCarryTheirStackTraceAndComeBeforeHandedOverLines) {
  StartWriter();
  log.Clear();  // the module center's line on creating the writer came before its subscription
  // Handed over before the engine lines are logged, yet expected after them in the file.
  LogCorvid::LogErrorToMainThread("handed {0}", {7});
  LogCorvid::LogToMainThread("plain {0}");  // no arguments: written as it is
  alder::Debug::LogError("broken");
  // The letter W exists for lines handed over directly; a warning logged through the engine is
  // left out of the file.
  alder::Debug::LogWarning("not copied");
  alder::Debug::Log("info");
  alder::Debug::LogException(alder::InvalidOperationException("thrown"));
  Pass();

  // Built from the captured log because stack traces cannot be written down in advance. The same
  // walk gives the order: engine lines as logged, then the handed-over ones.
  std::string expected(kBom);
  for (const alder::test::CapturedLog& entry : log.Messages()) {
    if (entry.type == alder::LogType::Warning) continue;
    const bool error = entry.type != alder::LogType::Log;
    expected +=
        "[LOG]|2026/3/7 8:05:09|" + std::string(error ? "E" : "L") + "|" + entry.text + "\n";
    if (error) {
      ASSERT_FALSE(entry.stackTrace.empty()) << entry.text;
      // The trace follows its line exactly as captured, with no prefix and no line break added.
      expected += entry.stackTrace;
    } else {
      EXPECT_TRUE(entry.stackTrace.empty());
    }
  }
  expected += "[LOG]|2026/3/7 8:05:09|E|handed 7\n";
  expected += "[LOG]|2026/3/7 8:05:09|L|plain {0}\n";
  EXPECT_EQ(TodayText(), expected);
}

TEST_F(LogWriterTest, WritesAtMostEveryHalfSecondOfRealTimeWhateverTheTimeScale) {
  // With the scale at 0 game time does not advance at all, so a writer timed by it would never
  // write.
  alder::Time::set_timeScale(0);
  StartWriter();
  alder::Debug::Log("a");
  const struct {
    float dt;
    const char* logAfter;  // logged after the frame
    // The total in the file after the frame, not the number added by it. A line logged after a
    // frame waits for a later pass: "c", logged at 0.75 s, appears at 1.50 s.
    std::size_t linesInFile;
  } frames[] = {
      {0.25f, nullptr, 0},  // 0.25 s
      {0.15f, "b", 0},      // 0.40 s
      {0.10f, nullptr, 0},  // 0.50 s: not yet more than half a second
      {0.25f, "c", 2},      // 0.75 s: a and b in one pass
      {0.25f, nullptr, 2},  // 1.00 s
      {0.25f, nullptr, 2},  // 1.25 s: exactly half a second after the pass
      {0.25f, nullptr, 3},  // 1.50 s
  };
  for (const auto& frame : frames) {
    // The line for this row is logged after the step, so this frame's pass cannot pick it up.
    Step(frame.dt);
    if (frame.logAfter) alder::Debug::Log(frame.logAfter);
    EXPECT_EQ(Occurrences(TodayText(), "[LOG]|"), frame.linesInFile)
        << "at " << alder::Time::realtimeSinceStartup();
  }
}

TEST_F(LogWriterTest, NothingIsWrittenWhileWritingIsOffAndEngineLinesWaitForIt) {
  // Created without OnEnterGame: the file exists with its byte order mark, engine lines are
  // already collected, but nothing is written.
  CorvidLogWriter* writer = ModuleCenter::CreateModule<CorvidLogWriter>();
  alder::Debug::Log("waited");
  Pass();
  Pass();
  EXPECT_EQ(TodayText(), kBom);

  // The line logged earlier is still in the queue and goes out with the next pass, so start-up
  // messages are not lost.
  writer->OnEnterGame();
  Pass();
  EXPECT_EQ(TodayText(), std::string(kBom) + "[LOG]|2026/3/7 8:05:09|L|waited\n");

  LogCorvid::LogToMainThread("dropped");
  // Quitting discards what is waiting, and the engine line logged afterwards is not collected
  // either. Entering again brings back neither, unlike the wait before the first entry.
  writer->OnQuitGame();
  alder::Debug::Log("after quitting");
  writer->OnEnterGame();
  Pass();
  EXPECT_EQ(TodayText(), std::string(kBom) + "[LOG]|2026/3/7 8:05:09|L|waited\n");
}

TEST_F(LogWriterTest, LinesFromEightThreadsAreAllWrittenOnceInTheirThreadsOrder) {
  StartWriter();
  constexpr int kThreads = 8;
  constexpr int kLines = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      // Each line carries its thread and a running number, which is all the check below needs to
      // find lost, repeated or reordered lines.
      for (int i = 0; i < kLines; ++i) LogCorvid::LogToMainThread("t{0}-{1}", {t, i});
    });
  // All threads end before the pass, so the 8 × 500 = 4000 lines are queued and a single pass must
  // write them all.
  for (auto& thread : threads) thread.join();
  Pass();

  // Without skipping the byte order mark the first line would not match the pattern.
  std::istringstream lines(TodayText().substr(kBom.size()));
  std::vector<int> next(kThreads, 0);
  std::string line;
  int count = 0;
  while (std::getline(lines, line)) {
    int t = -1, i = -1;
    // Both numbers must be found, so a line broken up by another thread's text fails here. The
    // range checks then guard the index into next.
    ASSERT_EQ(std::sscanf(line.c_str(), "[LOG]|2026/3/7 8:05:09|L|t%d-%d", &t, &i), 2) << line;
    ASSERT_GE(t, 0);
    ASSERT_LT(t, kThreads);
    // next holds the number due from each thread. A gap, a repeat or a swap within one thread
    // fails, while threads may mix freely.
    EXPECT_EQ(i, next[t]++) << line;
    ++count;
  }
  EXPECT_EQ(count, kThreads * kLines);
}

TEST_F(LogWriterTest, ChineseTextRoundTripsAsUtf8) {
  StartWriter();
  alder::Debug::Log("模块日志：你好，世界");
  LogCorvid::LogToMainThread("线程 {0}", {std::string("数据")});
  Pass();
  // The expected bytes are spelled out, so the check does not depend on how the literals above are
  // encoded.
  EXPECT_EQ(
      TodayText(),
      std::string(kBom) +
          "[LOG]|2026/3/7 8:05:09|L|\xE6\xA8\xA1\xE5\x9D\x97\xE6\x97\xA5\xE5\xBF\x97\xEF\xBC\x9A"
          "\xE4\xBD\xA0\xE5\xA5\xBD\xEF\xBC\x8C\xE4\xB8\x96\xE7\x95\x8C\n"
          "[LOG]|2026/3/7 8:05:09|L|\xE7\xBA\xBF\xE7\xA8\x8B \xE6\x95\xB0\xE6\x8D\xAE\n");
}

TEST_F(LogWriterTest, InsideTheEditorNoFileIsMadeAndNothingWritten) {
  // Set before the writer starts, because creating the module would otherwise already make the
  // file. TearDown resets it for later tests.
  alder::Application::set_isEditor(true);
  StartWriter();
  alder::Debug::LogError("in the editor");
  Pass();
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(LogWriterTest, HandOffsWithoutAWriterSayItIsMissing) {
  LogCorvid::LogToMainThread("lost");
  // A hand-off without a writer does not throw: the text is lost and one error naming the module
  // is logged.
  EXPECT_EQ(ErrorsLogged("模块 CorvidFramework.Core.CorvidLogWriter 未创建。"), 1u);
}

TEST_F(LogWriterTest, AppendsToAnExistingFileOfTheDayWithoutANewByteOrderMark) {
  // The temporary stream is closed at the end of the statement, so the content is on disk before
  // the writer opens the file.
  std::ofstream(Today(), std::ios::binary) << kBom << "earlier run\n";
  StartWriter();
  alder::Debug::Log("this run");
  Pass();
  EXPECT_EQ(TodayText(), std::string(kBom) + "earlier run\n[LOG]|2026/3/7 8:05:09|L|this run\n");
}

// ---- retention ---------------------------------------------------------------------------

// Today is 2026-1-10. The names' text order (10 before 9, 12 before 2) disagrees with their date
// order, and the files are made in several orders, so the listing order of the folder is wrong
// for at least one of them.
const char* const kDatedFiles[] = {"log-2025-9-30.txt",  "log-2025-10-1.txt",  "log-2025-12-9.txt",
                                   "log-2025-12-10.txt", "log-2025-12-31.txt", "log-2026-1-1.txt",
                                   "log-2026-1-2.txt",   "log-2026-1-9.txt",   "log-2026-1-10.txt"};

enum class CreationOrder { OldestFirst, NewestFirst, ByName };

// GoogleTest finds this through the enum's namespace and uses it to show a parameter by name when
// a test fails.
void PrintTo(CreationOrder order, std::ostream* os) {
  *os << (order == CreationOrder::OldestFirst   ? "OldestFirst"
          : order == CreationOrder::NewestFirst ? "NewestFirst"
                                                : "ByName");
}

class RetentionTest : public LogWriterTest, public ::testing::WithParamInterface<CreationOrder> {};

TEST_P(RetentionTest, DeletesTheOldestByTheDateInTheirNamesAndKeepsToday) {
  std::vector<std::string> names(std::begin(kDatedFiles), std::end(kDatedFiles));
  // The table lists the files oldest first, which serves as the first order unchanged.
  if (GetParam() == CreationOrder::NewestFirst) std::reverse(names.begin(), names.end());
  // In text order "log-2025-10-1.txt" comes before "log-2025-9-30.txt", so creation order and date
  // order disagree here.
  if (GetParam() == CreationOrder::ByName) std::sort(names.begin(), names.end());
  for (const std::string& name : names) std::ofstream(folder / name) << name << "\n";
  // Starts like a log file but holds no date, so it must be neither deleted nor counted towards
  // the limit.
  std::ofstream(folder / "log-notes.txt") << "not a day's log\n";

  PinClock(UtcTicks(2026, 1, 10));
  StartWriter();

  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder))
    left.insert(entry.path().filename().string());
  // Of nine dated files the two oldest go, 2025-9-30 and 2025-10-1, which leaves seven with
  // today's among them. Sorting by name would have kept the wrong ones.
  EXPECT_EQ(left,
            (std::set<std::string>{"log-2025-12-9.txt", "log-2025-12-10.txt", "log-2025-12-31.txt",
                                   "log-2026-1-1.txt", "log-2026-1-2.txt", "log-2026-1-9.txt",
                                   "log-2026-1-10.txt", "log-notes.txt"}));
  // Today's file existed already, so opening it adds nothing, not even a byte order mark.
  EXPECT_EQ(ReadFile(folder / "log-2026-1-10.txt"), "log-2026-1-10.txt\n");
}

INSTANTIATE_TEST_SUITE_P(Orders, RetentionTest,
                         ::testing::Values(CreationOrder::OldestFirst, CreationOrder::NewestFirst,
                                           CreationOrder::ByName));

TEST_F(LogWriterTest, WithoutTodaysFileTheNewFileIsTheEighth) {
  // The last name is left out, so eight old files are made. Pruning to seven removes 2025-9-30,
  // and the file made for today brings the folder to eight.
  for (std::size_t i = 0; i + 1 < std::size(kDatedFiles); ++i)
    std::ofstream(folder / kDatedFiles[i]) << "old\n";
  StartWriter();  // today is 2026-3-7: all nine named files are older
  std::set<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder))
    left.insert(entry.path().filename().string());
  EXPECT_EQ(left.size(), 8u);
  EXPECT_TRUE(left.count("log-2026-3-7.txt"));
  EXPECT_FALSE(left.count("log-2025-9-30.txt"));
}

// ---- file failures -----------------------------------------------------------------------

TEST_F(LogWriterTest, AFileThatCannotBeOpenedIsLoggedOnceAndTheWriterRunsOn) {
  // A regular file used as the data folder makes opening fail with "Not a directory", whatever
  // rights the test runs with.
  const fs::path notAFolder = folder / "persistent";
  std::ofstream(notAFolder) << "a file where the folder should be\n";
  alder::Application::SetPersistentDataPath(notAFolder.string());

  CorvidLogWriter* writer = StartWriter();
  // A failed open must not fail the module: it is created, stays registered and goes on taking
  // lines.
  ASSERT_NE(writer, nullptr);
  EXPECT_TRUE(ModuleCenter::Contains<CorvidLogWriter>());
  // Three rounds with both kinds of line, since a writer that tried to open again on each pass
  // would log the failure more than once.
  for (int i = 0; i < 3; ++i) {
    alder::Debug::LogError("kept running");
    LogCorvid::LogToMainThread("handed over");
    Pass();
  }
  EXPECT_EQ(ErrorsLogged("日志文件打开失败：" + (notAFolder / "log-2026-3-7.txt").string() +
                         "，Not a directory"),
            1u);
  // The file in the way must be neither replaced nor written to.
  EXPECT_EQ(ReadFile(notAFolder), "a file where the folder should be\n");
}

TEST_F(LogWriterTest, AFailedWriteIsLoggedOnceAndNeverRepeatedOrLeftHalfWritten) {
  StartWriter();
  alder::Debug::Log("first");
  Pass();
  const std::uintmax_t sizeBefore = fs::file_size(Today());

  // The file may grow by ten bytes only: the next batch fails part way through.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the size limit raises SIGXFSZ, which ends the process by default. Ignored, the
  // write simply fails with "File too large".
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = saved;
  // Only the soft limit is lowered, so the process may raise it again afterwards.
  tight.rlim_cur = sizeBefore + 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  alder::Debug::Log("a line too long for the room that is left");
  Pass();
  // The limit holds for the whole process, so it is lifted before any check that could leave the
  // test early.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, previousHandler);

  const std::string failure = "日志文件写入失败：" + Today().string() + "，File too large";
  EXPECT_EQ(ErrorsLogged(failure), 1u);
  // Back at the old size, so the bytes that did fit are cut off again and no partial line stays in
  // the file.
  EXPECT_EQ(fs::file_size(Today()), sizeBefore);

  alder::Debug::Log("after");
  Pass();
  // A second pass gives a retry of the failed batch the chance to show; the counts below rule it
  // out.
  Pass();
  const std::string text = TodayText();
  EXPECT_EQ(Occurrences(text, "|L|first\n"), 1u);
  EXPECT_EQ(Occurrences(text, "|L|after\n"), 1u);
  EXPECT_EQ(Occurrences(text, "|E|" + failure + "\n"), 1u);  // the report itself reached the file
  // The failed batch is dropped for good, even though there is room again.
  EXPECT_EQ(Occurrences(text, "too long"), 0u);
  EXPECT_EQ(ErrorsLogged(failure), 1u);
}

TEST_F(LogWriterTest, AFileThatRefusesEveryWriteIsReportedOnce) {
  // Opening /dev/full succeeds and every write to it fails with "No space left on device", so the
  // failure comes back on each pass instead of passing once.
  fs::create_symlink("/dev/full", Today());
  StartWriter();
  // The report is itself an engine error that the writer would want to write. Were it repeated for
  // each failure, every pass would create the next one.
  for (int i = 0; i < 3; ++i) {
    alder::Debug::Log("into a full device");
    Pass();
  }
  EXPECT_EQ(ErrorsLogged("日志文件写入失败：" + Today().string() + "，No space left on device"),
            1u);
}

}  // namespace corvid_log_writer_test
