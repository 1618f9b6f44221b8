#pragma once
// The serializer's composite resolver: one process-wide chain of resolvers, asked in order;
// the first that knows a type serves it. Its chain can be registered only before it has served
// its first formatter; a later Register throws InvalidOperationException
// "Register must call on startup(before use GetFormatter<T>).". Each type's answer is kept
// in the type's query once given, so the chain is walked once per type.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "framework/Runtime/Utility/MessagePack/Resolvers.hpp"

namespace CorvidFramework::Serialization {

class CompositeResolver final : public IFormatterResolver {
 public:
  static constexpr int kMemoSlot = 1;
  static CompositeResolver& Instance();

  // The chain, in order. Shared resolvers are kept alive by the composite.
  void Register(std::vector<std::shared_ptr<const IFormatterResolver>> resolvers);
  // Register, then make the composite the serializer's default resolver.
  void RegisterAndSetAsDefault(std::vector<std::shared_ptr<const IFormatterResolver>> resolvers);

  const void* GetFormatter(const FormatterQuery& query) const override;
  const char* Name() const noexcept override { return "CompositeResolver"; }
  using IFormatterResolver::GetFormatter;

 private:
  CompositeResolver() noexcept : IFormatterResolver(kMemoSlot) {}

  mutable std::mutex _mutex;
  std::vector<std::shared_ptr<const IFormatterResolver>> _resolvers;
  mutable std::atomic<bool> _served{false};
};

}  // namespace CorvidFramework::Serialization
