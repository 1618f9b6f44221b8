#pragma once
// Shared state behind the AsyncOperation handles and the queue that completes them.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/object/ref.hpp"

namespace alder::detail {

struct AsyncState {
  bool done = false;
  // Runs once, at completion, before the callbacks; fills the results.
  std::function<void(AsyncState&)> work;
  std::vector<std::function<void()>> callbacks;
  Ref<Object> asset;  // the bundle, for a create request
  std::vector<Ref<Object>> allAssets;
};

// Completes at the next Engine::Step (Events phase). Operations started while the queue runs
// complete one frame later.
std::shared_ptr<AsyncState> StartAsync(std::function<void(AsyncState&)> work);

}  // namespace alder::detail
