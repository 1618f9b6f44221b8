/*
 * Gives the stored bytes out as a string, skipping a leading EF BB BF mark; shorter or unmarked
 * data is copied whole.
 */
#include "engine/assets/text_asset.hpp"

#include "engine/core/reflection/reflect.hpp"

namespace alder {

std::string TextAsset::text() const {
  std::size_t skip = 0;
  if (_bytes.size() >= 3 && _bytes[0] == 0xEF && _bytes[1] == 0xBB && _bytes[2] == 0xBF) skip = 3;
  return std::string(reinterpret_cast<const char*>(_bytes.data()) + skip, _bytes.size() - skip);
}

TextAsset::~TextAsset() = default;

}  // namespace alder

ALDER_TYPE(alder::TextAsset, alder::Object, "Alder.TextAsset");
