#pragma once
// Delayed and repeating calls of a behaviour's own method by name.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object/ref.hpp"

namespace alder {

class ActorBehaviour;
struct FrameClock;

class InvokeScheduler {
 public:
  explicit InvokeScheduler(const FrameClock& clock) : _clock(clock) { _entries.reserve(64); }

  void Schedule(ActorBehaviour& owner, std::string_view method, float delay, float repeatRate);
  void Cancel(const ActorBehaviour& owner, std::string_view method);
  void CancelAll(const ActorBehaviour* owner);  // nullptr: every owner
  bool IsInvoking(const ActorBehaviour& owner, std::string_view method) const;
  bool IsInvoking(const ActorBehaviour& owner) const;
  // Calls what is due (game time); the frame loop runs it after Update.
  void Step();

 private:
  struct Entry {
    // A handle: a call may destroy its own behaviour, and a behaviour may be freed with calls
    // pending; such calls are dropped. Kept until the entry is compacted away, so the anchor
    // it names (the key of `_byOwner`) cannot be reused for another behaviour meanwhile.
    Ref<ActorBehaviour> owner;
    std::string method;
    double due;
    float repeatRate;  // <= 0: once
    std::int64_t frame;
    bool cancelled;
  };
  const FrameClock& _clock;
  void Drop(Entry& e);
  // The positions of an owner's entries, or null when it has none.
  const std::vector<std::size_t>* EntriesOf(const ActorBehaviour& owner) const;
  // Removes the cancelled entries once they make up half the list (never during Step, which
  // walks by position), so cancelling one owner's calls costs O(its calls) amortised.
  void CompactIfSparse();
  void Compact();

  // Firing order: the order of scheduling.
  std::vector<Entry> _entries;
  // Per owner's anchor, the positions of its entries in `_entries`, cancelled ones included
  // until the next compaction.
  std::unordered_map<const detail::Anchor*, std::vector<std::size_t>> _byOwner;
  std::size_t _cancelled = 0;
  int _stepping = 0;
};

}  // namespace alder
