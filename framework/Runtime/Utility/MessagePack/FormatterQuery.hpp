/*
 * Builds one FormatterQuery per type, holding the formatters the serializer itself offers for it,
 * and turns a resolver's untyped answer back into a typed formatter. Both typed lookups go through
 * Lookup, which keeps the answers of fixed resolvers in that shared query.
 */
#pragma once
// The query of a type and the typed lookups of IFormatterResolver, once every formatter the
// serializer has of its own is known.
#include "engine/core/reflection/type_registry.hpp"
#include "framework/Runtime/Utility/MessagePack/AlderValueFormatters.hpp"
#include "framework/Runtime/Utility/MessagePack/AttributeFormatter.hpp"
#include "framework/Runtime/Utility/MessagePack/BuiltinFormatters.hpp"
#include "framework/Runtime/Utility/MessagePack/MessagePackFormatter.hpp"
#include "framework/Runtime/Utility/MessagePack/PrimitiveObjectFormatter.hpp"

namespace CorvidFramework::Serialization {

template <class T>
const FormatterQuery& QueryOf() {
  // Static, because the memo slots must outlast the call and be shared by all who ask for T. The
  // initialisers go by position and the last four fields are all const void*, so a swapped pair
  // would still compile.
  static const FormatterQuery query{typeid(T),
                                    &alder::TypeRegistry::Get<T>().FullName(),
                                    detail::BuiltinFormatterOf<T>(),
                                    detail::AttributeFormatterOf<T>(),
                                    detail::PrimitiveObjectFormatterOf<T>(),
                                    detail::AlderValueFormatterOf<T>()};
  return query;
}

template <class T>
const IMessagePackFormatter<T>* IFormatterResolver::GetFormatter() const {
  return static_cast<const IMessagePackFormatter<T>*>(Lookup(QueryOf<T>()));
}

template <class T>
const IMessagePackFormatter<T>& IFormatterResolver::GetFormatterWithVerify() const {
  const FormatterQuery& query = QueryOf<T>();
  const void* formatter = Lookup(query);
  if (formatter == nullptr) detail::ThrowNotRegistered(*query.typeName, *this);
  return *static_cast<const IMessagePackFormatter<T>*>(formatter);
}

}  // namespace CorvidFramework::Serialization
