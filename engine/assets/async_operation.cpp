/*
 * Queues asset work and completes it from a hook in the engine's frame. StartAsync adds a state to
 * `pending`; Run moves the batch to `running`, and Complete does the work, sets `done` and calls
 * the callbacks. Handles share that state and give out results only once `done` is set. Nothing
 * here locks, so starting, running and reading belong on one thread.
 */
#include "engine/assets/async_operation.hpp"

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/async_state.hpp"
#include "engine/core/log/debug.hpp"
#include "engine/core/loop/engine.hpp"

namespace alder {

namespace detail {
namespace {

struct AsyncQueue {
  // Shared ownership lets an operation finish even if its caller drops the handle.
  std::vector<std::shared_ptr<AsyncState>> pending;
  std::vector<std::shared_ptr<AsyncState>> running;
  bool hooked = false;

  AsyncQueue() {
    pending.reserve(16);
    running.reserve(16);
  }

  void Run() {
    if (pending.empty()) return;
    // Work and callbacks may call StartAsync, which appends to `pending`; swapping first keeps the
    // loop below valid and leaves new operations for the next run.
    running.swap(pending);
    for (const auto& state : running) Complete(*state);
    running.clear();
  }

  static void Complete(AsyncState& state) {
    if (state.work) {
      try {
        state.work(state);
      } catch (const std::exception& e) {
        // Failed work still counts as done, so waiters do not hang; the results keep whatever was
        // filled in before the throw.
        Debug::LogException(e);
      }
      // Frees what the work captured, as handles may keep the state much longer.
      state.work = nullptr;
    }
    state.done = true;
    // Callbacks may add callbacks to this operation (they run at once: it is done now).
    std::vector<std::function<void()>> callbacks;
    // Moving them out also drops their captures afterwards, which breaks the cycle when a callback
    // holds its own operation.
    callbacks.swap(state.callbacks);
    for (auto& callback : callbacks) {
      try {
        callback();
      } catch (const std::exception& e) {
        Debug::LogException(e);
      }
    }
  }
};

AsyncQueue& Queue() {
  static AsyncQueue queue;
  return queue;
}

}  // namespace

std::shared_ptr<AsyncState> StartAsync(std::function<void(AsyncState&)> work) {
  AsyncQueue& queue = Queue();
  // One hook only: a second would run the queue twice per frame and could complete operations
  // started by callbacks too early.
  if (!queue.hooked) {
    // Permanent: the asset area outlives engine resets, like the other engine areas.
    Engine::Instance().AddPermanentHook(FramePhase::Events, [] { Queue().Run(); });
    queue.hooked = true;
  }
  auto state = std::make_shared<AsyncState>();
  state->work = std::move(work);
  queue.pending.push_back(state);
  return state;
}

}  // namespace detail

bool AsyncOperation::isDone() const { return !_state || _state->done; }

float AsyncOperation::progress() const { return isDone() ? 1.0f : 0.0f; }

void AsyncOperation::OnCompleted(std::function<void()> callback) {
  if (!callback) return;
  if (isDone()) {
    callback();
    return;
  }
  _state->callbacks.push_back(std::move(callback));
}

AssetBundle* AssetBundleCreateRequest::assetBundle() const {
  return _state && _state->done ? static_cast<AssetBundle*>(_state->asset.get()) : nullptr;
}

Object* AssetBundleRequest::asset() const {
  return _state && _state->done ? _state->asset.get() : nullptr;
}

std::vector<Object*> AssetBundleRequest::allAssets() const {
  std::vector<Object*> out;
  if (!_state || !_state->done) return out;
  // Empty references are left out, so the list can be shorter than the stored one.
  for (const auto& ref : _state->allAssets)
    if (ref) out.push_back(ref.get());
  return out;
}

Object* ResourceRequest::asset() const {
  return _state && _state->done ? _state->asset.get() : nullptr;
}

}  // namespace alder
