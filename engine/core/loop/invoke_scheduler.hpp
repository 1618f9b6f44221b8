#pragma once
// Delayed and repeating calls of a behaviour's own method by name.
#include <cstdint>
#include <string>
#include <string_view>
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
    // pending; such calls are dropped.
    Ref<ActorBehaviour> owner;
    std::string method;
    double due;
    float repeatRate;  // <= 0: once
    std::int64_t frame;
    bool cancelled;
  };
  const FrameClock& _clock;
  void Drop(Entry& e);

  std::vector<Entry> _entries;
  int _stepping = 0;
};

}  // namespace alder
