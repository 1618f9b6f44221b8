#pragma once
// The entry of a per-language array that an image injector's index names. Localizers fill their
// arrays in the scene, one entry per language, and nothing makes them as long as the language
// list: an index past the end, the index of no language (-1) and data that is not an index all
// name no entry, and the injector leaves its target as it is.
#include <vector>

#include "engine/core/object/ref.hpp"
#include "framework/Runtime/Localization/Utils/IInjector.hpp"

namespace CorvidFramework::Core {

// The entry, or null when the data names none (an entry may itself hold no object).
template <class T>
const alder::Ref<T>* InjectorEntry(const std::vector<alder::Ref<T>>& entries,
                                   const LocalizedData& localizedData) noexcept {
  const int* index = std::get_if<int>(&localizedData);
  if (!index || *index < 0 || static_cast<std::size_t>(*index) >= entries.size()) return nullptr;
  return &entries[static_cast<std::size_t>(*index)];
}

}  // namespace CorvidFramework::Core
