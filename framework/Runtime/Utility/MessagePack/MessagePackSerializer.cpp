/*
 * Holds the process-wide default resolver, builds the error messages formatters and resolvers
 * raise, and unpacks the first value of a byte sequence. UnpackFirst is the common entry for
 * Deserialize and ToJson, so its limits and its translation of msgpack exceptions apply to both.
 */
#include "framework/Runtime/Utility/MessagePack/MessagePackSerializer.hpp"

#include <atomic>

#include "engine/core/base/format.hpp"

namespace CorvidFramework::Serialization {

namespace {

// Null means that nothing has been set. The pointer does not own the resolver.
std::atomic<const IFormatterResolver*> g_defaultResolver{nullptr};

const char* KindName(msgpack::type::object_type type) {
  switch (type) {
    case msgpack::type::NIL:
      return "nil";
    case msgpack::type::BOOLEAN:
      return "boolean";
    case msgpack::type::POSITIVE_INTEGER:
      return "positive integer";
    case msgpack::type::NEGATIVE_INTEGER:
      return "negative integer";
    case msgpack::type::FLOAT32:
      return "float32";
    case msgpack::type::FLOAT64:
      return "float64";
    case msgpack::type::STR:
      return "str";
    case msgpack::type::BIN:
      return "bin";
    case msgpack::type::ARRAY:
      return "array";
    case msgpack::type::MAP:
      return "map";
    case msgpack::type::EXT:
      return "ext";
  }
  // Reached for a type value outside the cases above, so the error message still has a word to
  // print.
  return "value";
}

}  // namespace

namespace detail {

void ThrowNotRegistered(const std::string& typeName, const IFormatterResolver& resolver) {
  throw FormatterNotRegisteredException(
      typeName + " is not registered in this resolver. resolver:" + resolver.Name());
}

// A str met where the caller passes "array" reads: Unexpected MessagePack str where array was
// expected.
void ThrowUnexpected(const msgpack::object& reader, const char* wanted) {
  throw alder::InvalidOperationException(alder::Format(
      "Unexpected MessagePack {0} where {1} was expected.", KindName(reader.type), wanted));
}

}  // namespace detail

const IFormatterResolver& MessagePackSerializer::DefaultResolver() noexcept {
  // Acquire pairs with the release store in SetDefaultResolver: a thread that sees the new pointer
  // also sees the resolver's contents as they were before the store.
  const IFormatterResolver* resolver = g_defaultResolver.load(std::memory_order_acquire);
  return resolver != nullptr ? *resolver : StandardResolver::Instance();
}

void MessagePackSerializer::SetDefaultResolver(const IFormatterResolver& resolver) noexcept {
  g_defaultResolver.store(&resolver, std::memory_order_release);
}

msgpack::object_handle MessagePackSerializer::UnpackFirst(std::span<const std::uint8_t> bytes) {
  // Every element, entry or byte a header claims takes at least one byte of the input (an
  // entry two), so a claim beyond these is a value the input cannot finish: refused before the
  // unpacker reserves room for it.
  const std::size_t size = bytes.size();
  // The order is array, map, str, bin, ext, depth. Ten bytes of input allow an array of 10
  // elements but a map of only 5 entries.
  const msgpack::unpack_limit limits(size, size / 2, size, size, size, kMaxDepth);
  std::size_t offset = 0;
  try {
    // With no reference function, msgpack copies texts and binary data into the handle's own
    // memory, so the result does not point into `bytes`.
    return msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), size, offset, nullptr,
                           nullptr, limits);
  } catch (const msgpack::insufficient_bytes&) {
    throw alder::EndOfStreamException();
  } catch (const msgpack::depth_size_overflow&) {
    // depth_size_overflow derives from size_overflow, so it must be caught first or deep nesting
    // would be reported as a premature end.
    throw alder::InvalidOperationException(kTooDeepMessage);
  } catch (const msgpack::size_overflow&) {
    // A five-byte input whose header claims 1000 elements breaks the array limit of 5 and is
    // reported like any cut-off input.
    throw alder::EndOfStreamException();
  } catch (const msgpack::unpack_error&) {
    throw alder::InvalidOperationException("Invalid MessagePack code was detected.");
  }
}

}  // namespace CorvidFramework::Serialization
