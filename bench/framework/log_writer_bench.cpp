// Log file writer throughput: lines handed to the writer and written to today's file, one
// write pass per iteration; and the cost of a frame on which no pass is due.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/app/application.hpp"
#include "engine/core/base/datetime.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"
#include "framework/Runtime/Log/CorvidLogWriter.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"
#include "framework/Runtime/Module/ModuleCenter.hpp"

namespace {

namespace fs = std::filesystem;
using CorvidFramework::Core::CorvidLogWriter;
using CorvidFramework::Core::LogCorvid;
using CorvidFramework::Core::ModuleCenter;

constexpr int kLinesPerPass = 1000;

// A writer in a fresh folder with writing on; removes the folder when done.
class WriterFixture {
 public:
  WriterFixture() {
    alder::Debug::set_consoleOutput(false);
    alder::Engine::Instance().Reset();
    ModuleCenter::ResetForTests();
    std::string pattern = (fs::temp_directory_path() / "corvid-log-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) _folder = pattern;
    alder::Application::SetPersistentDataPath(_folder.string());
    const auto today = alder::DateTime::Now();
    _file = _folder / CorvidLogWriter::LogFileName(today.Year(), today.Month(), today.Day());
    writer = ModuleCenter::CreateModule<CorvidLogWriter>();
    writer->OnEnterGame();
  }
  ~WriterFixture() {
    ModuleCenter::ResetForTests();
    alder::Engine::Instance().Reset();
    alder::Application::SetPersistentDataPath("");
    std::error_code ec;
    fs::remove_all(_folder, ec);
  }

  // Past the half second, then the module center's tick runs the pass.
  static void Pass() {
    alder::Engine::Instance().Step(0.6f);
    ModuleCenter::Update();
  }
  std::uintmax_t FileSize() const {
    std::error_code ec;
    return fs::file_size(_file, ec);
  }
  // Keeps the file small between timed passes.
  void EmptyFile() const {
    std::error_code ec;
    fs::resize_file(_file, 0, ec);
  }

  CorvidLogWriter* writer = nullptr;

 private:
  fs::path _folder;
  fs::path _file;
};

void BM_LogWriterHandedOverLines(benchmark::State& state) {
  WriterFixture fixture;
  const std::string text = "a handed-over line of ordinary length, about sixty bytes";
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    for (int i = 0; i < kLinesPerPass; ++i) LogCorvid::LogToMainThread(text);
    WriterFixture::Pass();
    state.PauseTiming();
    bytes += fixture.FileSize();
    fixture.EmptyFile();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLinesPerPass);
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_LogWriterHandedOverLines)->Unit(benchmark::kMicrosecond);

void BM_LogWriterEngineInfoLines(benchmark::State& state) {
  WriterFixture fixture;
  const std::string text = "an engine info line of ordinary length, about sixty bytes";
  for (auto _ : state) {
    for (int i = 0; i < kLinesPerPass; ++i) alder::Debug::Log(text);
    WriterFixture::Pass();
    state.PauseTiming();
    fixture.EmptyFile();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLinesPerPass);
}
BENCHMARK(BM_LogWriterEngineInfoLines)->Unit(benchmark::kMicrosecond);

void BM_LogWriterFrameWithoutPass(benchmark::State& state) {
  WriterFixture fixture;
  WriterFixture::Pass();
  for (auto _ : state) fixture.writer->OnUpdate();
}
BENCHMARK(BM_LogWriterFrameWithoutPass);

}  // namespace
