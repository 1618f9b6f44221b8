/*
 * Turns a member or static function pointer into a MethodInfo callable with std::any arguments.
 * MakeMethod takes the pointer type apart through MethodSignature, and MakeBoundMethod unpacks the
 * parameter list into a BoundMethod. On a call, InvokeWith checks the argument count and the
 * instance, then Call reads each std::any through its ParameterReader, invokes the pointer and
 * wraps the result.
 */
#pragma once
// MethodInfo for a member function or static function, made by the registration builder.
#include <any>
#include <functional>
#include <memory>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/core/reflection/any_conversion.hpp"
#include "engine/core/reflection/method_info.hpp"
#include "engine/core/reflection/reflection_errors.hpp"

namespace alder::detail {

// Left undefined, so a pointer type that matches no specialisation below, such as a volatile or
// ref-qualified member function, fails to compile.
template <class Pointer>
struct MethodSignature;

#define ALDER_DETAIL_MEMBER_SIGNATURE(qualifiers)     \
  template <class C, class R, class... A>             \
  struct MethodSignature<R (C::*)(A...) qualifiers> { \
    using Return = R;                                 \
    using Parameters = TypeList<A...>;                \
    static constexpr bool kStatic = false;            \
  };
ALDER_DETAIL_MEMBER_SIGNATURE()
ALDER_DETAIL_MEMBER_SIGNATURE(const)
ALDER_DETAIL_MEMBER_SIGNATURE(noexcept)
ALDER_DETAIL_MEMBER_SIGNATURE(const noexcept)
#undef ALDER_DETAIL_MEMBER_SIGNATURE

template <class R, class... A>
struct MethodSignature<R (*)(A...)> {
  using Return = R;
  using Parameters = TypeList<A...>;
  static constexpr bool kStatic = true;
};
// noexcept is part of a function pointer's type, so without this specialisation noexcept static
// functions would not match.
template <class R, class... A>
struct MethodSignature<R (*)(A...) noexcept> : MethodSignature<R (*)(A...)> {};

// How one argument reaches a parameter of type P.
template <class P>
struct ParameterReader {
  // Readers hand out lvalues, which an rvalue reference cannot bind to. A by-value parameter is
  // copied from the reader's const reference, so its type must be copyable.
  static_assert(!std::is_rvalue_reference_v<P>,
                "methods called by name cannot take rvalue-reference parameters");
  using type = AnyValue<std::remove_cvref_t<P>>;
};
// A non-const reference needs an object the caller owns: int& refuses a std::any holding 5, while
// const int& and int accept it.
template <class P>
requires(std::is_lvalue_reference_v<P> &&
         !std::is_const_v<std::remove_reference_t<P>>) struct ParameterReader<P> {
  using type = AnyMutableRef<std::remove_reference_t<P>>;
};

template <class R>
using Returned = std::conditional_t<std::is_void_v<R>, void, std::decay_t<R>>;

// std::any holds only copyable values; a move-only result travels as std::shared_ptr<R>.
template <class R>
inline constexpr bool kBoxedReturn =
    !std::is_void_v<R> && !std::is_copy_constructible_v<Returned<R>>;

template <class Self, class Pointer, class R, class... A>
class BoundMethod final : public MethodInfo {
  using Signature = MethodSignature<Pointer>;

 public:
  // Parameter types are recorded without const and reference, so `const std::string&` and
  // `std::string` give the same type_index.
  BoundMethod(const char* name, Pointer pointer, const TypeInfo& declaringType)
      : MethodInfo(name, {std::type_index(typeid(std::remove_cvref_t<A>))...}, typeid(Returned<R>),
                   kBoxedReturn<R>, Signature::kStatic, declaringType),
        _pointer(pointer) {}

  std::any InvokeWith(void* instance, std::span<const std::any> args) const override {
    // This must come before Call, since indexing a span does no bounds check.
    if (args.size() != sizeof...(A)) ThrowParameterCountMismatch();
    if constexpr (!Signature::kStatic) {
      if (!instance) ThrowTargetRequired("Non-static method requires a target.");
    }
    return Call(instance, args, std::index_sequence_for<A...>{});
  }

 private:
  template <std::size_t... I>
  std::any Call([[maybe_unused]] void* instance, [[maybe_unused]] std::span<const std::any> args,
                std::index_sequence<I...>) const {
    // The readers are temporaries of the call expression: they live until the call returns.
    const auto call = [&]() -> decltype(auto) {
      if constexpr (Signature::kStatic) {
        return std::invoke(_pointer, typename ParameterReader<A>::type(args[I]).get()...);
      } else {
        // A cast from void* adjusts nothing, so `instance` must already point at the Self
        // subobject; invoke.cpp upcasts to the declaring type first.
        return std::invoke(_pointer, *static_cast<Self*>(instance),
                           typename ParameterReader<A>::type(args[I]).get()...);
      }
    };
    if constexpr (std::is_void_v<R>) {
      call();
      return {};
    } else if constexpr (kBoxedReturn<R>) {
      return std::make_shared<Returned<R>>(call());
    } else {
      // Constructing in place keeps the declared return type: a method returning std::any yields a
      // std::any that holds another one.
      return std::any(std::in_place_type<Returned<R>>, call());
    }
  }

  Pointer _pointer;
};

template <class Self, class Pointer, class R, class... A>
std::unique_ptr<MethodInfo> MakeBoundMethod(const char* name, Pointer pointer,
                                            const TypeInfo& declaringType, TypeList<A...>) {
  return std::make_unique<BoundMethod<Self, Pointer, R, A...>>(name, pointer, declaringType);
}

template <class Self, class Pointer>
std::unique_ptr<MethodInfo> MakeMethod(const char* name, Pointer pointer,
                                       const TypeInfo& declaringType) {
  using Signature = MethodSignature<Pointer>;
  return MakeBoundMethod<Self, Pointer, typename Signature::Return>(
      name, pointer, declaringType, typename Signature::Parameters{});
}

// Picks one overload of a member (or static) function by its signature, e.g. void(int) const.
template <class Self, class Signature>
constexpr Signature Self::*PickOverload(Signature Self::*pointer) noexcept {
  return pointer;
}
// The constraint limits this overload to static functions; otherwise a pointer to plain data would
// match too.
template <class Self, class Signature>
requires std::is_function_v<Signature>
constexpr Signature* PickOverload(Signature* pointer) noexcept { return pointer; }

}  // namespace alder::detail
