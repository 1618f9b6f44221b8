#pragma once
// One list of the functions that return process-wide state to what a fresh process starts
// with, so that a test fixture makes one call instead of naming every module:
//
//   // in the module's own source, at namespace scope:
//   ALDER_REGISTER_RESET(alder::reset_order::kRecords, &GameConfig::ResetForTests);
//
//   // in the fixture:
//   alder::ResetStaticStateForTests();
//
// A registration runs when its library is loaded (the engine areas and the framework are
// shared libraries, whose static initialisers run at load whether or not the test names a
// symbol of the object file), so a module can only be left out if its library is not loaded,
// and then it holds no state. Not for use in the program: these resets assume nothing else
// runs, and are called from the main thread between tests.
#include <climits>

namespace alder {

// Lower keys run first. What holds engine objects lets go of them while the world still
// stands; the world goes after what was built on it; settings go last, so nothing torn down
// before them sees a default it did not start with. Registrations with one key run in the
// order of their names, so the order never depends on which library loaded first.
namespace reset_order {
inline constexpr int kHolders = 100;  // owners of scene objects and routines (the module center)
inline constexpr int kRecords = 200;  // process-wide records, caches and slots above the engine
inline constexpr int kContent = 300;  // loaded bundles and resources
inline constexpr int kWorld = 400;  // scene objects, routines, delayed calls, hooks, scene handlers
inline constexpr int kSettings = 500;  // application settings and facts, screen, device, clock
inline constexpr int kEverything = INT_MAX;
}  // namespace reset_order

// Runs every registered reset whose key is below `before`, lowest key first; the default runs
// them all. A narrower bound resets what sits above the engine and keeps the world and the
// settings (reset_order::kWorld: a restart of the framework inside one test).
void ResetStaticStateForTests(int before = reset_order::kEverything);

namespace detail {
bool RegisterReset(int order, const char* name, void (*reset)());
}  // namespace detail

}  // namespace alder

#define ALDER_DETAIL_RESET_CONCAT2(a, b) a##b
#define ALDER_DETAIL_RESET_CONCAT(a, b) ALDER_DETAIL_RESET_CONCAT2(a, b)
// At namespace scope in the module's source; the reset is a function or a capture-less lambda.
#define ALDER_REGISTER_RESET(order, ...)                                              \
  [[maybe_unused]] static const bool ALDER_DETAIL_RESET_CONCAT(alderResetRegistered_, \
                                                               __COUNTER__) =         \
      ::alder::detail::RegisterReset(order, #__VA_ARGS__, __VA_ARGS__)
