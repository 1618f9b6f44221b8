// Cost of one tagged log line with the console off and nobody listening: what a module pays
// for LogCorvid::LogModule in a shipping build.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/log/debug.hpp"
#include "framework/Runtime/Log/LogCorvid.hpp"

namespace {

using CorvidFramework::Core::LogCorvid;

void BM_LogModuleText(benchmark::State& state) {
  alder::Debug::set_consoleOutput(false);
  for (auto _ : state) LogCorvid::LogModule("创建游戏模块: TimerManager");
}
BENCHMARK(BM_LogModuleText);

void BM_LogModuleFormatted(benchmark::State& state) {
  alder::Debug::set_consoleOutput(false);
  const LogCorvid::Args args{std::string("TimerManager"), 42};
  for (auto _ : state) LogCorvid::LogModule("创建游戏模块: {0} ({1})", args);
}
BENCHMARK(BM_LogModuleFormatted);

void BM_LogErrorPlainText(benchmark::State& state) {
  alder::Debug::set_consoleOutput(false);
  for (auto _ : state) LogCorvid::LogError("未找到游戏模块 {0}");
}
BENCHMARK(BM_LogErrorPlainText);

}  // namespace
