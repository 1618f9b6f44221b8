#pragma once
// Registering a class. One macro per class, at global scope, in the class's .cpp (or its
// header: it registers once however many sources include it), naming the class fully:
//
//   ALDER_TYPE(game::Player, alder::ActorBehaviour, "Game.Player",
//              fields(speed, _health, targets),
//              methods(Jump, OnHit, Spawn),
//              overload(Fire, void(int)),
//              overload(Fire, void(int, float) const),
//              traits(UpdateRefreshAttribute),
//              interfaces(game::IDamageable),
//              abstract());
//
// Base is the registered base class, or void for a root. The full name may be "" (the full
// name is then the simple class name). Every clause is optional and may come in any order:
//   fields(...)      data members, in declaration order; their names are the identifiers
//   methods(...)     member or static functions that are not overloaded
//   overload(N, S)   one overload of N by its signature S; repeat for each overload wanted
//   traits(...)      tag types this class carries (TypeInfo::HasTrait); not inherited
//   interfaces(...)  further registered bases besides Base (multiple inheritance)
//   abstract()       treat the class as abstract even without pure virtual functions
//   method_traits(N, Tag, ...)  tags on the class's registered methods named N (type_marks.hpp)
//   static_fields(...)          static data members, kept apart from the instance fields
//   value_type()     a struct that the managed code held by value (alder::IsValueType)
// Private members need ALDER_REFLECT_FRIEND(Class) inside the class (reflect_access.hpp).
//
// Registration runs during static initialisation. A registration in a static library is only
// linked when its object file is: link such libraries whole (WHOLE_ARCHIVE).
#include "engine/core/reflection/reflect_access.hpp"
#include "engine/core/reflection/type_builder.hpp"
#include "engine/core/reflection/type_marks.hpp"

// Deferred-expansion loops (up to 16 clauses, 256 names per clause): one family for the clauses
// and one for the names inside a clause, so a clause's loop can run inside the outer loop's
// expansion.
#define ALDER_DETAIL_PARENS ()

#define ALDER_DETAIL_EXPAND_CLAUSES(...)                     \
  ALDER_DETAIL_EXPAND_CLAUSES1(ALDER_DETAIL_EXPAND_CLAUSES1( \
      ALDER_DETAIL_EXPAND_CLAUSES1(ALDER_DETAIL_EXPAND_CLAUSES1(__VA_ARGS__))))
#define ALDER_DETAIL_EXPAND_CLAUSES1(...)                    \
  ALDER_DETAIL_EXPAND_CLAUSES0(ALDER_DETAIL_EXPAND_CLAUSES0( \
      ALDER_DETAIL_EXPAND_CLAUSES0(ALDER_DETAIL_EXPAND_CLAUSES0(__VA_ARGS__))))
#define ALDER_DETAIL_EXPAND_CLAUSES0(...) __VA_ARGS__
#define ALDER_DETAIL_FOR_EACH_CLAUSE(macro, ...) \
  __VA_OPT__(ALDER_DETAIL_EXPAND_CLAUSES(ALDER_DETAIL_CLAUSE_STEP(macro, __VA_ARGS__)))
#define ALDER_DETAIL_CLAUSE_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(ALDER_DETAIL_CLAUSE_AGAIN ALDER_DETAIL_PARENS(macro, __VA_ARGS__))
#define ALDER_DETAIL_CLAUSE_AGAIN() ALDER_DETAIL_CLAUSE_STEP

#define ALDER_DETAIL_EXPAND_NAMES(...)                   \
  ALDER_DETAIL_EXPAND_NAMES3(ALDER_DETAIL_EXPAND_NAMES3( \
      ALDER_DETAIL_EXPAND_NAMES3(ALDER_DETAIL_EXPAND_NAMES3(__VA_ARGS__))))
#define ALDER_DETAIL_EXPAND_NAMES3(...)                  \
  ALDER_DETAIL_EXPAND_NAMES2(ALDER_DETAIL_EXPAND_NAMES2( \
      ALDER_DETAIL_EXPAND_NAMES2(ALDER_DETAIL_EXPAND_NAMES2(__VA_ARGS__))))
#define ALDER_DETAIL_EXPAND_NAMES2(...)                  \
  ALDER_DETAIL_EXPAND_NAMES1(ALDER_DETAIL_EXPAND_NAMES1( \
      ALDER_DETAIL_EXPAND_NAMES1(ALDER_DETAIL_EXPAND_NAMES1(__VA_ARGS__))))
