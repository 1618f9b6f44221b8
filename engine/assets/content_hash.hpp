#pragma once
// The 128-bit content hash of a bundle: MD5 over the bundle's flags and, for every entry in
// index order, its path, a 0 byte, its kind, its uncompressed size (u64 LE) and its uncompressed
// bytes. It depends only on what the bundle holds, not on how it is stored (deflated or not).
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "engine/assets/bundle_format.hpp"

namespace alder::bundlefile::detail {

class ContentHasher {
 public:
  explicit ContentHasher(std::uint16_t flags);
  ~ContentHasher();
  ContentHasher(const ContentHasher&) = delete;
  ContentHasher& operator=(const ContentHasher&) = delete;
  void Add(std::string_view path, AssetKind kind, std::span<const std::uint8_t> data);
  Hash128 Finish();

 private:
  void Update(const void* data, std::size_t size);
  struct Context;
  std::unique_ptr<Context> _context;
};

}  // namespace alder::bundlefile::detail
