/*
 * Keeps a mutex-guarded list of network modules and, through one exit handler, stops the thread of
 * each module still listed when the process exits. Listing a module and taking it out again may
 * happen on different threads.
 */
#include "framework/Runtime/Network/NetworkThreadExit.hpp"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "framework/Runtime/Network/NetworkManager.hpp"

namespace CorvidFramework::Core::detail {

namespace {
struct Running {
  std::mutex mutex;
  std::vector<NetworkManager*> managers;
};
// Never destroyed: the exit handler and late module destructors may still reach it.
Running& State() {
  static Running* state = new Running;
  return *state;
}

void JoinAll() {
  std::vector<NetworkManager*> managers;
  {
    // The list is swapped out under the lock and walked after its release, so a stop that comes
    // back through ForgetAtExit cannot deadlock on this non-recursive mutex.
    std::lock_guard lock(State().mutex);
    managers.swap(State().managers);
  }
  for (NetworkManager* manager : managers) manager->StopThreadForExit();
}
}  // namespace

void JoinAtExit(NetworkManager* manager) {
  // A static initialiser runs once, so the handler is registered on the first call only, however
  // many modules follow.
  static const bool registered = std::atexit(&JoinAll) == 0;
  (void)registered;
  std::lock_guard lock(State().mutex);
  State().managers.push_back(manager);
}

void ForgetAtExit(NetworkManager* manager) {
  std::lock_guard lock(State().mutex);
  auto& managers = State().managers;
  // Takes out every entry equal to the pointer; a module that is not listed changes nothing.
  managers.erase(std::remove(managers.begin(), managers.end(), manager), managers.end());
}

}  // namespace CorvidFramework::Core::detail
