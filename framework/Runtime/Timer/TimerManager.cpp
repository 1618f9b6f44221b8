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
  addTimes.emplace(id, Timer(std::move(handle), id, step, delay, field, std::move(onSecond),
                             std::move(onComplete), isFrameTimer));
  return id;
}

int TimerManager::NewTimerId() {
  // Ids are random 32-bit values; one already taken, live or pending, would silently lose the
  // new timer, so draw again.
  for (;;) {
    const int id = _idSourceForTests ? _idSourceForTests() : static_cast<int>(_idSource());
    if (!times.contains(id) && !addTimes.contains(id)) return id;
  }
}

void TimerManager::RemoveTimer(int id) {
  ALDER_ASSERT_MAIN_THREAD();
  if (auto live = times.find(id); live != times.end()) live->second.IsFinish = true;
  if (auto pending = addTimes.find(id); pending != addTimes.end()) pending->second.IsFinish = true;
}

void TimerManager::OnTimerComplete(int id) {
  if (auto live = times.find(id); live != times.end()) {
    if (live->second.OnComplete) live->second.OnComplete();
    live->second.IsFinish = true;
  }
  if (auto pending = addTimes.find(id); pending != addTimes.end()) pending->second.IsFinish = true;
}

void TimerManager::OnUpdate() {
  ALDER_ASSERT_MAIN_THREAD();
  // Moves the nodes themselves: joining the live map allocates nothing.
  times.merge(addTimes);
  addTimes.clear();
  if (!isFocus || times.empty()) return;
  // Room for every live timer to finish in this walk: growing it then would allocate.
  if (deleteTimes.capacity() < times.size()) deleteTimes.reserve(times.size());

  const float deltaTime = alder::Time::deltaTime();
  const auto frameStep = static_cast<float>(frameTime);
  // Callbacks may add timers (they wait in addTimes) or remove them (a flag): the live map does
  // not change while it is walked.
  for (auto& [id, timer] : times) {
    if (!timer.Update(timer.IsFrameTimer ? frameStep : deltaTime)) continue;
    if (timer.IsFinish || !timer.Handle.IsAlive()) {
      deleteTimes.push_back(id);
      continue;
    }
    const int field = timer.Field;
    if (field > 0) --timer.Field;
    if (timer.OnSecond) timer.OnSecond();
    if (field == 1 || field == 0) OnTimerComplete(id);
  }
  for (int id : deleteTimes) times.erase(id);
  deleteTimes.clear();
}

std::int64_t TimerManager::GetLocalTime() const {
  return alder::DateTime::UtcNow().ToUnixTimeMilliseconds();
}

std::int64_t TimerManager::GetTime() const { return GetLocalTime() - initTime; }

void TimerManager::SetServerTime(std::int64_t val) {
  if (val == 0) return;
  serverTime = val;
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
  Restart();
  isFocus = true;
}

void TimerManager::Pause() {
  const std::int64_t now = GetLocalTime() - initTime;
  for (auto& [id, timer] : times) timer.StartTime = now;
}

void TimerManager::Restart() {
  const std::int64_t now = GetLocalTime() - initTime;
  for (auto& [id, timer] : times) {
    if (timer.IsFinish || timer.StartTime == 0) continue;
    const std::int64_t away = now - timer.StartTime;
    timer.StartTime = 0;
    if (timer.Field < 0) continue;
    const std::int64_t left = timer.Field - away / 1000;
    if (left >= 0) {
      timer.Field = static_cast<int>(left);
    } else {
      // Gone longer than its firings last: it completes now, without the missed OnSecond calls.
      timer.Field = 0;
      OnTimerComplete(id);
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
    bus->RemoveEventListener(MessageEvent::ApplicationFocus,
                             MessageCallback(this, &TimerManager::OnApplicationFocus), this);
    bus->RemoveEventListener(MessageEvent::NotApplicationFocus,
                             MessageCallback(this, &TimerManager::OnNotApplicationFocus), this);
  }
  Destroy();
}

}  // namespace CorvidFramework::Core
