#pragma once
// The library's own: delivers the contact events of a step to the scripted components of both
// objects (OnTriggerEnter2D, OnCollisionStay2D, ...), after the world has stepped. Handlers
// may add, destroy, disable, retype and push bodies and colliders: each event holds handles to
// its two colliders and stops as soon as either tests false; events that handlers cause (the
// Exit of a collider they remove) are delivered in the same pass, after what was already
// listed. An Exit reaches exactly the sides that heard its Enter (also one whose object has
// gone inactive since); an inactive object hears no Enter or Stay. Components are snapshotted as
// handles per object, so a handler that destroys or adds components neither skips nor repeats one.
#include <vector>

#include "engine/physics/contact_tracker.hpp"

namespace alder {

class PhysicsCallbacks {
 public:
  static void Dispatch(detail::ContactTracker& tracker);
};

}  // namespace alder
