#pragma once
// The library's own: delivers the contact events of a step to the scripted components of both
// objects (OnTriggerEnter2D, OnCollisionStay2D, ...), after the world has stepped. Handlers
// may add, destroy, disable, retype and push bodies and colliders: each event holds handles to
// its two colliders and stops as soon as either tests false; Enter and Stay skip a collider
// that has left the world (its Exit follows); events that handlers cause (a removed collider's
// Exit) are delivered in the same pass. Components are snapshotted as handles per object, so a
// handler that destroys or adds components neither skips nor repeats one.
#include <vector>

#include "engine/physics/contact_tracker.hpp"

namespace alder {

class PhysicsCallbacks {
 public:
  static void Dispatch(std::vector<detail::ContactEvent>& events);
};

}  // namespace alder
