#pragma once
// The timer module: repeating timers stepped in seconds of scaled game time or in frames, each
// owned by an object and dropped without firing once its owner is gone; and the module's
// clocks (local UTC time, time since start, a server time advanced by local time).
//
//   auto* timers = ModuleCenter::CreateModule<TimerManager>();
//   int id = timers->AddTimer(this, 1.0f, 0.0f, 10, alder::Action<>(this, &Hud::Tick));
//   timers->RemoveTimer(id);
//
// A new timer starts at the next module update. Field (repeat count): 0 or 1 fire once, N > 1
// fire N times, negative without end; OnComplete follows the last OnSecond. With focus tracking
// on, timers stand still out of focus and counted timers are charged the whole seconds spent
// away. The wall clock is alder::DateTime's (pinned in tests with SetClockOverride).
// Main thread only.
#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/base/delegate.hpp"
#include "framework/Runtime/Event/OwnerHandle.hpp"
#include "framework/Runtime/Module/IModule.hpp"
#include "framework/Runtime/Module/ModuleSingleton.hpp"
#include "framework/Runtime/Timer/Timer.hpp"

namespace CorvidFramework::Core {

class TimerManager final : public ModuleSingleton<TimerManager>, public IModule {
 public:
  TimerManager();

  int AddTimer(OwnerHandle handle, float step = 1, float delay = 0, int field = 0,
               alder::Action<> onSecond = nullptr, alder::Action<> onComplete = nullptr);
  int AddTimerFrame(OwnerHandle handle, float step = 1, float delay = 0, int field = 0,
                    alder::Action<> onSecond = nullptr, alder::Action<> onComplete = nullptr);
  // The timer is dropped at its next firing step, without any callback. Unknown ids are ignored.
  void RemoveTimer(int id);

  // Unix milliseconds, UTC.
  std::int64_t GetLocalTime() const;
  // Milliseconds since the module was initialised.
  std::int64_t GetTime() const;
  // 0 is ignored.
  void SetServerTime(std::int64_t val);
  std::int64_t GetServerTime() const;

  // Switches focus tracking on: registers for the bus's focus messages with this module as owner.
  void AddListenerApplicationFocus();
  // Focus lost: every live timer remembers when.
  void Pause();
  // Focus back: counted timers are charged the whole seconds spent away.
  void Restart();

  // Test support: where new ids are drawn from (random 32-bit values while empty).
  void SetIdSourceForTests(std::function<int()> source) { _idSourceForTests = std::move(source); }

  void OnInit(const std::any& createParam) override;
  void OnUpdate() override;
  void OnLateUpdate() override {}
  void OnFixedUpdate() override {}
  void OnTermination() override;

 private:
  int Register(OwnerHandle handle, float step, float delay, int field, alder::Action<> onSecond,
               alder::Action<> onComplete, bool isFrameTimer);
  int NewTimerId();
  Timer* Find(int id);
  void OnTimerComplete(Timer& timer);
  void JoinPendingTimers();
  void DropFinishedTimers();
  void OnApplicationFocus();
  void OnNotApplicationFocus();

  // The live timers in registration order, which is the order they fire in. A dropped timer
  // leaves an empty slot the walk skips; the slots are closed up once they are as many as the
  // live timers, so a drop costs O(1) amortised and the order never changes.
  std::vector<std::optional<Timer>> times;
  // Registered since the last update, in order: they join the end of `times`.
  std::vector<Timer> addTimes;
  // Slots of `times` to empty at the end of the update. Each live timer is visited once per
  // update, so a list serves as the set; it keeps room for all of them.
  std::vector<std::size_t> deleteTimes;
  // Where each registered id lives: its slot in `times`, or its place in `addTimes`.
  struct Place {
    std::size_t index;
    bool pending;
  };
  std::unordered_map<int, Place> _places;
  std::size_t _emptySlots = 0;
  std::int64_t initTime = 0;
  std::int64_t serverTime = 0;
  std::int64_t tempTime = 0;
  bool isFocus = true;
  int frameTime = 1;

  std::mt19937 _idSource;
  std::function<int()> _idSourceForTests;
};

}  // namespace CorvidFramework::Core
