/*
 * Defines the accessors for the shared resolver instances; each is a function-local static, built
 * on the first call, with concurrent first calls synchronised by the language, so it can also be
 * used while other static objects are being initialised.
 */
#include "framework/Runtime/Utility/MessagePack/Resolvers.hpp"

namespace CorvidFramework::Serialization {

const BuiltinResolver& BuiltinResolver::Instance() {
  static const BuiltinResolver instance;
  return instance;
}

const AttributeFormatterResolver& AttributeFormatterResolver::Instance() {
  static const AttributeFormatterResolver instance;
  return instance;
}

const PrimitiveObjectResolver& PrimitiveObjectResolver::Instance() {
  static const PrimitiveObjectResolver instance;
  return instance;
}

const AlderResolver& AlderResolver::Instance() {
  static const AlderResolver instance;
  return instance;
}

const StandardResolver& StandardResolver::Instance() {
  static const StandardResolver instance;
  return instance;
}

}  // namespace CorvidFramework::Serialization
