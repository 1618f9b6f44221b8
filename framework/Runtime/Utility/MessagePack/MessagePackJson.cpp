/*
 * Turns MessagePack bytes into JSON text and JSON text into MessagePack bytes. In the first
 * direction, UnpackFirst builds a tree of msgpack objects, and AppendJson walks it recursively,
 * adding to one string and handing quoted parts to AppendText and AppendBase64. In the other, the
 * parser builds a JSON tree, and Pack walks it and writes into a MessagePackBuffer. The size limit
 * worked out in ToJson is passed down unchanged through the whole walk.
 */
#include <cmath>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/base/text_form.hpp"
#include "framework/Runtime/Utility/Internal/Base64Codec.hpp"
#include "framework/Runtime/Utility/Json/JsonReader.hpp"
#include "framework/Runtime/Utility/MessagePack/MessagePackSerializer.hpp"

namespace CorvidFramework::Serialization {

namespace {

void AppendText(std::string& out, const char* data, std::size_t size) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out.push_back('"');
  for (std::size_t i = 0; i < size; ++i) {
    // Without the unsigned cast, a UTF-8 byte such as 0xC3 could be negative where char is signed,
    // pass the `c < 0x20` test and index kHex out of range.
    const auto c = static_cast<unsigned char>(data[i]);
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\r':
        out.append("\\r");
        break;
      case '\t':
        out.append("\\t");
        break;
      default:
        if (c < 0x20) {
          out.append("\\u00");
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

void AppendBase64(std::string& out, const char* data, std::size_t size) {
  out.push_back('"');
  out += Util::Internal::Base64Encode(reinterpret_cast<const std::uint8_t*>(data), size);
  out.push_back('"');
}

// Recurses once per level of nesting; the depth limit in UnpackFirst bounds that. `limit` is
// compared with the length of the whole string built so far, not with the part one value adds.
void AppendJson(std::string& out, const msgpack::object& value, std::size_t limit) {
  switch (value.type) {
    case msgpack::type::NIL:
      out += "null";
      break;
    case msgpack::type::BOOLEAN:
      out += value.via.boolean ? "true" : "false";
      break;
    case msgpack::type::POSITIVE_INTEGER:
      out += std::to_string(value.via.u64);
      break;
    case msgpack::type::NEGATIVE_INTEGER:
      out += std::to_string(value.via.i64);
      break;
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64:
      // JSON has no spelling for NaN or the infinities, so this test comes before either width is
      // formatted.
      if (!std::isfinite(value.via.f64)) {
        out += "null";
      } else if (value.type == msgpack::type::FLOAT32) {
        // msgpack holds both widths in f64. Casting a float32 back loses nothing and selects the
        // float form of ToText, so the digits are those of the float and not of its widened
        // double.
        out += alder::ToText(static_cast<float>(value.via.f64));
      } else {
        out += alder::ToText(value.via.f64);
      }
      break;
    case msgpack::type::STR:
      AppendText(out, value.via.str.ptr, value.via.str.size);
      break;
    case msgpack::type::BIN:
      AppendBase64(out, value.via.bin.ptr, value.via.bin.size);
      break;
    case msgpack::type::EXT:
      // The ext type is a signed byte; to_string promotes it to int, so type -1 opens the array
      // with [-1, and not with a raw character.
      out += "[" + std::to_string(value.via.ext.type()) + ",";
      AppendBase64(out, value.via.ext.data(), value.via.ext.size);
      out += "]";
      break;
    case msgpack::type::ARRAY:
      out.push_back('[');
      for (std::uint32_t i = 0; i < value.via.array.size; ++i) {
        if (i > 0) out.push_back(',');
        AppendJson(out, value.via.array.ptr[i], limit);
      }
      out.push_back(']');
      break;
    case msgpack::type::MAP:
      out.push_back('{');
      for (std::uint32_t i = 0; i < value.via.map.size; ++i) {
        if (i > 0) out.push_back(',');
        const msgpack::object& key = value.via.map.ptr[i].key;
        // Both kinds already render as a quoted string, so they can stand as a name directly.
        if (key.type == msgpack::type::STR || key.type == msgpack::type::BIN) {
          AppendJson(out, key, limit);
        } else {
          // JSON names are texts; the key's own JSON goes inside the quotes.
          std::string inner;
          // `inner` starts empty, so the limit applies to the key's text by itself here. The
          // integer key 5 gives 5 and is then quoted as "5"; the array key ["a"] becomes
          // "[\"a\"]".
          AppendJson(inner, key, limit);
          AppendText(out, inner.data(), inner.size());
        }
        out.push_back(':');
        AppendJson(out, value.via.map.ptr[i].val, limit);
      }
      out.push_back('}');
      break;
  }
  // Checked at every value, keys' own texts too, so a key escaped again at every level of
  // keys stops at about twice the limit of work.
  if (out.size() > limit)
    throw alder::InvalidOperationException(MessagePackSerializer::kJsonTooLargeMessage);
}

// Mirrors the JSON tree one node at a time. A map or array header states its count before the
// contents, so exactly that many entries must follow it.
void Pack(MessagePackWriter& writer, const Json::JsonData& json) {
  switch (json.type()) {
    case Json::JsonData::value_t::object:
      writer.pack_map(static_cast<std::uint32_t>(json.size()));
      for (const auto& [name, member] : json.items()) {
        writer.WriteString(name);
        Pack(writer, member);
      }
      break;
    case Json::JsonData::value_t::array:
      writer.pack_array(static_cast<std::uint32_t>(json.size()));
      for (const Json::JsonData& element : json) Pack(writer, element);
      break;
    case Json::JsonData::value_t::string:
      writer.WriteString(json.get_ref<const std::string&>());
      break;
    case Json::JsonData::value_t::boolean:
      writer.pack(json.get<bool>());
      break;
    case Json::JsonData::value_t::number_integer:
      writer.pack(json.get<std::int64_t>());
      break;
    case Json::JsonData::value_t::number_unsigned:
      writer.pack(json.get<std::uint64_t>());
      break;
    case Json::JsonData::value_t::number_float:
      writer.WriteDouble(json.get<double>());
      break;
    default:
      // JSON null arrives here, as does a node of a kind not listed above.
      writer.pack_nil();
      break;
  }
}

}  // namespace

std::string MessagePackSerializer::ToJson(std::span<const std::uint8_t> bytes) {
  // The handle owns the memory behind the object tree, so it has to stay alive until AppendJson
  // has returned.
  const msgpack::object_handle value = UnpackFirst(bytes);
  std::string out;
  // For 100 bytes of input the limit is 16 * 100 + 65536 = 67136 characters.
  AppendJson(out, value.get(), kJsonBytesPerByte * bytes.size() + kJsonSlack);
  return out;
}

std::vector<std::uint8_t> MessagePackSerializer::FromJson(std::string_view json) {
  // The text is parsed completely before packing starts, because the headers need member counts
  // that are known only once an object or array has been closed.
  const Json::JsonData tree = Json::detail::ParseData(json);
  MessagePackBuffer buffer(MessagePackBuffer::Use::ForCopy);
  MessagePackWriter writer(buffer);
  Pack(writer, tree);
  return buffer.TakeValue();
}

}  // namespace CorvidFramework::Serialization
