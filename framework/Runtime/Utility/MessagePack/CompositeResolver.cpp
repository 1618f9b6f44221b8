#include "framework/Runtime/Utility/MessagePack/CompositeResolver.hpp"

#include <utility>

#include "framework/Runtime/Utility/MessagePack/MessagePackSerializer.hpp"

namespace CorvidFramework::Serialization {

CompositeResolver& CompositeResolver::Instance() {
  static CompositeResolver instance;
  return instance;
}

void CompositeResolver::Register(std::vector<std::shared_ptr<const IFormatterResolver>> resolvers) {
  std::lock_guard lock(_mutex);
  if (_served.load()) throw alder::InvalidOperationException("Register must call on startup(before use GetFormatter<T>).");
  _resolvers = std::move(resolvers);
}

void CompositeResolver::RegisterAndSetAsDefault(std::vector<std::shared_ptr<const IFormatterResolver>> resolvers) {
  Register(std::move(resolvers));
  MessagePackSerializer::SetDefaultResolver(*this);
}

const void* CompositeResolver::GetFormatter(const FormatterQuery& query) const {
  if (query.compositeAnswered.load(std::memory_order_acquire)) return query.compositeAnswer.load(std::memory_order_relaxed);
  std::lock_guard lock(_mutex);
  _served.store(true);
  const void* formatter = nullptr;
  for (const auto& resolver : _resolvers) {
    if (resolver && (formatter = resolver->GetFormatter(query)) != nullptr) break;
  }
  query.compositeAnswer.store(formatter, std::memory_order_relaxed);
  query.compositeAnswered.store(true, std::memory_order_release);
  return formatter;
}

}  // namespace CorvidFramework::Serialization
