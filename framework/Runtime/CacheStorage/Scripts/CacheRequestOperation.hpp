#pragma once
// What a cache request hands back: a routine can `co_yield` it until the answer is handled,
// and Cancel() stops its callback from being called (the request itself goes on).
#include <memory>

#include "engine/core/routine/yield.hpp"
#include "framework/Runtime/CacheStorage/Scripts/CacheTypes.hpp"

namespace CorvidFramework::Core {

class CacheRequestOperation : public alder::CustomYieldInstruction {
 public:
  // Records an access to `info` (and marks the cache dirty) when there is one.
  CacheRequestOperation(std::shared_ptr<CacheInfo> info, bool waiting,
                        CacheResultCallback callback);
  bool keepWaiting() const override;
  void Cancel();
  const std::shared_ptr<CacheInfo>& info() const { return _info; }
  bool waiting() const { return _waiting; }

 private:
  std::shared_ptr<CacheInfo> _info;
  CacheResultCallback _callback;
  bool _waiting = false;
};

using CacheOperation = std::shared_ptr<CacheRequestOperation>;

}  // namespace CorvidFramework::Core
