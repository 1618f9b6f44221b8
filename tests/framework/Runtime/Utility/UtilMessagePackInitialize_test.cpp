// Initialize changes the process-wide default resolver for good, so its whole story is one
// test in a program of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "framework/Runtime/Utility/UtilMessagePack.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace CorvidFramework::Serialization;
using CorvidFramework::Util::MessagePack;

// A type that no resolver in the chain answers for. The error text expected below spells out its
// namespace and name, so renaming or moving it breaks that comparison.
struct Unknown {};

// Writes integers as their decimal text, where the built-in resolver would write numbers.
class IntAsTextFormatter : public IMessagePackFormatter<int> {
 public:
  void Serialize(MessagePackWriter& writer, const int& value,
                 const IFormatterResolver&) const override {
    // 42 leaves as 0xa2 '4' '2', a string header with the length in its low bits and then the
    // digits, where the built-in formatter would write the single byte 0x2a.
    writer.WriteString(std::to_string(value));
  }
  int Deserialize(const msgpack::object& reader, const IFormatterResolver&) const override {
    // A msgpack string is a pointer and a length with no terminator, so the length must go into
    // the copy before stoi reads it.
    return std::stoi(std::string(reader.via.str.ptr, reader.via.str.size));
  }
};

class IntAsTextResolver : public IFormatterResolver {
 public:
  const void* GetFormatter(const FormatterQuery& query) const override {
    // Answer yields the formatter only when the query is for int; for other types the null result
    // lets the chain go on to the next resolver.
    return query.Answer(_formatter);
  }
  const char* Name() const noexcept override { return "IntAsTextResolver"; }

 private:
  // GetFormatter hands out this member's address, so the resolver has to outlive whoever holds the
  // answer.
  IntAsTextFormatter _formatter;
};

TEST(MessagePackInitialize, CustomResolverWinsUntilTheChainIsFixed) {
  EXPECT_STREQ(MessagePackSerializer::DefaultResolver().Name(), "StandardResolver");
  // Serializing through the standard resolver first does not block the Initialize that follows.
  EXPECT_EQ(MessagePack::Serialize(5), (Bytes{0x05}));

  MessagePack::Initialize({std::make_shared<IntAsTextResolver>()});
  EXPECT_STREQ(MessagePackSerializer::DefaultResolver().Name(), "CompositeResolver");

  EXPECT_EQ(MessagePack::Serialize(5), (Bytes{0xa1, '5'}));
  EXPECT_EQ(MessagePack::Serialize(std::vector<int>{1, 2}), (Bytes{0x92, 0xa1, '1', 0xa1, '2'}))
      << "the caller's resolver serves inside lists too";
  EXPECT_EQ(MessagePack::Deserialize<std::vector<int>>(Bytes{0x91, 0xa2, '4', '2'}),
            std::vector<int>{42});
  EXPECT_EQ(MessagePack::Serialize(std::string("s")), (Bytes{0xa1, 's'}))
      << "the built-in resolvers follow";
  // 0xca marks a float32, and 2.5f is 0x40200000 in big-endian order.
  EXPECT_EQ(MessagePack::Serialize(2.5f), (Bytes{0xca, 0x40, 0x20, 0, 0}));

  try {
    MessagePack::Serialize(Unknown{});
    FAIL() << "no exception";
  } catch (const FormatterNotRegisteredException& e) {
    EXPECT_EQ(e.Message(),
              "(anonymous namespace)::Unknown is not registered in this resolver. "
              "resolver:CompositeResolver");
  }

  // The chain has already served formatters by now, so even an empty list of resolvers is refused.
  try {
    MessagePack::Initialize({});
    FAIL() << "no exception";
  } catch (const alder::InvalidOperationException& e) {
    EXPECT_EQ(e.Message(), "Register must call on startup(before use GetFormatter<T>).");
  }
  EXPECT_EQ(MessagePack::Serialize(5), (Bytes{0xa1, '5'}))
      << "the refused registration changed nothing";
}

}  // namespace
