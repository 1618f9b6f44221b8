/*
 * Turns the cache package, its entries and their header values into MessagePack and back. Each
 * record is an array whose positions are the format, so the Serialize and Deserialize of a type
 * must agree on order. The formatters reach one another through the resolver: a package writes its
 * two lists, and each entry writes its dates, age and cache control. Reading passes through small
 * helpers that check kind and range and leave through Bad, so one damaged field abandons the whole
 * package. CacheStorageResolver owns one formatter for each of these types.
 */
#include <limits>
#include <stdexcept>

#include "engine/core/base/datetime.hpp"
#include "framework/Runtime/CacheStorage/Scripts/MessagePack/CacheStorageResolver.hpp"
#include "framework/Runtime/Utility/MessagePack/FormatterQuery.hpp"
#include "framework/Runtime/Utility/UtilMessagePack.hpp"

namespace CorvidFramework::Core {

namespace {

// Being noreturn lets ReadInt end in this call without a return value.
[[noreturn]] void Bad(const char* what) {
  throw std::runtime_error(std::string("Damaged cache index: ") + what);
}

// MessagePack objects keep non-negative and negative integers as separate kinds, so a signed field
// has to accept both, even though it was written with pack_int64.
std::int64_t ReadInt(const msgpack::object& o, const char* what) {
  if (o.type == msgpack::type::POSITIVE_INTEGER) {
    // Checked before the cast: 9223372036854775808 is one above the signed maximum and would
    // otherwise turn negative.
    if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) Bad(what);
    return static_cast<std::int64_t>(o.via.u64);
  }
  if (o.type == msgpack::type::NEGATIVE_INTEGER) return o.via.i64;
  Bad(what);
}

// Takes the full unsigned range, which ReadInt would cut in half. A negative number has another
// kind and is refused.
std::uint64_t ReadUInt(const msgpack::object& o, const char* what) {
  if (o.type != msgpack::type::POSITIVE_INTEGER) Bad(what);
  return o.via.u64;
}

std::int64_t ReadSize(const msgpack::object& o, const char* what) {
  const std::int64_t v = ReadInt(o, what);
  if (v < 0) Bad(what);
  return v;
}

std::int64_t ReadTicks(const msgpack::object& o, const char* what) {
  const std::int64_t v = ReadInt(o, what);
  if (v < 0 || v > alder::DateTime::MaxTicks) Bad(what);
  return v;
}

bool ReadBool(const msgpack::object& o, const char* what) {
  if (o.type != msgpack::type::BOOLEAN) Bad(what);
  return o.via.boolean;
}

// Nil gives a null pointer while a zero-length string gives a present empty text, so the two stay
// distinct. The bytes are copied by length, so the result does not depend on the reader's buffer.
std::shared_ptr<std::string> ReadText(const msgpack::object& o, const char* what) {
  if (o.type == msgpack::type::NIL) return nullptr;
  if (o.type != msgpack::type::STR) Bad(what);
  return std::make_shared<std::string>(o.via.str.ptr, o.via.str.size);
}

// The result points into `o` and is valid only as long as that object. What nil means is left to
// the caller: the Deserialize methods return null for it, ReadList throws.
const msgpack::object_array* ArrayOrNil(const msgpack::object& o, const char* what) {
  if (o.type == msgpack::type::NIL) return nullptr;
  if (o.type != msgpack::type::ARRAY) Bad(what);
  return &o.via.array;
}

// Element i when the array has it: shorter arrays leave the later fields at their defaults.
const msgpack::object* At(const msgpack::object_array& a, std::uint32_t i) {
  return i < a.size ? &a.ptr[i] : nullptr;
}

// The list must hold no null entries: CacheInfoFormatter writes one as nil, and ReadList then
// refuses the whole list.
void WriteList(mp::MessagePackWriter& writer, const CachePackage::InfoList& list,
               const mp::IFormatterResolver& resolver) {
  const auto& info = resolver.GetFormatterWithVerify<std::shared_ptr<CacheInfo>>();
  writer.pack_array(static_cast<std::uint32_t>(list.size()));
  for (const auto& entry : list) info.Serialize(writer, entry, resolver);
}

CachePackage::InfoList ReadList(const msgpack::object& o, const mp::IFormatterResolver& resolver,
                                const char* what) {
  const msgpack::object_array* items = ArrayOrNil(o, what);
  // An empty list is written as an array of length 0, so nil is never a valid way to say "no
  // entries".
  if (!items) Bad(what);
  const auto& info = resolver.GetFormatterWithVerify<std::shared_ptr<CacheInfo>>();
  CachePackage::InfoList list;
  list.reserve(items->size);
  for (std::uint32_t i = 0; i < items->size; ++i) {
    auto entry = info.Deserialize(items->ptr[i], resolver);
    if (!entry) Bad(what);
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace

void CacheControlFormatter::Serialize(mp::MessagePackWriter& writer,
                                      const std::shared_ptr<CacheControl>& value,
                                      const mp::IFormatterResolver& resolver) const {
  if (!value) {
    writer.pack_nil();
    return;
  }
  // The count must equal the number of values packed below. A mismatch would make the reader take
  // the following data as part of this array, or the reverse.
  writer.pack_array(4);
  resolver.GetFormatterWithVerify<std::shared_ptr<StringToValueInt>>().Serialize(
      writer, value->maxAge, resolver);
  value->noCache ? writer.pack_true() : writer.pack_false();
  value->noStore ? writer.pack_true() : writer.pack_false();
  value->mustRevalidate ? writer.pack_true() : writer.pack_false();
}

std::shared_ptr<CacheControl> CacheControlFormatter::Deserialize(
    const msgpack::object& reader, const mp::IFormatterResolver& resolver) const {
  const msgpack::object_array* a = ArrayOrNil(reader, "cache-control");
  if (!a) return nullptr;
  // Starts from the defaults, so an array of two elements sets maxAge and noCache and leaves the
  // other two flags as constructed.
  auto value = std::make_shared<CacheControl>();
  if (auto* o = At(*a, 0))
    value->maxAge =
        resolver.GetFormatterWithVerify<std::shared_ptr<StringToValueInt>>().Deserialize(*o,
                                                                                         resolver);
  if (auto* o = At(*a, 1)) value->noCache = ReadBool(*o, "no-cache");
  if (auto* o = At(*a, 2)) value->noStore = ReadBool(*o, "no-store");
  if (auto* o = At(*a, 3)) value->mustRevalidate = ReadBool(*o, "must-revalidate");
  return value;
}

void CacheInfoFormatter::Serialize(mp::MessagePackWriter& writer,
                                   const std::shared_ptr<CacheInfo>& value,
                                   const mp::IFormatterResolver& resolver) const {
  if (!value) {
    writer.pack_nil();
    return;
  }
  const auto& time = resolver.GetFormatterWithVerify<std::shared_ptr<StringToValueHttpTime>>();
  // Twelve values follow, at positions 0 to 11 as CacheInfoFormatter::Deserialize reads them. A
  // new field goes last with the count raised; inserting one earlier would shift the meaning of
  // the files already written.
  writer.pack_array(12);
  writer.WriteString(value->url);
  // An absent ETag is kept as nil, so it does not come back as an empty one.
  if (value->eTag) {
    writer.WriteString(*value->eTag);
  } else {
    writer.pack_nil();
  }
  time.Serialize(writer, value->lastModified, resolver);
  writer.pack_int64(value->lastAccess);
  time.Serialize(writer, value->expires, resolver);
  writer.pack_int64(value->requestTime);
  writer.pack_int64(value->responseTime);
  resolver.GetFormatterWithVerify<std::shared_ptr<StringToValueInt>>().Serialize(writer, value->age,
                                                                                 resolver);
  time.Serialize(writer, value->date, resolver);
  resolver.GetFormatterWithVerify<std::shared_ptr<CacheControl>>().Serialize(
      writer, value->cacheControl, resolver);
  writer.pack_int64(value->contentLength);
  writer.pack_uint64(value->index);
}

std::shared_ptr<CacheInfo> CacheInfoFormatter::Deserialize(
    const msgpack::object& reader, const mp::IFormatterResolver& resolver) const {
  const msgpack::object_array* a = ArrayOrNil(reader, "entry");
  if (!a) return nullptr;
  const auto& time = resolver.GetFormatterWithVerify<std::shared_ptr<StringToValueHttpTime>>();
  auto value = std::make_shared<CacheInfo>();
  // A nil url is tolerated and leaves the default in place, whereas a url of any other non-string
  // kind throws.
  if (auto* o = At(*a, 0)) {
    auto url = ReadText(*o, "url");
    if (url) value->url = std::move(*url);
  }
  if (auto* o = At(*a, 1)) value->eTag = ReadText(*o, "ETag");
  // The dates come back as null for a stored 0. Nil is not accepted here, because ReadTicks wants
  // an integer.
  if (auto* o = At(*a, 2)) value->lastModified = time.Deserialize(*o, resolver);
  if (auto* o = At(*a, 3)) value->lastAccess = ReadTicks(*o, "lastAccess");
  if (auto* o = At(*a, 4)) value->expires = time.Deserialize(*o, resolver);
  if (auto* o = At(*a, 5)) value->requestTime = ReadTicks(*o, "requestTime");
  if (auto* o = At(*a, 6)) value->responseTime = ReadTicks(*o, "responseTime");
  if (auto* o = At(*a, 7))
    value->age = resolver.GetFormatterWithVerify<std::shared_ptr<StringToValueInt>>().Deserialize(
        *o, resolver);
  if (auto* o = At(*a, 8)) value->date = time.Deserialize(*o, resolver);
  if (auto* o = At(*a, 9))
    value->cacheControl =
        resolver.GetFormatterWithVerify<std::shared_ptr<CacheControl>>().Deserialize(*o, resolver);
  if (auto* o = At(*a, 10)) value->contentLength = ReadSize(*o, "contentLength");
  // An array of eleven elements ends at contentLength, so the index keeps its default.
  if (auto* o = At(*a, 11)) value->index = ReadUInt(*o, "index");
  return value;
}

void CachePackageFormatter::Serialize(mp::MessagePackWriter& writer,
                                      const std::shared_ptr<CachePackage>& value,
                                      const mp::IFormatterResolver& resolver) const {
  if (!value) {
    writer.pack_nil();
    return;
  }
  // Six values follow, and both lists are written in full, so entries waiting for removal survive
  // a restart along with the live ones.
  writer.pack_array(6);
  WriteList(writer, value->cacheStorage, resolver);
  writer.pack_uint64(value->lastIndex);
  writer.pack_int64(value->cachedSize);
  writer.pack_int64(value->removeCacheSize);
  WriteList(writer, value->removeCache, resolver);
  resolver.GetFormatterWithVerify<std::shared_ptr<StringToValueHttpTime>>().Serialize(
      writer, value->lastRemoveTime, resolver);
}

std::shared_ptr<CachePackage> CachePackageFormatter::Deserialize(
    const msgpack::object& reader, const mp::IFormatterResolver& resolver) const {
  const msgpack::object_array* a = ArrayOrNil(reader, "package");
  if (!a) return nullptr;
  auto value = std::make_shared<CachePackage>();
  if (auto* o = At(*a, 0)) value->cacheStorage = ReadList(*o, resolver, "entry list");
  // Provisional, since the loop at the end can raise it: a stored 5 with a queued entry holding 9
  // ends as 9. That loop therefore has to run after both lists are read.
  if (auto* o = At(*a, 1)) value->lastIndex = ReadUInt(*o, "lastIndex");
  if (auto* o = At(*a, 2)) value->cachedSize = ReadSize(*o, "cachedSize");
  if (auto* o = At(*a, 3)) value->removeCacheSize = ReadSize(*o, "removeCacheSize");
  if (auto* o = At(*a, 4)) value->removeCache = ReadList(*o, resolver, "removal queue");
  if (auto* o = At(*a, 5))
    value->lastRemoveTime =
        resolver.GetFormatterWithVerify<std::shared_ptr<StringToValueHttpTime>>().Deserialize(
            *o, resolver);
  // Numbers handed out before must stay unused: a number below one an entry holds is raised.
  for (const auto* list : {&value->cacheStorage, &value->removeCache})
    for (const auto& info : *list) value->lastIndex = std::max(value->lastIndex, info->index);
  return value;
}

void StringToValueIntFormatter::Serialize(mp::MessagePackWriter& writer,
                                          const std::shared_ptr<StringToValueInt>& value,
                                          const mp::IFormatterResolver&) const {
  // Null is written as 0 and reads back as a present 0; ValueOf gives 0 for both. Writing also
  // forces the pending conversion, so a text such as "abc" is cleared and stored as 0.
  writer.pack_int64(ValueOf(value));
}

std::shared_ptr<StringToValueInt> StringToValueIntFormatter::Deserialize(
    const msgpack::object& reader, const mp::IFormatterResolver&) const {
  const std::int64_t v = ReadInt(reader, "integer");
  // Guards the narrowing below: with a 32-bit int, 2147483647 passes and 2147483648 throws.
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) Bad("integer");
  return StringToValueInt::Present(static_cast<int>(v));
}

void StringToValueHttpTimeFormatter::Serialize(mp::MessagePackWriter& writer,
                                               const std::shared_ptr<StringToValueHttpTime>& value,
                                               const mp::IFormatterResolver&) const {
  // Only the ticks are stored, not the server's text. A date text that could not be parsed has
  // tick 0 and so reads back as absent.
  writer.pack_int64(TicksOf(value));
}

std::shared_ptr<StringToValueHttpTime> StringToValueHttpTimeFormatter::Deserialize(
    const msgpack::object& reader, const mp::IFormatterResolver&) const {
  return StringToValueHttpTime::FromTicks(ReadTicks(reader, "date"));
}

const std::shared_ptr<const CacheStorageResolver>& CacheStorageResolver::Instance() {
  // Initialized once, on first use, even when several threads arrive together, so callers share
  // one set of formatters.
  static const std::shared_ptr<const CacheStorageResolver> instance =
      std::make_shared<CacheStorageResolver>();
  return instance;
}

void CacheStorageResolver::Register() {
  // The static initializer makes later calls do nothing. If Initialize throws, the variable stays
  // uninitialized and the next call tries again.
  static const bool registered = [] {
    Util::MessagePack::Initialize({Instance()});
    return true;
  }();
  (void)registered;
}

// Offers each formatter to the query in turn and stops at the first answer. A null from the last
// one is passed on, meaning that no formatter here fits.
const void* CacheStorageResolver::GetFormatter(const mp::FormatterQuery& query) const {
  if (const void* f = query.Answer(_control)) return f;
  if (const void* f = query.Answer(_info)) return f;
  if (const void* f = query.Answer(_package)) return f;
  if (const void* f = query.Answer(_int)) return f;
  return query.Answer(_time);
}

}  // namespace CorvidFramework::Core
