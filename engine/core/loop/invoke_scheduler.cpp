#include "engine/core/loop/invoke_scheduler.hpp"

#include <algorithm>

#include "engine/core/log/debug.hpp"
#include "engine/core/loop/guard.hpp"
#include "engine/core/loop/time.hpp"
#include "engine/core/reflection/invoke.hpp"
#include "engine/core/reflection/type_registry.hpp"
#include "engine/core/scene/actor_behaviour.hpp"

namespace alder {

void InvokeScheduler::Schedule(ActorBehaviour& owner, std::string_view method, float delay,
                               float repeatRate) {
  _entries.push_back({Ref<ActorBehaviour>(owner), std::string(method),
                      _clock.time + std::max(0.0f, delay), repeatRate, _clock.frameCount, false});
  ++owner._pendingInvokes;
}

void InvokeScheduler::Cancel(const ActorBehaviour& owner, std::string_view method) {
  for (auto& e : _entries)
    if (!e.cancelled && e.owner == &owner && e.method == method) Drop(e);
}

void InvokeScheduler::Drop(Entry& e) {
  e.cancelled = true;
  // A behaviour that is gone has no count left to keep.
  if (ActorBehaviour* owner = e.owner.get()) --owner->_pendingInvokes;
  e.owner.reset();
}

void InvokeScheduler::CancelAll(const ActorBehaviour* owner) {
  if (owner && owner->_pendingInvokes == 0) return;
  for (auto& e : _entries)
    if (!e.cancelled && (!owner || e.owner == owner)) Drop(e);
  if (_stepping == 0) std::erase_if(_entries, [](const Entry& e) { return e.cancelled; });
}

bool InvokeScheduler::IsInvoking(const ActorBehaviour& owner, std::string_view method) const {
  return std::any_of(_entries.begin(), _entries.end(), [&](const Entry& e) {
    return !e.cancelled && e.owner == &owner && e.method == method;
  });
}

bool InvokeScheduler::IsInvoking(const ActorBehaviour& owner) const {
  return owner._pendingInvokes > 0;
}

void InvokeScheduler::Step() {
  ++_stepping;
  // Calls scheduled by a call wait for a later frame; the count is taken before the walk.
  const std::size_t count = _entries.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (_entries[i].cancelled) continue;
    ActorBehaviour* owner = _entries[i].owner.get();
    if (!owner) {
      Drop(_entries[i]);  // its behaviour is gone
      continue;
    }
    if (_entries[i].frame >= _clock.frameCount || _entries[i].due > _clock.time) continue;
    // The method name is copied: the call may schedule more calls and move the entries.
    std::string method = _entries[i].method;
    if (_entries[i].repeatRate > 0) {
      _entries[i].due += _entries[i].repeatRate;
    } else {
      Drop(_entries[i]);
    }
    if (!CallByName(*owner, method, {})) {
      Debug::LogError("Trying to Invoke method: " + owner->GetType().Name() + "." + method +
                      " couldn't be called.");
    }
  }
  if (--_stepping == 0) std::erase_if(_entries, [](const Entry& e) { return e.cancelled; });
}

}  // namespace alder
