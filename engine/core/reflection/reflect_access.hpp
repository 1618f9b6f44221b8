#pragma once
// Lets the registration of a class (ALDER_TYPE, in reflect.hpp) name its private fields and
// methods. Light on purpose: class headers include this, not the registration machinery.
//
//   class Player : public alder::ActorBehaviour {
//     ALDER_REFLECT_FRIEND(Player);
//     float _speed = 4.0f;
//   };

namespace alder::detail {
// Specialised once per registered class by ALDER_TYPE; never defined for unregistered ones.
template <class T>
struct Reflector;
}  // namespace alder::detail

#define ALDER_REFLECT_FRIEND(Class) friend struct ::alder::detail::Reflector<Class>
