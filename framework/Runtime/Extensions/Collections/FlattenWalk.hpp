#pragma once
// The walk of Flatten and of the plain Concat: the items of each inner sequence, one inner
// sequence after the other, each opened only when the walk reaches it.
//
// Outer is walked as a dictionary's values when OuterValues is set, else as a sequence. An
// inner dictionary gives its values when InnerValues is set (Flatten), its pairs otherwise
// (Concat). An inner element may be a handle; a null one is a null reference when the walk
// reaches it, after the items before it have been yielded. An inner element that the outer
// range makes on the fly (a prvalue) is kept by the walk while its items are read.
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>

#include "framework/Runtime/Extensions/Collections/IteratorWalk.hpp"
#include "framework/Runtime/Extensions/Collections/SequenceAccess.hpp"

namespace CorvidFramework::detail::seq {

// The element of an outer range as the walk reads it: its value for a dictionary.
template <class Outer, bool OuterValues>
decltype(auto) InnerElementOf(const SequenceCursor<Outer>& outer) {
  if constexpr (!OuterValues) {
    return outer.Current();
  } else if constexpr (std::is_lvalue_reference_v<std::ranges::range_reference_t<Outer&>>) {
    return (outer.Current().second);
  } else {
    return std::remove_cvref_t<decltype(outer.Current().second)>(outer.Current().second);
  }
}

template <class Outer, bool OuterValues>
using InnerElementReference =
    decltype(InnerElementOf<Outer, OuterValues>(std::declval<SequenceCursor<Outer>&>()));

// The inner element without its reference: the sequence itself or a handle to one.
template <class Outer, bool OuterValues>
using InnerElement = std::remove_reference_t<InnerElementReference<Outer, OuterValues>>;

template <class Outer, bool OuterValues>
using InnerSequence = ArgumentTarget<InnerElement<Outer, OuterValues>&>;

template <class Inner, bool InnerValues>
constexpr bool ReadsInnerValues = InnerValues&& DictionaryRange<Inner>;

template <class Inner, bool ReadValues>
struct FlattenedItem {
  using type = std::ranges::range_value_t<Inner&>;
};
template <class Inner>
struct FlattenedItem<Inner, true> {
  using type = typename std::remove_cv_t<Inner>::mapped_type;
};

template <class Outer, bool OuterValues, bool InnerValues>
using FlattenWalkItem =
    typename FlattenedItem<InnerSequence<Outer, OuterValues>,
                           ReadsInnerValues<InnerSequence<Outer, OuterValues>, InnerValues>>::type;

template <class Outer, bool OuterValues, bool InnerValues>
class FlattenWalk : public IteratorWalk<FlattenWalk<Outer, OuterValues, InnerValues>,
                                        FlattenWalkItem<Outer, OuterValues, InnerValues>> {
  using Element = InnerElement<Outer, OuterValues>;
  using Inner = InnerSequence<Outer, OuterValues>;
  static constexpr bool elementIsMade =
      !std::is_lvalue_reference_v<InnerElementReference<Outer, OuterValues>>;

 public:
  struct Arguments {
    Held<Outer> outer;
  };

  explicit FlattenWalk(const Arguments& arguments) : _arguments(arguments) {}

  bool Step() {
    if (this->IsFirstStep()) _outer.emplace(*_arguments.outer);
    for (;;) {
      if (_inner) {
        if (_inner->Advance()) {
          if constexpr (ReadsInnerValues<Inner, InnerValues>)
            return this->Yield(_inner->Current().second);
          else
            return this->Yield(_inner->Current());
        }
        _inner.reset();
        _madeElement.reset();
      }
      if (!_outer->Advance()) return false;
      OpenInner();
    }
  }

  void ReleaseSources() {
    _inner.reset();
    _madeElement.reset();
    _outer.reset();
  }

 private:
  void OpenInner() {
    Element* element;
    if constexpr (elementIsMade) {
      _madeElement.emplace(InnerElementOf<Outer, OuterValues>(*_outer));
      element = &*_madeElement;
    } else {
      element = std::addressof(InnerElementOf<Outer, OuterValues>(*_outer));
    }
    Inner* inner = TargetPointer(*element);
    if (inner == nullptr) ThrowNullReference();
    _inner.emplace(*inner);
  }

  Arguments _arguments;
  std::optional<SequenceCursor<Outer>> _outer;
  std::optional<std::remove_cv_t<Element>> _madeElement;
  std::optional<SequenceCursor<Inner>> _inner;
};

}  // namespace CorvidFramework::detail::seq
