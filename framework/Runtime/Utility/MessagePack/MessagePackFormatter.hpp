#pragma once
// The MessagePack serializer's extension points: a formatter writes and reads the values of
// one type, a resolver finds the formatter of a type. A type is served by the first resolver of
// the default chain that knows it (Util::MessagePack::Initialize puts the caller's resolvers
// first). Formatters find the formatters of the values inside theirs through the resolver
// they are handed, so a caller's resolver also wins inside lists and records.
//
//   class EntryFormatter : public IMessagePackFormatter<Entry> { ... };
//   class CacheResolver : public IFormatterResolver {
//    public:
//     const void* GetFormatter(const FormatterQuery& query) const override {
//       return query.Answer(_entry);          // the formatter when the query is for Entry
//     }
//     const char* Name() const noexcept override { return "CacheResolver"; }
//    private:
//     EntryFormatter _entry;
//   };
//
// A resolver must give the same answer for a type every time (the composite resolver keeps its
// answers), and it and its formatters must live as long as they can be asked (the process, for
// the default chain) and be usable from several threads at once.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

#include <msgpack.hpp>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/MessagePack/MessagePackBuffer.hpp"

namespace CorvidFramework::Serialization {

// msgpack-cxx's packer over the serializer's buffer, with the real forms the serializer writes:
// msgpack-cxx packs a real without a fractional part as an integer, the serializer's format
// keeps float32 and float64.
class MessagePackWriter : public msgpack::packer<MessagePackBuffer> {
 public:
  explicit MessagePackWriter(MessagePackBuffer& buffer)
      : msgpack::packer<MessagePackBuffer>(buffer), _buffer(buffer) {}

  void WriteSingle(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const char bytes[5] = {static_cast<char>(0xca), static_cast<char>(bits >> 24),
                           static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                           static_cast<char>(bits)};
    _buffer.write(bytes, sizeof bytes);
  }
  void WriteDouble(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    char bytes[9] = {static_cast<char>(0xcb)};
    for (int i = 0; i < 8; ++i) bytes[1 + i] = static_cast<char>(bits >> (56 - 8 * i));
    _buffer.write(bytes, sizeof bytes);
  }
  void WriteString(std::string_view value) {
    pack_str(static_cast<std::uint32_t>(value.size()));
    pack_str_body(value.data(), static_cast<std::uint32_t>(value.size()));
  }

 private:
  MessagePackBuffer& _buffer;
};

class IFormatterResolver;

template <class T>
class IMessagePackFormatter {
 public:
  virtual ~IMessagePackFormatter() = default;
  virtual void Serialize(MessagePackWriter& writer, const T& value,
                         const IFormatterResolver& formatterResolver) const = 0;
  // `reader` is one unpacked MessagePack value.
  virtual T Deserialize(const msgpack::object& reader,
                        const IFormatterResolver& formatterResolver) const = 0;
  // The same into `value`, which is as T's default constructor made it. The serializer's own
  // formatters fill records, texts and lists in place, which spares a temporary per value in
  // long lists; a formatter of the caller's need not override it.
  virtual void DeserializeInto(const msgpack::object& reader, T& value,
                               const IFormatterResolver& formatterResolver) const {
    if constexpr (std::is_move_assignable_v<T>) {
      value = Deserialize(reader, formatterResolver);
    } else {
      throw alder::NotSupportedException("The value cannot be assigned; read it with Deserialize.");
    }
  }
};

// What a resolver is asked: the type, and the formatters the serializer itself has for it (the
// built-in resolvers answer with those). One query per type, made on its first use.
struct FormatterQuery {
  std::type_index type;
  // The registered full name, or the C++ name, for error texts.
  const std::string* typeName;
  const void* builtin;          // primitives, texts, byte arrays, lists, maps, optionals
  const void* byAttribute;      // the formatter the type names for itself
  const void* primitiveObject;  // std::any
  const void* alderValue;       // the engine's value types
  // The answers of the resolvers whose answers never change (the standard chain, and the
  // composite, whose chain is fixed once it has served), one slot each, kNotAsked until asked.
  static constexpr int kMemoSlots = 2;
  static inline const char kNotAskedTag = 0;
  static constexpr const void* kNotAsked = &kNotAskedTag;
  mutable std::atomic<const void*> memo[kMemoSlots] = {kNotAsked, kNotAsked};

  template <class T>
  bool Is() const noexcept {
    return type == typeid(T);
  }
  // `formatter` when the query is for its type, else nullptr: the type-safe way to answer.
  template <class T>
  const void* Answer(const IMessagePackFormatter<T>& formatter) const noexcept {
    return Is<T>() ? &formatter : nullptr;
  }
};

class IFormatterResolver {
 public:
  IFormatterResolver() = default;
  IFormatterResolver(const IFormatterResolver&) = delete;
  IFormatterResolver& operator=(const IFormatterResolver&) = delete;
  virtual ~IFormatterResolver() = default;
  // The IMessagePackFormatter<T> of the queried T, or nullptr when this resolver does not know T.
  virtual const void* GetFormatter(const FormatterQuery& query) const = 0;
  // For error texts.
  virtual const char* Name() const noexcept = 0;

  // Defined in FormatterQuery.hpp.
  template <class T>
  const IMessagePackFormatter<T>* GetFormatter() const;
  // Throws FormatterNotRegisteredException when no formatter serves T.
  template <class T>
  const IMessagePackFormatter<T>& GetFormatterWithVerify() const;
  // Its answer for a type never changes, so a formatter may keep the answers it was given.
  bool AnswersAreFixed() const noexcept { return _memoSlot >= 0; }

 protected:
  // For the serializer's process-wide resolvers, whose answer for a type never changes: their
  // answers are kept in the type's query, so that formatters that look up their members' for
  // every value pay one atomic read instead of a walk of the chain.
  explicit IFormatterResolver(int memoSlot) noexcept : _memoSlot(memoSlot) {}

 private:
  const void* Lookup(const FormatterQuery& query) const {
    if (_memoSlot < 0) return GetFormatter(query);
    const void* answer = query.memo[_memoSlot].load(std::memory_order_acquire);
    if (answer == FormatterQuery::kNotAsked) {
      answer = GetFormatter(query);
      query.memo[_memoSlot].store(answer, std::memory_order_release);
    }
    return answer;
  }

  int _memoSlot = -1;
};

// "{type} is not registered in this resolver. resolver:{resolver}".
class FormatterNotRegisteredException : public alder::InvalidOperationException {
 public:
  explicit FormatterNotRegisteredException(std::string message)
      : alder::InvalidOperationException(std::move(message)) {}
  const char* TypeName() const noexcept override { return "FormatterNotRegisteredException"; }
  const char* FullTypeName() const noexcept override {
    return "CorvidFramework.Serialization.FormatterNotRegisteredException";
  }
};

namespace detail {
[[noreturn]] void ThrowNotRegistered(const std::string& typeName,
                                     const IFormatterResolver& resolver);
// A MessagePack value of another kind than the formatter reads: InvalidOperationException
// "Unexpected MessagePack {kind} where {wanted} was expected.".
[[noreturn]] void ThrowUnexpected(const msgpack::object& reader, const char* wanted);
}  // namespace detail

}  // namespace CorvidFramework::Serialization
