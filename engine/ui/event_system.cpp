/*
 * Keeps one program-wide list of enabled event systems: enabling appends, disabling or destruction
 * removes, and the front one answers as current.
 */
#include "engine/ui/event_system.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/reflection/reflect.hpp"

namespace alder {

namespace {
// Enabled event systems, in the order they were enabled.
std::vector<EventSystem*>& Enabled() {
  // Allocated once and never deleted, so event systems destroyed during program exit can still
  // reach the list.
  static std::vector<EventSystem*>* systems = new std::vector<EventSystem*>();
  return *systems;
}
void Forget(EventSystem* system) {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), system), list.end());
}
}  // namespace

EventSystem::~EventSystem() { Forget(this); }

EventSystem* EventSystem::current() noexcept {
  return Enabled().empty() ? nullptr : Enabled().front();
}

void EventSystem::EngineEnable() {
  auto& list = Enabled();
  // A repeated enable keeps the system's earlier place instead of adding a second entry.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void EventSystem::EngineDisable() { Forget(this); }

}  // namespace alder

ALDER_TYPE(alder::EventSystem, alder::Behaviour, "Alder.EventSystem");
