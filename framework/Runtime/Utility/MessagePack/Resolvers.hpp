#pragma once
// The serializer's own resolvers, each a process-wide instance:
//   BuiltinResolver               primitives, texts, byte arrays, lists, maps, optionals
//   AttributeFormatterResolver    types that name their formatter (AttributeFormatter.hpp)
//   PrimitiveObjectResolver       untyped values, std::any (PrimitiveObjectFormatter.hpp)
//   AlderResolver                 the engine's value types (AlderValueFormatters.hpp)
//   StandardResolver              those four in that order: the default until
//                                 Util::MessagePack::Initialize installs the composite
//   CompositeResolver             the chain Initialize builds (CompositeResolver.hpp)
#include "framework/Runtime/Utility/MessagePack/FormatterQuery.hpp"

namespace CorvidFramework::Serialization {

class BuiltinResolver final : public IFormatterResolver {
 public:
  static const BuiltinResolver& Instance();
  const void* GetFormatter(const FormatterQuery& query) const override { return query.builtin; }
  const char* Name() const noexcept override { return "BuiltinResolver"; }
  using IFormatterResolver::GetFormatter;
};

class AttributeFormatterResolver final : public IFormatterResolver {
 public:
  static const AttributeFormatterResolver& Instance();
  const void* GetFormatter(const FormatterQuery& query) const override { return query.byAttribute; }
  const char* Name() const noexcept override { return "AttributeFormatterResolver"; }
  using IFormatterResolver::GetFormatter;
};

class PrimitiveObjectResolver final : public IFormatterResolver {
 public:
  static const PrimitiveObjectResolver& Instance();
  const void* GetFormatter(const FormatterQuery& query) const override {
    return query.primitiveObject;
  }
  const char* Name() const noexcept override { return "PrimitiveObjectResolver"; }
  using IFormatterResolver::GetFormatter;
};

class AlderResolver final : public IFormatterResolver {
 public:
  static const AlderResolver& Instance();
  const void* GetFormatter(const FormatterQuery& query) const override { return query.alderValue; }
  const char* Name() const noexcept override { return "AlderResolver"; }
  using IFormatterResolver::GetFormatter;
};

class StandardResolver final : public IFormatterResolver {
 public:
  static constexpr int kMemoSlot = 0;
  static const StandardResolver& Instance();
  const void* GetFormatter(const FormatterQuery& query) const override {
    if (query.builtin) return query.builtin;
    if (query.byAttribute) return query.byAttribute;
    if (query.primitiveObject) return query.primitiveObject;
    return query.alderValue;
  }
  const char* Name() const noexcept override { return "StandardResolver"; }
  using IFormatterResolver::GetFormatter;

 private:
  StandardResolver() noexcept : IFormatterResolver(kMemoSlot) {}
};

}  // namespace CorvidFramework::Serialization
