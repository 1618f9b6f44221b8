/*
 * Keeps an ordered chain of resolvers under a mutex and freezes it at the first query, whatever
 * that query finds, since the base class memoises each answer, nullptr included.
 */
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
  if (_served.load())
    throw alder::InvalidOperationException(
        "Register must call on startup(before use GetFormatter<T>).");
  _resolvers = std::move(resolvers);
}

void CompositeResolver::RegisterAndSetAsDefault(
    std::vector<std::shared_ptr<const IFormatterResolver>> resolvers) {
  // Register comes first because it throws once the chain has served, which leaves the default
  // resolver as it was.
  Register(std::move(resolvers));
  MessagePackSerializer::SetDefaultResolver(*this);
}

const void* CompositeResolver::GetFormatter(const FormatterQuery& query) const {
  std::lock_guard lock(_mutex);
  // From here on the chain is fixed: answers already handed out stay right.
  _served.store(true);
  for (const auto& resolver : _resolvers) {
    // Null entries are accepted at registration and passed over here.
    if (resolver == nullptr) continue;
    if (const void* formatter = resolver->GetFormatter(query)) return formatter;
  }
  return nullptr;
}

}  // namespace CorvidFramework::Serialization
