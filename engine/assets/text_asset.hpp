#pragma once
// Text, raw bytes and config tables: the asset keeps the bytes as stored.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object/object.hpp"

namespace alder {

class TextAsset : public Object {
 public:
  TextAsset() = default;
  // Out of line: it anchors the class (and its registration) in the library.
  ~TextAsset() override;
  TextAsset(std::string name, std::vector<std::uint8_t> bytes)
      : Object(std::move(name)), _bytes(std::move(bytes)) {}

  const std::vector<std::uint8_t>& bytes() const noexcept { return _bytes; }
  // The bytes as UTF-8 text (a leading byte-order mark is dropped).
  std::string text() const;
  // The text, as the engine prints text assets.
  std::string ToString() const override { return text(); }

 private:
  std::vector<std::uint8_t> _bytes;
};

}  // namespace alder
