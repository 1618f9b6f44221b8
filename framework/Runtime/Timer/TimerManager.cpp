/*
 * Keeps timers in two lists: registration appends to addTimes, and the next OnUpdate moves those
 * into times before walking it. _places maps an id to its slot in either list, so every move or
 * drop of a timer has to update it. Removal and completion just set IsFinish; the slot is emptied
 * at the end of an update in which the flagged timer reaches a firing step. Pause and Restart turn
 * time spent out of focus into a reduced repeat count. The clocks are all derived from local UTC
 * time and two stored offsets.
 */
#include "framework/Runtime/Timer/TimerManager.hpp"

#include <utility>

#include "engine/core/base/datetime.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/reflection/reflect.hpp"
#include "engine/core/threads/main_thread.hpp"
#include "framework/Runtime/Event/MessageEvent.hpp"
#include "framework/Runtime/Event/MessageManager.hpp"
#include "framework/Runtime/Module/UpdateRefreshAttribute.hpp"

ALDER_TYPE(CorvidFramework::Core::TimerManager, void, "CorvidFramework.Core.TimerManager",
           traits(CorvidFramework::Core::UpdateRefreshAttribute),
           interfaces(CorvidFramework::Core::IModule));

namespace CorvidFramework::Core {

TimerManager::TimerManager() : _idSource(std::random_device{}()) {}

int TimerManager::AddTimer(OwnerHandle handle, float step, float delay, int field,
                           alder::Action<> onSecond, alder::Action<> onComplete) {
  return Register(std::move(handle), step, delay, field, std::move(onSecond), std::move(onComplete),
                  false);
}

int TimerManager::AddTimerFrame(OwnerHandle handle, float step, float delay, int field,
                                alder::Action<> onSecond, alder::Action<> onComplete) {
  return Register(std::move(handle), step, delay, field, std::move(onSecond), std::move(onComplete),
                  true);
}

int TimerManager::Register(OwnerHandle handle, float step, float delay, int field,
                           alder::Action<> onSecond, alder::Action<> onComplete,
                           bool isFrameTimer) {
  ALDER_ASSERT_MAIN_THREAD();
  const int id = NewTimerId();
  // Recorded before the append, so addTimes.size() is the index the new timer is about to take.
  _places.emplace(id, Place{addTimes.size(), true});
  addTimes.emplace_back(std::move(handle), id, step, delay, field, std::move(onSecond),
                        std::move(onComplete), isFrameTimer);
  return id;
}

int TimerManager::NewTimerId() {
  // Ids are random 32-bit values; one already taken, live or pending, would silently lose the
  // new timer, so draw again.
  for (;;) {
    const int id = _idSourceForTests ? _idSourceForTests() : static_cast<int>(_idSource());
    // An id stays in _places until its timer is dropped, so a removed timer that still waits for
    // its firing step blocks reuse of its id.
    if (!_places.contains(id)) return id;
  }
}

// The pointer is good only until either list grows or is closed up, so use it at once.
// Dereferencing the slot relies on DropFinishedTimers erasing the id before it empties the slot.
Timer* TimerManager::Find(int id) {
  const auto place = _places.find(id);
  if (place == _places.end()) return nullptr;
  const auto [index, pending] = place->second;
  return pending ? &addTimes[index] : &*times[index];
}

void TimerManager::RemoveTimer(int id) {
  ALDER_ASSERT_MAIN_THREAD();
  // Only a flag is set, which makes removal possible from inside a callback while OnUpdate walks
  // the list.
  if (Timer* timer = Find(id)) timer->IsFinish = true;
}

void TimerManager::OnTimerComplete(Timer& timer) {
  if (timer.OnComplete) timer.OnComplete();
  timer.IsFinish = true;
}

void TimerManager::JoinPendingTimers() {
  if (addTimes.empty()) return;
  for (Timer& timer : addTimes) {
    // The id is pointed at the slot the timer will occupy, so this has to come before the append
    // changes times.size().
    _places.find(timer.ID)->second = Place{times.size(), false};
    times.emplace_back(std::move(timer));
  }
  addTimes.clear();
}

void TimerManager::OnUpdate() {
  ALDER_ASSERT_MAIN_THREAD();
  JoinPendingTimers();
  // Pending timers have joined by now even when out of focus. One that joins after Pause has
  // StartTime 0, so Restart charges it nothing.
  if (!isFocus || times.size() == _emptySlots) return;
  // Room for every live timer to finish in this walk: growing it then would allocate.
  if (deleteTimes.capacity() < times.size()) deleteTimes.reserve(times.size());

  const float deltaTime = alder::Time::deltaTime();
  // A frame timer advances by frameTime, which is 1: with Step 2 it fires on every second update
  // once its delay is over.
  const auto frameStep = static_cast<float>(frameTime);
  // Callbacks may add timers (they wait in addTimes) or remove them (a flag): `times` does not
  // change while it is walked, so each timer is visited once and references stay valid.
  const std::size_t count = times.size();
  for (std::size_t slot = 0; slot < count; ++slot) {
    if (!times[slot]) continue;
    Timer& timer = *times[slot];
    if (!timer.Update(timer.IsFrameTimer ? frameStep : deltaTime)) continue;
    // Tested only at a firing step, so a finished or ownerless timer with a long Step keeps its
    // slot until that step comes.
    if (timer.IsFinish || !timer.Handle.IsAlive()) {
      deleteTimes.push_back(slot);
      continue;
    }
    // The count from before the decrement decides completion. Field 3 fires with field at 3, 2 and
    // 1, and the last of these completes; 0 is never decremented and completes after one firing; a
    // negative count matches neither test.
    const int field = timer.Field;
    if (field > 0) --timer.Field;
    if (timer.OnSecond) timer.OnSecond();
    if (field == 1 || field == 0) OnTimerComplete(timer);
  }
  DropFinishedTimers();
}

void TimerManager::DropFinishedTimers() {
  for (const std::size_t slot : deleteTimes) {
    // The id is read from the timer, so its entry must go before the slot is reset.
    _places.erase(times[slot]->ID);
    times[slot].reset();
  }
  _emptySlots += deleteTimes.size();
  deleteTimes.clear();
  // With 10 slots, 4 empty ones are left alone (8 < 10), while a fifth triggers closing up (10 is
  // not below 10).
  if (_emptySlots * 2 < times.size()) return;
  std::size_t kept = 0;
  for (std::optional<Timer>& slot : times) {
    if (!slot) continue;
    // Skips timers that are already in place, which avoids moving a slot onto itself. A moved
    // timer needs its new index in _places or Find would reach the wrong slot.
    if (&slot != &times[kept]) {
      _places.find(slot->ID)->second.index = kept;
      times[kept] = std::move(slot);
    }
    ++kept;
  }
  times.resize(kept);
  _emptySlots = 0;
}

std::int64_t TimerManager::GetLocalTime() const {
  return alder::DateTime::UtcNow().ToUnixTimeMilliseconds();
}

std::int64_t TimerManager::GetTime() const { return GetLocalTime() - initTime; }

void TimerManager::SetServerTime(std::int64_t val) {
  if (val == 0) return;
  serverTime = val;
  // Remembers the module time at which the server time was set. If 5000 is set at module time 200,
  // GetServerTime gives 5150 at module time 350.
  tempTime = GetLocalTime() - initTime;
}

std::int64_t TimerManager::GetServerTime() const {
  return serverTime + (GetLocalTime() - initTime - tempTime);
}

void TimerManager::AddListenerApplicationFocus() {
  MessageManager* bus = MessageManager::Instance();
  if (!bus) return;
  bus->AddEventListener(MessageEvent::ApplicationFocus,
                        MessageCallback(this, &TimerManager::OnApplicationFocus), this);
  bus->AddEventListener(MessageEvent::NotApplicationFocus,
                        MessageCallback(this, &TimerManager::OnNotApplicationFocus), this);
}

void TimerManager::OnNotApplicationFocus() {
  isFocus = false;
  Pause();
}

void TimerManager::OnApplicationFocus() {
  // Runs before updates resume, so the counts are already reduced when the timers next step.
  Restart();
  isFocus = true;
}

void TimerManager::Pause() {
  const std::int64_t now = GetLocalTime() - initTime;
  for (std::optional<Timer>& timer : times)
    if (timer) timer->StartTime = now;
}

void TimerManager::Restart() {
  const std::int64_t now = GetLocalTime() - initTime;
  for (std::optional<Timer>& slot : times) {
    if (!slot) continue;
    Timer& timer = *slot;
    if (timer.IsFinish || timer.StartTime == 0) continue;
    const std::int64_t away = now - timer.StartTime;
    timer.StartTime = 0;
    if (timer.Field < 0) continue;
    // One count is charged per whole second away, whatever Step is: Field 5 after 3500 ms leaves 5
    // - 3 = 2. A result of 0 still fires once more; below 0 the timer completes here.
    const std::int64_t left = timer.Field - away / 1000;
    if (left >= 0) {
      timer.Field = static_cast<int>(left);
    } else {
      // Gone longer than its firings last: it completes now, without the missed OnSecond calls.
      timer.Field = 0;
      OnTimerComplete(timer);
    }
  }
}

void TimerManager::OnInit(const std::any& /*createParam*/) {
  initTime = GetLocalTime();
  serverTime = 0;
  tempTime = 0;
}

void TimerManager::OnTermination() {
  if (MessageManager* bus = MessageManager::Instance()) {
    // Object, method and owner repeat what AddListenerApplicationFocus passed; change both places
    // together.
    bus->RemoveEventListener(MessageEvent::ApplicationFocus,
                             MessageCallback(this, &TimerManager::OnApplicationFocus), this);
    bus->RemoveEventListener(MessageEvent::NotApplicationFocus,
                             MessageCallback(this, &TimerManager::OnNotApplicationFocus), this);
  }
  Destroy();
}

}  // namespace CorvidFramework::Core
