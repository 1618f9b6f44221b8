#pragma once
// The MessagePack serializer over msgpack-cxx: per-type formatters found through resolvers,
// one default resolver for the process, and the per-thread output buffer (MessagePackBuffer.hpp).
// Util::MessagePack is the framework's door to it; call that, not this.
//
// Errors: a type no resolver serves throws FormatterNotRegisteredException; bytes that end
// before their first value is complete (a header claiming more elements or bytes than follow
// it among them) throw the engine's EndOfStreamException; bytes that are not MessagePack (the
// unused code 0xC1) InvalidOperationException "Invalid MessagePack code was detected."; arrays
// and maps nested deeper than kMaxDepth InvalidOperationException "MessagePack value nested
// deeper than 512 levels."; a value of another kind than the formatter reads
// InvalidOperationException "Unexpected MessagePack {kind} where {wanted} was expected.".
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Runtime/Utility/MessagePack/MessagePackBuffer.hpp"
#include "framework/Runtime/Utility/MessagePack/Resolvers.hpp"

namespace CorvidFramework::Serialization {

class MessagePackSerializer {
 public:
  // How deep arrays and maps may nest in bytes read: every reader of a value recurses once per
  // level, and this keeps it far inside the smallest thread stack we run on.
  static constexpr std::size_t kMaxDepth = 512;
  static constexpr const char* kTooDeepMessage = "MessagePack value nested deeper than 512 levels.";
  // ToJson's text may be this many times as long as the bytes, plus kJsonSlack: ordinary values
  // never come near it (a control character in a text, six bytes of JSON per byte, is the
  // most), but a map key that is itself a map is escaped again at every level and doubles.
  static constexpr std::size_t kJsonBytesPerByte = 16;
  static constexpr std::size_t kJsonSlack = 65536;
  static constexpr const char* kJsonTooLargeMessage =
      "MessagePack value too large to render as JSON text.";

  MessagePackSerializer() = delete;

  // StandardResolver until something else is set.
  static const IFormatterResolver& DefaultResolver() noexcept;
  // `resolver` must live for the rest of the process.
  static void SetDefaultResolver(const IFormatterResolver& resolver) noexcept;

  template <class T>
  static MessagePackSegment SerializeUnsafe(
      const T& obj, const IFormatterResolver& resolver = DefaultResolver()) {
    MessagePackBuffer buffer(MessagePackBuffer::Use::ForSegment);
    MessagePackWriter writer(buffer);
    resolver.GetFormatterWithVerify<T>().Serialize(writer, obj, resolver);
    return buffer.Segment();
  }

  template <class T>
  static std::vector<std::uint8_t> Serialize(
      const T& obj, const IFormatterResolver& resolver = DefaultResolver()) {
    MessagePackBuffer buffer(MessagePackBuffer::Use::ForCopy);
    MessagePackWriter writer(buffer);
    resolver.GetFormatterWithVerify<T>().Serialize(writer, obj, resolver);
    return buffer.TakeValue();
  }

  // The first value of `bytes`; whatever follows it is ignored.
  template <class T>
  static T Deserialize(std::span<const std::uint8_t> bytes,
                       const IFormatterResolver& resolver = DefaultResolver()) {
    const msgpack::object_handle value = UnpackFirst(bytes);
    return resolver.GetFormatterWithVerify<T>().Deserialize(value.get(), resolver);
  }

  // The first value as JSON text: maps as objects (keys that are not texts quoted), arrays as
  // arrays, bin as quoted Base64, ext as [type,"Base64"], reals in the invariant text form (NaN
  // and the infinities as null). Texts escape '"', '\', backspace, form feed, line feed,
  // carriage return and tab, the other control characters as \u00XX, and keep every other
  // character as it is. A text that would pass kJsonBytesPerByte times the bytes plus
  // kJsonSlack throws InvalidOperationException kJsonTooLargeMessage.
  static std::string ToJson(std::span<const std::uint8_t> bytes);
  // JSON text as MessagePack: objects as maps in text order, integers in the shortest form,
  // reals as float64.
  static std::vector<std::uint8_t> FromJson(std::string_view json);

 private:
  static msgpack::object_handle UnpackFirst(std::span<const std::uint8_t> bytes);
};

}  // namespace CorvidFramework::Serialization
