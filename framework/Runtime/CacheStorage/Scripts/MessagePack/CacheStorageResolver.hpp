#pragma once
// The cache's formatters and the resolver that serves them; registered at the head of the
// serializer's default chain when the cache starts.
//
// Reading is strict about kinds and ranges, since the index is outside bytes: a field of the
// wrong kind, a tick count outside 0001-01-01..9999-12-31, a negative size or a nil list or
// element throws, and Load turns that into its "（Load）" warning and an empty cache. Counts are
// bounded by the serializer's unpack limits (never more elements than the file has bytes).
#include <memory>

#include "framework/Runtime/CacheStorage/Scripts/CachePackage.hpp"
#include "framework/Runtime/Utility/MessagePack/MessagePackFormatter.hpp"

namespace CorvidFramework::Core {

namespace mp = CorvidFramework::Serialization;

class CacheControlFormatter final
    : public mp::IMessagePackFormatter<std::shared_ptr<CacheControl>> {
 public:
  void Serialize(mp::MessagePackWriter& writer, const std::shared_ptr<CacheControl>& value,
                 const mp::IFormatterResolver& resolver) const override;
  std::shared_ptr<CacheControl> Deserialize(const msgpack::object& reader,
                                            const mp::IFormatterResolver& resolver) const override;
};

class CacheInfoFormatter final : public mp::IMessagePackFormatter<std::shared_ptr<CacheInfo>> {
 public:
  void Serialize(mp::MessagePackWriter& writer, const std::shared_ptr<CacheInfo>& value,
                 const mp::IFormatterResolver& resolver) const override;
  std::shared_ptr<CacheInfo> Deserialize(const msgpack::object& reader,
                                         const mp::IFormatterResolver& resolver) const override;
};

class CachePackageFormatter final
    : public mp::IMessagePackFormatter<std::shared_ptr<CachePackage>> {
 public:
  void Serialize(mp::MessagePackWriter& writer, const std::shared_ptr<CachePackage>& value,
                 const mp::IFormatterResolver& resolver) const override;
  std::shared_ptr<CachePackage> Deserialize(const msgpack::object& reader,
                                            const mp::IFormatterResolver& resolver) const override;
};

class StringToValueIntFormatter final
    : public mp::IMessagePackFormatter<std::shared_ptr<StringToValueInt>> {
 public:
  void Serialize(mp::MessagePackWriter& writer, const std::shared_ptr<StringToValueInt>& value,
                 const mp::IFormatterResolver& resolver) const override;
  std::shared_ptr<StringToValueInt> Deserialize(
      const msgpack::object& reader, const mp::IFormatterResolver& resolver) const override;
};

class StringToValueHttpTimeFormatter final
    : public mp::IMessagePackFormatter<std::shared_ptr<StringToValueHttpTime>> {
 public:
  void Serialize(mp::MessagePackWriter& writer, const std::shared_ptr<StringToValueHttpTime>& value,
                 const mp::IFormatterResolver& resolver) const override;
  std::shared_ptr<StringToValueHttpTime> Deserialize(
      const msgpack::object& reader, const mp::IFormatterResolver& resolver) const override;
};

class CacheStorageResolver final : public mp::IFormatterResolver {
 public:
  static const std::shared_ptr<const CacheStorageResolver>& Instance();
  // Util::MessagePack::Initialize with this resolver at the head, once per process.
  static void Register();
  const void* GetFormatter(const mp::FormatterQuery& query) const override;
  const char* Name() const noexcept override { return "CacheStorageResolver"; }

 private:
  CacheControlFormatter _control;
  CacheInfoFormatter _info;
  CachePackageFormatter _package;
  StringToValueIntFormatter _int;
  StringToValueHttpTimeFormatter _time;
};

}  // namespace CorvidFramework::Core
