// The serializer with its default resolver chain; Initialize has its own test program, since
// it changes the process-wide default for good.
#include "framework/Runtime/Utility/UtilMessagePack.hpp"

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <msgpack.hpp>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/math/bounds.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/matrix4x4.hpp"
#include "engine/core/math/vector2.hpp"

namespace packtest {

using CorvidFramework::Serialization::ArrayRecordFormatter;

// Kept as an array of its members, as the HTTP cache keeps its entries; msgpack-cxx's own
// MSGPACK_DEFINE writes the same layout, which the byte comparisons rely on.
struct Entry {
  // The order of the members is the wire layout: MSGPACK_DEFINE and the formatter's member list
  // must name them in the same order, or the byte comparisons fail. New members belong at the end,
  // since shorter arrays are filled from the front.
  std::string Url;
  std::int64_t Size = 0;
  std::vector<std::string> Tags;
  std::optional<std::int64_t> Expires;
  bool Valid = false;
  bool operator==(const Entry&) const = default;
  MSGPACK_DEFINE(Url, Size, Tags, Expires, Valid);
  using MessagePackFormatter = ArrayRecordFormatter<Entry, &Entry::Url, &Entry::Size, &Entry::Tags,
                                                    &Entry::Expires, &Entry::Valid>;
};

// No resolver knows it.
struct Unknown {
  int value = 0;
};

}  // namespace packtest