#define ALDER_DETAIL_EXPAND_NAMES1(...)                  \
  ALDER_DETAIL_EXPAND_NAMES0(ALDER_DETAIL_EXPAND_NAMES0( \
      ALDER_DETAIL_EXPAND_NAMES0(ALDER_DETAIL_EXPAND_NAMES0(__VA_ARGS__))))
#define ALDER_DETAIL_EXPAND_NAMES0(...) __VA_ARGS__
#define ALDER_DETAIL_FOR_EACH_NAME(macro, ...) \
  __VA_OPT__(ALDER_DETAIL_EXPAND_NAMES(ALDER_DETAIL_NAME_STEP(macro, __VA_ARGS__)))
#define ALDER_DETAIL_NAME_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(ALDER_DETAIL_NAME_AGAIN ALDER_DETAIL_PARENS(macro, __VA_ARGS__))
#define ALDER_DETAIL_NAME_AGAIN() ALDER_DETAIL_NAME_STEP

// `fields(a, b)` becomes ALDER_DETAIL_CLAUSE_fields(a, b).
#define ALDER_DETAIL_CLAUSE(clause) ALDER_DETAIL_CLAUSE_##clause
#define ALDER_DETAIL_CLAUSE_fields(...) ALDER_DETAIL_FOR_EACH_NAME(ALDER_DETAIL_FIELD, __VA_ARGS__)
#define ALDER_DETAIL_CLAUSE_methods(...) \
  ALDER_DETAIL_FOR_EACH_NAME(ALDER_DETAIL_METHOD, __VA_ARGS__)
#define ALDER_DETAIL_CLAUSE_overload(name, ...) \
  builder.Method(#name, ::alder::detail::PickOverload<Self, __VA_ARGS__>(&Self::name));
#define ALDER_DETAIL_CLAUSE_traits(...) ALDER_DETAIL_FOR_EACH_NAME(ALDER_DETAIL_TRAIT, __VA_ARGS__)
#define ALDER_DETAIL_CLAUSE_interfaces(...) \
  ALDER_DETAIL_FOR_EACH_NAME(ALDER_DETAIL_INTERFACE, __VA_ARGS__)
#define ALDER_DETAIL_CLAUSE_abstract() builder.Abstract();
#define ALDER_DETAIL_CLAUSE_method_traits(name, ...)                   \
  {                                                                    \
    [[maybe_unused]] const char* const method = #name;                 \
    ALDER_DETAIL_FOR_EACH_NAME(ALDER_DETAIL_METHOD_TRAIT, __VA_ARGS__) \
  }
#define ALDER_DETAIL_CLAUSE_static_fields(...) \
  ALDER_DETAIL_FOR_EACH_NAME(ALDER_DETAIL_STATIC_FIELD, __VA_ARGS__)
#define ALDER_DETAIL_CLAUSE_value_type() ::alder::detail::AddValueType(typeid(Self));

#define ALDER_DETAIL_FIELD(name) builder.Field(#name, &Self::name);
#define ALDER_DETAIL_METHOD(name) builder.Method(#name, &Self::name);
#define ALDER_DETAIL_TRAIT(tag) builder.Trait<tag>();
#define ALDER_DETAIL_INTERFACE(type) builder.Implements<type>();
#define ALDER_DETAIL_METHOD_TRAIT(tag) \
  ::alder::detail::AddMethodTrait(typeid(Self), method, typeid(tag));
#define ALDER_DETAIL_STATIC_FIELD(name) builder.StaticField(#name, &Self::name);

#define ALDER_TYPE(Class, Base, FullName, ...)                                            \
  template <>                                                                             \
  struct alder::detail::Reflector<Class> {                                                \
    using Self = Class;                                                                   \
    static void Describe([[maybe_unused]] ::alder::detail::TypeBuilder<Class>& builder) { \
      ALDER_DETAIL_FOR_EACH_CLAUSE(ALDER_DETAIL_CLAUSE, __VA_ARGS__)                      \
    }                                                                                     \
    static inline const bool registered =                                                 \
        ::alder::detail::RegisterType<Class, Base>(FullName, #Class, &Describe);          \
  }
