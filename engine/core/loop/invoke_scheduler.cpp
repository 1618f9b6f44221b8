/*
 * Keeps delayed calls in one list in scheduling order, with an index from each owner's anchor to
 * the positions of its entries. Schedule appends, cancelling only marks entries through Drop, and
 * Step fires what is due. Since the index stores positions, entries move only in Compact, which
 * rebuilds it.
 */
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
  Ref<ActorBehaviour> handle(owner);
  // Must come before the push: the current size is the position the new entry will get, and the
  // handle is moved away on the next line.
  _byOwner[handle.anchor()].push_back(_entries.size());
  // The frame number holds the call back until a later frame: scheduled in frame 10 with no delay,
  // it fires in frame 11 at the earliest. A negative delay counts as zero.
  _entries.push_back({std::move(handle), std::string(method), _clock.time + std::max(0.0f, delay),
                      repeatRate, _clock.frameCount, false});
  ++owner._pendingInvokes;
}

const std::vector<std::size_t>* InvokeScheduler::EntriesOf(const ActorBehaviour& owner) const {
  // The count covers live entries only, so an owner without any skips the hash lookup.
  if (owner._pendingInvokes == 0) return nullptr;
  const auto found = _byOwner.find(detail::AnchorOf(&owner));
  return found == _byOwner.end() ? nullptr : &found->second;
}

void InvokeScheduler::Cancel(const ActorBehaviour& owner, std::string_view method) {
  if (const std::vector<std::size_t>* positions = EntriesOf(owner)) {
    for (const std::size_t i : *positions)
      if (!_entries[i].cancelled && _entries[i].method == method) Drop(_entries[i]);
  }
  CompactIfSparse();
}

// Call this only for an entry not yet cancelled; a second call would lower both counts' accuracy
// by counting it twice.
void InvokeScheduler::Drop(Entry& e) {
  e.cancelled = true;
  ++_cancelled;
  // A behaviour that is gone has no count left to keep.
  if (ActorBehaviour* owner = e.owner.get()) --owner->_pendingInvokes;
}

void InvokeScheduler::CancelAll(const ActorBehaviour* owner) {
  if (!owner) {
    for (Entry& e : _entries)
      if (!e.cancelled) Drop(e);
  } else if (const std::vector<std::size_t>* positions = EntriesOf(*owner)) {
    for (const std::size_t i : *positions)
      if (!_entries[i].cancelled) Drop(_entries[i]);
  }
  CompactIfSparse();
}

bool InvokeScheduler::IsInvoking(const ActorBehaviour& owner, std::string_view method) const {
  const std::vector<std::size_t>* positions = EntriesOf(owner);
  return positions && std::any_of(positions->begin(), positions->end(), [&](std::size_t i) {
           return !_entries[i].cancelled && _entries[i].method == method;
         });
}

bool InvokeScheduler::IsInvoking(const ActorBehaviour& owner) const {
  return owner._pendingInvokes > 0;
}

void InvokeScheduler::Step() {
  // Holds off compaction while positions are in use, even when a called method cancels entries.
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
      // Counted from the previous due time, not from now, so the rhythm does not drift. An entry
      // fires at most once per Step: due at 1.0 with a rate of 0.1 and the clock at 1.35, it fires
      // now and catches up over the following frames.
      _entries[i].due += _entries[i].repeatRate;
    } else {
      // Dropped before the call, so the method no longer sees itself as pending and can schedule
      // itself again.
      Drop(_entries[i]);
    }
    if (!CallByName(*owner, method, {})) {
      Debug::LogError("Trying to Invoke method: " + owner->GetType().Name() + "." + method +
                      " couldn't be called.");
    }
  }
  --_stepping;
  CompactIfSparse();
}

void InvokeScheduler::CompactIfSparse() {
  // With 10 entries, the fifth cancellation triggers it. The test for zero keeps an empty list
  // from compacting each time.
  if (_stepping == 0 && _cancelled > 0 && _cancelled * 2 >= _entries.size()) Compact();
}

void InvokeScheduler::Compact() {
  std::erase_if(_entries, [](const Entry& e) { return e.cancelled; });
  _cancelled = 0;
  // The lists keep their capacity and the owners still calling keep their key: a steady
  // stream of calls allocates nothing here.
  for (auto& [anchor, positions] : _byOwner) positions.clear();
  for (std::size_t i = 0; i < _entries.size(); ++i)
    _byOwner[_entries[i].owner.anchor()].push_back(i);
  std::erase_if(_byOwner, [](const auto& item) { return item.second.empty(); });
}

}  // namespace alder