namespace {

using Bytes = std::vector<std::uint8_t>;
using CorvidFramework::Util::MessagePack;
using packtest::Entry;

// Packs with msgpack-cxx alone, bypassing the serializer under test, so that the result serves as
// an independent reference.
template <class T>
Bytes PackedByMsgpack(const T& value) {
  msgpack::sbuffer buffer;
  msgpack::pack(buffer, value);
  // sbuffer exposes its storage as char, while Bytes holds uint8_t; the returned vector copies the
  // bytes before the buffer is destroyed.
  const auto* data = reinterpret_cast<const std::uint8_t*>(buffer.data());
  return {data, data + buffer.size()};
}

// Runs the body and folds the exception's type and message into one string, so a single comparison
// checks both. Only alder exceptions are caught; another kind escapes and fails the test by
// itself.
template <class F>
std::string ErrorText(F&& body) {
  try {
    body();
  } catch (const alder::Exception& e) {
    return std::string(e.TypeName()) + ": " + e.Message();
  }
  return "no exception";
}

TEST(MessagePackBytes, SameAsMsgpackCxxForEveryBuiltInKind) {
  // The values sit on both sides of the points where the encoding gets wider: 127 and -32 still
  // fit in one byte, 128 and -33 need a header and a byte, 256 needs two bytes after the header,
  // and 65536 needs four.
  const std::vector<std::int64_t> integers{
      0,   127, 128,  255,  256,    65535,  65536,        -1,
      -32, -33, -128, -129, -32768, -32769, 4294967296LL, std::numeric_limits<std::int64_t>::min()};
  for (const std::int64_t value : integers) {
    EXPECT_EQ(MessagePack::Serialize(value), PackedByMsgpack(value)) << value;
    // The cast wraps for values outside int, so 4294967296 is tested here as 0. Both sides take
    // the same cast and stay comparable.
    EXPECT_EQ(MessagePack::Serialize(static_cast<int>(value)),
              PackedByMsgpack(static_cast<int>(value)))
        << value;
  }
  // This value does not fit in int64, so it cannot join the list above.
  EXPECT_EQ(MessagePack::Serialize(std::numeric_limits<std::uint64_t>::max()),
            PackedByMsgpack(std::numeric_limits<std::uint64_t>::max()));
  EXPECT_EQ(MessagePack::Serialize(true), PackedByMsgpack(true));
  // Lengths around the header changes: 31 is the longest string with a one-byte header, 32 takes a
  // second byte for the length, 256 takes a two-byte length and 70000 a four-byte one.
  for (const std::string& text :
       {std::string(), std::string("abc"), std::string(31, 'x'), std::string(32, 'x'),
        std::string(256, 'y'), std::string(70000, 'z')}) {
    EXPECT_EQ(MessagePack::Serialize(text), PackedByMsgpack(text)) << text.size();
  }
  for (const Bytes& bytes : {Bytes{}, Bytes{1, 2, 3}})
    EXPECT_EQ(MessagePack::Serialize(bytes), PackedByMsgpack(bytes)) << "byte arrays are bin";
  EXPECT_EQ(MessagePack::Serialize(std::vector<int>{1, -2, 300}),
            PackedByMsgpack(std::vector<int>{1, -2, 300}));
  EXPECT_EQ(MessagePack::Serialize(std::map<std::string, int>{{"a", 1}, {"b", 2}}),
            PackedByMsgpack(std::map<std::string, int>{{"a", 1}, {"b", 2}}));
  EXPECT_EQ(MessagePack::Serialize(std::optional<int>()), PackedByMsgpack(std::optional<int>()));
  // Reals with a fraction are used on purpose: for whole ones the two libraries differ, as the
  // next test shows.
  EXPECT_EQ(MessagePack::Serialize(1.5), PackedByMsgpack(1.5));
  EXPECT_EQ(MessagePack::Serialize(0.25f), PackedByMsgpack(0.25f));

  const Entry entry{"http://host/a.png", 1024, {"png", "ui"}, std::nullopt, true};
  EXPECT_EQ(MessagePack::Serialize(entry), PackedByMsgpack(entry));
  EXPECT_EQ(MessagePack::Serialize(std::vector<Entry>{entry, entry}),
            PackedByMsgpack(std::vector<Entry>{entry, entry}));
}

// msgpack-cxx packs a whole real as an integer; the serializer's format keeps its real type.
TEST(MessagePackBytes, WholeRealsStayReals) {
  // The header 0xca announces a float32 and 0xcb a float64, both followed by the big-endian IEEE
  // bits; 2.0f is 0x40000000.
  EXPECT_EQ(MessagePack::Serialize(2.0f), (Bytes{0xca, 0x40, 0x00, 0x00, 0x00}));
  EXPECT_EQ(MessagePack::Serialize(1.0), (Bytes{0xcb, 0x3f, 0xf0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(PackedByMsgpack(2.0f), (Bytes{0x02}));
  EXPECT_EQ(MessagePack::Deserialize<float>(PackedByMsgpack(2.0f)), 2.0f)
      << "integers read into reals";
}

TEST(MessagePackRoundTrip, ValuesComeBackEqual) {
  // Picks what the byte test leaves out: a two-byte UTF-8 character, a negative size, an empty
  // list and an optional that holds a value.
  const Entry entry{"u\xC3\xA9", -5, {}, 1700000000LL, false};
  EXPECT_EQ(MessagePack::Deserialize<Entry>(MessagePack::Serialize(entry)), entry);

  const std::map<std::string, std::vector<Entry>> grouped{{"a", {entry}}, {"b", {}}};
  EXPECT_EQ((MessagePack::Deserialize<std::map<std::string, std::vector<Entry>>>(
                MessagePack::Serialize(grouped))),
            grouped);

  // The two members are compared one by one, so a mismatch shows which of them was lost.
  const alder::Bounds bounds({1.0f, 2.0f, 3.0f}, {4.0f, 6.0f, 8.0f});
  const auto readBounds = MessagePack::Deserialize<alder::Bounds>(MessagePack::Serialize(bounds));
  EXPECT_EQ(readBounds.center, bounds.center);
  EXPECT_EQ(readBounds.extents, bounds.extents);
  // Exact equality is fair here, because the floats are stored as float32 bits and not as rounded
  // text.
  const auto matrix =
      alder::Matrix4x4::TRS({1.0f, 2.0f, 3.0f}, alder::Quaternion::identity(), {1.0f, 1.0f, 2.0f});
  EXPECT_EQ(MessagePack::Deserialize<alder::Matrix4x4>(MessagePack::Serialize(matrix)), matrix);

  // Engine values are arrays of float32.
  EXPECT_EQ(MessagePack::Serialize(alder::Vector2{1.0f, -2.0f}),
            (Bytes{0x92, 0xca, 0x3f, 0x80, 0, 0, 0xca, 0xc0, 0, 0, 0}));
  EXPECT_EQ(MessagePack::Deserialize<alder::Color>(
                MessagePack::Serialize(alder::Color(0.5f, 0.25f, 1.0f, 0.0f))),
            alder::Color(0.5f, 0.25f, 1.0f, 0.0f));
}

TEST(MessagePackRoundTrip, NilReadsAsTheEmptyValue) {
  // 0xc0 is the whole encoding of nil. Strings, lists, optionals and records all accept it in
  // place of their own header.
  const Bytes nil{0xc0};
  EXPECT_EQ(MessagePack::Deserialize<std::string>(nil), "");
  EXPECT_TRUE(MessagePack::Deserialize<std::vector<int>>(nil).empty());
  EXPECT_EQ(MessagePack::Deserialize<std::optional<int>>(nil), std::nullopt);
  EXPECT_EQ(MessagePack::Deserialize<Entry>(nil), Entry{});
  // A record that grew: an older, shorter array keeps the new members at their defaults.
  msgpack::sbuffer buffer;
  msgpack::packer<msgpack::sbuffer> packer(buffer);
  // The array header says two elements, so only Url and Size are read from it; Tags, Expires and
  // Valid are expected at their defaults.
  packer.pack_array(2);
  packer.pack(std::string("x"));
  packer.pack(3);
  const auto* data = reinterpret_cast<const std::uint8_t*>(buffer.data());
  const Bytes older(data, data + buffer.size());
  EXPECT_EQ(MessagePack::Deserialize<Entry>(older), (Entry{"x", 3, {}, std::nullopt, false}));
}

TEST(MessagePackRoundTrip, UntypedValuesComeBackAsTheNarrowestType) {
  // The C++ type is not stored, only the encoding. The int 7 fits in one byte and returns as
  // uint8, -200 is below the int8 range and returns as int16, and 70000 is above 65535 and returns
  // as uint32. Reals keep their width.
  const std::vector<std::any> values{std::any(),       true,    7, -200, 70000u, 2.5f, 0.5,
                                     std::string("s"), Bytes{9}};
  const auto read = MessagePack::Deserialize<std::vector<std::any>>(MessagePack::Serialize(values));
  // Stops the test here on a wrong size, because the lines below index up to element 8.
  ASSERT_EQ(read.size(), values.size());
  EXPECT_FALSE(read[0].has_value());
  // any_cast by value demands the exact stored type and throws on a mismatch, so each cast also
  // checks which type the reader chose.
  EXPECT_EQ(std::any_cast<bool>(read[1]), true);
  EXPECT_EQ(std::any_cast<std::uint8_t>(read[2]), 7);
  EXPECT_EQ(std::any_cast<std::int16_t>(read[3]), -200);
  EXPECT_EQ(std::any_cast<std::uint32_t>(read[4]), 70000u);
  EXPECT_EQ(std::any_cast<float>(read[5]), 2.5f);
  EXPECT_EQ(std::any_cast<double>(read[6]), 0.5);
  EXPECT_EQ(std::any_cast<std::string>(read[7]), "s");
  EXPECT_EQ(std::any_cast<Bytes>(read[8]), Bytes{9});
  // An any takes its own path by the type it holds, so an unsupported content gives this message
  // and not the one about a missing formatter.
  EXPECT_EQ(
      ErrorText([] { MessagePack::Serialize(std::any(packtest::Unknown{})); }),
      "InvalidOperationException: Not supported primitive object resolver. type:packtest::Unknown");
}

TEST(MessagePackSegment, HandsOutTheThreadBufferWithTheValueLength) {
  const Entry longer{std::string(100, 'L'), 1, {}, std::nullopt, true};
  const Entry small{"s", 2, {}, std::nullopt, false};
  const auto first = MessagePack::SerializeUnsafe(longer);
  // Kept as a bare pointer so that later calls on this thread can be compared with the same
  // address.
  const std::uint8_t* buffer = first.Array().data();
  EXPECT_EQ(first.Array().size(), 65536u);
  EXPECT_EQ(first.Offset(), 0u);

  // This call writes over the bytes the first segment points to, so from here on that segment no
  // longer holds the longer value.
  const auto second = MessagePack::SerializeUnsafe(small);
  EXPECT_EQ(second.Array().data(), buffer) << "the same reused buffer";
  const Bytes exact = MessagePack::Serialize(small);
  // The small entry takes 7 bytes: array header, two for "s", then one each for 2, the empty list,
  // nil and false. The stale byte checked below is therefore at index 17, inside the run of L that
  // the longer entry left from index 3 to 102.
  ASSERT_EQ(second.Count(), exact.size());
  EXPECT_EQ(Bytes(second.Value().begin(), second.Value().end()), exact);
  EXPECT_EQ(second.ToArray(), exact);
  // Past the value lies what the longer value left: the stale tail a caller must not keep.
  EXPECT_EQ(second.Array()[second.Count() + 10], 'L');
  // Passes the whole 65536-byte array; reading stops after the first complete value.
  EXPECT_EQ(MessagePack::Deserialize<Entry>(second.Array()), small) << "the tail is ignored";

  // Too big for the buffer: an array of its own, and the buffer stays the thread's.
  const std::string huge(70000, 'h');
  const auto oversized = MessagePack::SerializeUnsafe(huge);
  EXPECT_NE(oversized.Array().data(), buffer);
  // The five extra bytes are the 0xdb header and its four-byte length.
  EXPECT_EQ(oversized.Count(), huge.size() + 5);
  EXPECT_EQ(MessagePack::Deserialize<std::string>(oversized.Value()), huge);
  EXPECT_EQ(MessagePack::SerializeUnsafe(small).Array().data(), buffer);

  const std::uint8_t* otherThreads = nullptr;
  // The join comes before the comparison, so the pointer is set and the captured references are
  // still alive. The address is only compared, not read through, since that thread has already
  // ended.
  std::thread([&] { otherThreads = MessagePack::SerializeUnsafe(small).Array().data(); }).join();
  EXPECT_NE(otherThreads, buffer) << "every thread has its own buffer";
}

// Large values leave in the array they were written in; the next ones, as large, larger or
// small, are written whole all the same.
TEST(MessagePackSegment, LargeValuesComeOutWholeOneAfterAnother) {
  // The order matters: a repeat of the same size, a growth, a slightly smaller value, and tiny
  // ones right after large ones, so that a leftover length or array from one round would show in
  // the next.
  const std::vector<std::size_t> sizes = {300000, 300000, 1000000, 299990, 20, 400000, 5};
  for (std::size_t round = 0; round < sizes.size(); ++round) {
    SCOPED_TRACE(round);
    std::string text(sizes[round], 'a');
    // Marks bytes 0, 997, 1994 and so on with a letter of the round, 'b' in round 1, so content
    // left from an earlier round cannot pass for the new text. Round 0 stays all 'a'.
    for (std::size_t i = 0; i < text.size(); i += 997) text[i] = static_cast<char>('a' + round);
    const Bytes bytes = MessagePack::Serialize(text);
    // Works for the sizes listed above: 20 gives 1 and 300000 gives 5. Lengths from 32 to 255 have
    // a two-byte header that this expression leaves out, so adding such a size means extending it.
    const std::size_t header = text.size() < 32 ? 1 : text.size() < 65536 ? 3 : 5;
    ASSERT_EQ(bytes.size(), text.size() + header);
    EXPECT_EQ(MessagePack::Deserialize<std::string>(bytes), text);
    // ToArray copies out of the segment, which makes it comparable with the exact bytes from
    // Serialize.
    EXPECT_EQ(MessagePack::SerializeUnsafe(text).ToArray(), bytes);
  }
}

// A formatter that serializes while the outer serialization still writes.
struct Envelope {
  Entry inner;
};
// Writes an envelope as a two-element array: the text "sealed" and a binary blob holding the inner
// entry, itself serialized separately.
class EnvelopeFormatter : public CorvidFramework::Serialization::IMessagePackFormatter<Envelope> {
 public:
  void Serialize(CorvidFramework::Serialization::MessagePackWriter& writer, const Envelope& value,
                 const CorvidFramework::Serialization::IFormatterResolver&) const override {
    // Writes only the header; exactly two elements have to follow, or the bytes after them are
    // read as part of the wrong value.
    writer.pack_array(2);
    writer.WriteString("sealed");
    // Starts a second serialization on the same thread while the writer is still in use. The
    // segment may lie in the thread's shared buffer, so its bytes are copied into the writer
    // before anything else is serialized.
    const auto inner = MessagePack::SerializeUnsafe(value.inner);
    // pack_bin writes just the header with the length, and pack_bin_body the content. Both must be
    // given the same count.
    writer.pack_bin(static_cast<std::uint32_t>(inner.Count()));
    writer.pack_bin_body(reinterpret_cast<const char*>(inner.Value().data()),
                         static_cast<std::uint32_t>(inner.Count()));
  }
  Envelope Deserialize(const msgpack::object& reader,
                       const CorvidFramework::Serialization::IFormatterResolver&) const override {
    // Element 0 is the fixed text and is skipped; the entry is in element 1.
    const msgpack::object& bin = reader.via.array.ptr[1];
    const auto* data = reinterpret_cast<const std::uint8_t*>(bin.via.bin.ptr);
    // The blob is a complete MessagePack value of its own, so it goes through a full Deserialize
    // and not through the reader at hand.
    return {MessagePack::Deserialize<Entry>(Bytes(data, data + bin.via.bin.size))};
  }
};

}  // namespace

// Ties Envelope to its formatter from outside the type. The specialization must stand in a
// namespace enclosing the template, which is why the unnamed namespace is closed around it, and
// before the first use that would instantiate the general template.
template <>
struct CorvidFramework::Serialization::MessagePackFormatterOf<Envelope> {
  using type = EnvelopeFormatter;
};

namespace {

TEST(MessagePackSegment, NestedSerializationDoesNotOverwriteTheOuterOne) {
  // The inner value small (the thread's buffer) and oversized (past it, while the outer one
  // holds the thread's scratch array), the outer one exact and as a segment.
  for (const std::size_t urlSize : {std::size_t{5}, std::size_t{70000}}) {
    SCOPED_TRACE(urlSize);
    // With a 70000-character URL the inner entry exceeds the 65536-byte thread buffer; with 5
    // characters it fits.
    const Envelope envelope{{std::string(urlSize, 'u'), 9, {"t"}, 4LL, true}};
    const Bytes bytes = MessagePack::Serialize(envelope);
    EXPECT_EQ(MessagePack::Deserialize<Envelope>(bytes).inner, envelope.inner);
    // Ten characters cover the bracket, the quoted word and the comma. What follows is the blob as
    // base64 text.
    EXPECT_EQ(MessagePack::BytesToJson(bytes).substr(0, 10), R"(["sealed",)");
    EXPECT_EQ(MessagePack::SerializeUnsafe(envelope).ToArray(), bytes);
  }
}

// Writes every text as nil, and asks the standard resolver for the rest.
class NilTextFormatter : public CorvidFramework::Serialization::IMessagePackFormatter<std::string> {
 public:
  void Serialize(CorvidFramework::Serialization::MessagePackWriter& writer, const std::string&,
                 const CorvidFramework::Serialization::IFormatterResolver&) const override {
    writer.pack_nil();
  }
  std::string Deserialize(
      const msgpack::object&,
      const CorvidFramework::Serialization::IFormatterResolver&) const override {
    // Ignores the input, as the test below only writes with this formatter.
    return {};
  }
};
class NilTextResolver : public CorvidFramework::Serialization::IFormatterResolver {
 public:
  const void* GetFormatter(
      const CorvidFramework::Serialization::FormatterQuery& query) const override {
    // Its own answer is tried first. For a type other than string Answer gives null, and the
    // standard resolver takes over; asked the other way round, the standard formatter for strings
    // would win.
    if (const void* text = query.Answer(_text)) return text;
    return CorvidFramework::Serialization::StandardResolver::Instance().GetFormatter(query);
  }
  const char* Name() const noexcept override { return "NilTextResolver"; }

 private:
  NilTextFormatter _text;
};

// A record's formatter keeps its members' formatters for the resolver whose answers are fixed;
// any other resolver is still asked for every member.
TEST(MessagePackResolvers, RecordMembersFollowTheResolverOfEachCall) {
  using CorvidFramework::Serialization::MessagePackSerializer;
  const Entry entry{"u", 1, {"t"}, std::nullopt, true};
  const NilTextResolver nilTexts;
  // The two resolvers take turns for two rounds, so a member formatter kept from one call would
  // show up in the next: the default output would gain nils, or the nil output would gain texts in
  // the second round.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(MessagePackSerializer::Serialize(entry), PackedByMsgpack(entry));
    // Url and the one tag turn to null because they are texts, the tag through the list's
    // formatter. The fourth null is the empty Expires, which is nil with both resolvers.
    EXPECT_EQ(MessagePackSerializer::ToJson(MessagePackSerializer::Serialize(entry, nilTexts)),
              "[null,1,[null],null,true]");
  }
}

TEST(MessagePackErrors, ExactTexts) {
  struct Case {
    std::string error;
    const char* expected;
  };
  // The errors are computed while the table is built, and the loop below only compares them. In
  // the input, 0xa5 promises five characters but two follow, 0xc1 is a code the format never uses,
  // and 300 and -1 lie outside the ranges of uint8 and unsigned.
  const Case cases[] = {
      {ErrorText([] { MessagePack::Deserialize<int>(Bytes{}); }),
       "EndOfStreamException: Attempted to read past the end of the stream."},
      {ErrorText([] {
         MessagePack::Deserialize<std::string>(Bytes{0xa5, 'a', 'b'});
       }),
       "EndOfStreamException: Attempted to read past the end of the stream."},
      {ErrorText([] { MessagePack::Deserialize<int>(Bytes{0xc1}); }),
       "InvalidOperationException: Invalid MessagePack code was detected."},
      {ErrorText([] { MessagePack::Deserialize<int>(MessagePack::Serialize(std::string("7"))); }),
       "InvalidOperationException: Unexpected MessagePack str where an integer was expected."},
      {ErrorText([] { MessagePack::Deserialize<Entry>(MessagePack::Serialize(5)); }),
       "InvalidOperationException: Unexpected MessagePack positive integer where an array was "
       "expected."},
      {ErrorText([] { MessagePack::Deserialize<std::uint8_t>(MessagePack::Serialize(300)); }),
       "OverflowException: Arithmetic operation resulted in an overflow."},
      {ErrorText([] { MessagePack::Deserialize<unsigned>(MessagePack::Serialize(-1)); }),
       "OverflowException: Arithmetic operation resulted in an overflow."},
      {ErrorText([] { MessagePack::Serialize(packtest::Unknown{}); }),
       "FormatterNotRegisteredException: packtest::Unknown is not registered in this resolver. "
       "resolver:StandardResolver"},
      {ErrorText([] { MessagePack::Serialize(std::vector<packtest::Unknown>(1)); }),
       "FormatterNotRegisteredException: packtest::Unknown is not registered in this resolver. "
       "resolver:StandardResolver"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.error, c.expected);
}

// Headers claim more than the bytes can hold, nesting runs deep, keys nest in keys: each is
// refused with the serializer's error, by reading and by rendering, before memory or stack run
// out.
TEST(MessagePackErrors, HostileBytesAreRefused) {
  // Repeats the opening byte once per level and then adds the tail. 0x91 opens an array of one
  // element and 0x81 a map of one entry, so nested(2, 0x91, {0xc0}) is [[null]].
  const auto nested = [](std::size_t depth, std::uint8_t open, Bytes tail) {
    Bytes bytes(depth, open);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  // Every level a one-entry map whose key is the next level: 49 bytes once made 33 MB of JSON.
  Bytes keysInKeys(23, 0x81);
  // The innermost key is a one-character string holding a quote. It needs escaping at the first
  // level, and the backslashes that adds are escaped again at the next, so the text grows by a
  // multiple per level.
  keysInKeys.push_back(0xa1);
  keysInKeys.push_back('"');
  // Grows the 25 bytes to 48 with 23 nils, one value for each of the 23 maps, so the input is well
  // formed and only the size of its text is at issue.
  keysInKeys.resize(48, 0xc0);

  struct Case {
    const char* what;
    Bytes bytes;
    const char* expected;
  };
  // The length cases claim more than follows: 0xdc 0x00 0x10 promises 16 elements, which need at
  // least 16 bytes, and two are there. The nesting cases go one level past the limit, or far past
  // it. The 513 maps get 514 nils, one for the innermost key and one value per map.
  const Case cases[] = {
      {"array32 of 2^32-1",
       {0xdd, 0xff, 0xff, 0xff, 0xff},
       "EndOfStreamException: Attempted to read past the end of the stream."},
      {"map32 of 2^32-1",
       {0xdf, 0xff, 0xff, 0xff, 0xff, 0x01, 0x02},
       "EndOfStreamException: Attempted to read past the end of the stream."},
      {"array16 beyond the bytes",
       {0xdc, 0x00, 0x10, 0xc0, 0xc0},
       "EndOfStreamException: Attempted to read past the end of the stream."},
      {"str32 of 2^32-1",
       {0xdb, 0xff, 0xff, 0xff, 0xff, 'a'},
       "EndOfStreamException: Attempted to read past the end of the stream."},
      {"bin32 of 2^32-1",
       {0xc6, 0xff, 0xff, 0xff, 0xff, 0x00},
       "EndOfStreamException: Attempted to read past the end of the stream."},
      {"ext32 of 2^32-1",
       {0xc9, 0xff, 0xff, 0xff, 0xff, 0x01, 0x00},
       "EndOfStreamException: Attempted to read past the end of the stream."},
      {"513 nested arrays", nested(513, 0x91, {0xc0}),
       "InvalidOperationException: MessagePack value nested deeper than 512 levels."},
      {"50,000 nested arrays", nested(50000, 0x91, {0xc0}),
       "InvalidOperationException: MessagePack value nested deeper than 512 levels."},
      {"513 nested maps", nested(513, 0x81, Bytes(514, 0xc0)),
       "InvalidOperationException: MessagePack value nested deeper than 512 levels."},
  };
  for (const Case& c : cases) {
    // Reading as std::any accepts values of all these shapes, so the error comes from the bytes
    // and not from a type mismatch.
    EXPECT_EQ(ErrorText([&] { MessagePack::Deserialize<std::any>(c.bytes); }), c.expected)
        << c.what;
    EXPECT_EQ(ErrorText([&] { MessagePack::BytesToJson(c.bytes); }), c.expected) << c.what;
  }
  // Checked apart from the table, as the refusal concerns the rendered text; the bytes themselves
  // are within the nesting limit.
  EXPECT_EQ(ErrorText([&] { MessagePack::BytesToJson(keysInKeys); }),
            "InvalidOperationException: MessagePack value too large to render as JSON text.");

  // The JSON parser keeps the same limit of 512 levels but reports it as its own exception type.
  EXPECT_EQ(ErrorText([] { MessagePack::JsonToBytes(std::string(50000, '[')); }),
            "JsonException: JSON text nested deeper than 512 levels.");

  // Right at the bounds is still a value.
  const Bytes deepest = nested(512, 0x91, {0xc0});
  EXPECT_EQ(MessagePack::BytesToJson(deepest),
            std::string(512, '[') + "null" + std::string(512, ']'));
  // The counterpart of the array16 case above: the same header with a count of 2 that the bytes do
  // hold.
  EXPECT_EQ(MessagePack::BytesToJson(Bytes{0xdc, 0x00, 0x02, 0xc0, 0xc0}), "[null,null]");
  // Keys that are maps keep their JSON inside quotes, escaped again at each level.
  EXPECT_EQ(MessagePack::BytesToJson(Bytes{0x81, 0x81, 0x81, 0x01, 0x02, 0x03, 0x04}),
            R"({"{\"{\\\"1\\\":2}\":3}":4})");
}

TEST(MessagePackJson, RendersAndParses) {
  // The quote and the line break in the URL must come out escaped, or the text could not be parsed
  // back.
  const Entry entry{"a\"b\n", 3, {"x"}, std::nullopt, true};
  EXPECT_EQ(MessagePack::ToJson(entry), R"(["a\"b\n",3,["x"],null,true])");
  EXPECT_EQ(MessagePack::JsonToObject<Entry>(MessagePack::ToJson(entry)), entry);

  std::map<int, Bytes> keyed{{-1, Bytes{0xff, 0x00}}};
  // JSON keys must be strings, so the integer key is put in quotes. The bytes 0xff 0x00 are shown
  // as base64.
  EXPECT_EQ(MessagePack::BytesToJson(PackedByMsgpack(keyed)), R"({"-1":"/wA="})");
  // A whole real prints without a decimal point, so turning this text back into bytes would make
  // the 1 an integer.
  EXPECT_EQ(MessagePack::BytesToJson(MessagePack::Serialize(std::vector<double>{0.5, 1.0, 1e20})),
            "[0.5,1,1E+20]");

  // Objects keep their text order; integers take the shortest form and reals float64.
  EXPECT_EQ(MessagePack::JsonToBytes(R"({"b":1,"a":[-1,2.0]})"),
            (Bytes{0x82, 0xa1, 'b', 0x01, 0xa1, 'a', 0x92, 0xff, 0xcb, 0x40, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(MessagePack::BytesToJson(MessagePack::JsonToBytes(R"({"b":1,"a":[-1,"\u00e9"]})")),
            "{\"b\":1,\"a\":[-1,\"\xC3\xA9\"]}");
}

}  // namespace
