#pragma once
// Asynchronous asset operations. Every operation started during a frame completes during the
// next Engine::Step, in the Events phase (before behaviours' Update and routines), so results
// never depend on wall time; completion callbacks run there, on the main thread.
#include <functional>
#include <memory>
#include <vector>

namespace alder {

class AssetBundle;
class Object;

namespace detail {
struct AsyncState;
}

class AsyncOperation {
 public:
  AsyncOperation() = default;  // an empty handle: done, progress 1
  bool isDone() const;
  float progress() const;  // 0 while pending, 1 when done
  bool keepWaiting() const { return !isDone(); }
  // Runs at once when already done, else at completion (in the order added).
  void OnCompleted(std::function<void()> callback);

  // Internal: the operation's shared state, for the kinds built on top.
  explicit AsyncOperation(std::shared_ptr<detail::AsyncState> state) : _state(std::move(state)) {}
  const std::shared_ptr<detail::AsyncState>& state() const { return _state; }

 protected:
  std::shared_ptr<detail::AsyncState> _state;
};

class AssetBundleCreateRequest : public AsyncOperation {
 public:
  using AsyncOperation::AsyncOperation;
  AssetBundle* assetBundle() const;  // nullptr while pending or after a failure
};

class AssetBundleRequest : public AsyncOperation {
 public:
  using AsyncOperation::AsyncOperation;
  Object* asset() const;
  std::vector<Object*> allAssets() const;
};

class ResourceRequest : public AsyncOperation {
 public:
  using AsyncOperation::AsyncOperation;
  Object* asset() const;
};

// A handle that does not keep its operation alive, for the operation's own completion callback:
// the operation holds its callbacks, so a callback holding it strongly would keep an operation
// that never completes alive for good.
template <class Request>
class WeakOperation {
 public:
  explicit WeakOperation(const Request& request) : _state(request.state()) {}
  // The operation while another handle still holds it, else an empty one (done, no asset).
  Request lock() const { return Request(_state.lock()); }

 private:
  std::weak_ptr<detail::AsyncState> _state;
};

}  // namespace alder
