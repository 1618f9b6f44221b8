/*
 * Assembles the resolver chain and installs it as the default, and forwards the JSON conversions
 * to the serializer.
 */
#include "framework/Runtime/Utility/UtilMessagePack.hpp"

namespace CorvidFramework::Util {

namespace {

// The serializer's own resolvers live for the process; the composite only needs to hold them.
template <class R>
std::shared_ptr<const Serialization::IFormatterResolver> Unowned() {
  // Aliasing an empty shared_ptr gives a non-null pointer with no control block, so dropping the
  // last copy deletes nothing.
  return std::shared_ptr<const Serialization::IFormatterResolver>(std::shared_ptr<void>(),
                                                                  &R::Instance());
}

}  // namespace

void MessagePack::Initialize(
    const std::vector<std::shared_ptr<const Serialization::IFormatterResolver>>& customResolvers) {
  std::vector<std::shared_ptr<const Serialization::IFormatterResolver>> resolvers(
      customResolvers.begin(), customResolvers.end());
  // The caller's resolvers are already in place, so appending keeps them ahead of these four.
  resolvers.push_back(Unowned<Serialization::BuiltinResolver>());
  resolvers.push_back(Unowned<Serialization::AttributeFormatterResolver>());
  resolvers.push_back(Unowned<Serialization::PrimitiveObjectResolver>());
  resolvers.push_back(Unowned<Serialization::AlderResolver>());
  Serialization::CompositeResolver::Instance().RegisterAndSetAsDefault(std::move(resolvers));
}

// The argument holds MessagePack bytes, despite its name: ToJson passes a freshly serialized
// segment here.
std::string MessagePack::BytesToJson(std::span<const std::uint8_t> jsonBytes) {
  return Serialization::MessagePackSerializer::ToJson(jsonBytes);
}

std::vector<std::uint8_t> MessagePack::JsonToBytes(std::string_view json) {
  return Serialization::MessagePackSerializer::FromJson(json);
}

}  // namespace CorvidFramework::Util
