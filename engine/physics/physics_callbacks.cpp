#include "engine/physics/physics_callbacks.hpp"

#include "engine/core/base/assert.hpp"
#include "engine/core/loop/guard.hpp"
#include "engine/core/scene/actor_behaviour.hpp"
#include "engine/core/scene/scene_object.hpp"

namespace alder {
namespace {

// Reused by every delivery: its capacity stays, so steady steps allocate nothing.
std::vector<Ref<ActorBehaviour>>& Receivers() {
  static std::vector<Ref<ActorBehaviour>> receivers = [] {
    std::vector<Ref<ActorBehaviour>> v;
    v.reserve(16);
    return v;
  }();
  return receivers;
}

bool g_dispatching = false;

void Snapshot(const SceneObject& object, std::vector<Ref<ActorBehaviour>>& out) {
  out.clear();
  const std::size_t n = object.GetComponentCount();
  for (std::size_t i = 0; i < n; ++i)
    if (auto* b = dynamic_cast<ActorBehaviour*>(object.GetComponentAtIndex(i))) out.emplace_back(b);
}

}  // namespace

void PhysicsCallbacks::Dispatch(detail::ContactTracker& tracker) {
  std::vector<detail::ContactEvent>& events = tracker.events();
  ALDER_ASSERT(!g_dispatching, "contact events are never delivered from inside a delivery");
  g_dispatching = true;
  std::vector<Ref<ActorBehaviour>>& receivers = Receivers();
  // By index: handlers append events (exits of what they remove) and may move the list.
  for (std::size_t i = 0; i < events.size(); ++i) {
    const detail::ContactEventKind kind = events[i].kind;
    const bool trigger = events[i].trigger;
    const Ref<Collider2D> a = events[i].a;
    const Ref<Collider2D> b = events[i].b;
    if (!a || !b) continue;
    std::uint8_t sides = 3;
    if (kind == detail::ContactEventKind::Exit &&
        events[i].enterIndex != detail::ContactEvent::kNoEvent)
      sides = events[events[i].enterIndex].heard;
    Collision2D collision;
    if (!trigger) {
      // Seen from a: the other side (b) moves by b's velocity less a's, and normals point from
      // b toward a; from b, both turn around.
      collision._relativeVelocity = events[i].relativeVelocity;
      collision._contactCount = events[i].pointCount;
      for (int p = 0; p < collision._contactCount; ++p) {
        collision._contacts[p] = events[i].points[p];
        collision._contacts[p].normal = -collision._contacts[p].normal;
      }
    }
    for (int side = 0; side < 2; ++side) {
      Collider2D* self = side == 0 ? a.get() : b.get();
      Collider2D* other = side == 0 ? b.get() : a.get();
      SceneObject* object = self ? self->sceneObject() : nullptr;
      if (!object || !other || !(sides & (1u << side))) continue;
      // An Exit is the last word on a contact its receiver heard begin: it arrives even when
      // the receiver's object went inactive since (that is often why the contact ended).
      if (kind != detail::ContactEventKind::Exit && !object->activeInHierarchy()) continue;
      if (kind == detail::ContactEventKind::Enter)
        events[i].heard |= static_cast<std::uint8_t>(1u << side);
      if (!trigger) {
        collision._collider = other;
        collision._otherCollider = self;
        collision._rigidbody = other->attachedRigidbody();
        collision._otherRigidbody = self->attachedRigidbody();
        if (side == 1) {
          collision._relativeVelocity = -collision._relativeVelocity;
          for (int p = 0; p < collision._contactCount; ++p)
            collision._contacts[p].normal = -collision._contacts[p].normal;
        }
      }
      Snapshot(*object, receivers);
      for (const Ref<ActorBehaviour>& r : receivers) {
        if (!a || !b) break;
        ActorBehaviour* behaviour = r.get();
        if (!behaviour || behaviour->IsBeingDestroyed()) continue;
        Guarded(behaviour, [&] {
          if (trigger) {
            switch (kind) {
              case detail::ContactEventKind::Enter:
                behaviour->OnTriggerEnter2D(other);
                break;
              case detail::ContactEventKind::Stay:
                behaviour->OnTriggerStay2D(other);
                break;
              case detail::ContactEventKind::Exit:
                behaviour->OnTriggerExit2D(other);
                break;
            }
          } else {
            switch (kind) {
              case detail::ContactEventKind::Enter:
                behaviour->OnCollisionEnter2D(collision);
                break;
              case detail::ContactEventKind::Stay:
                behaviour->OnCollisionStay2D(collision);
                break;
              case detail::ContactEventKind::Exit:
                behaviour->OnCollisionExit2D(collision);
                break;
            }
          }
        });
      }
      receivers.clear();
    }
  }
  tracker.ClearEvents();
  g_dispatching = false;
}

}  // namespace alder
