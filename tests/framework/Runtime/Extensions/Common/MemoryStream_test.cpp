/*
 * Checks the in-memory stream: writing past the end grows it, reading past the end gives nothing,
 * and closing stops reads but leaves the bytes available.
 */
#include "framework/Runtime/Extensions/Common/MemoryStream.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/base/exceptions.hpp"
#include "tests/support/framework/expect_error.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using CorvidFramework::MemoryStream;
using CorvidFramework::SeekOrigin;
using CorvidFramework::test::ThrowsExactly;

TEST(MemoryStreamTest, GrowsAsItIsWrittenAndReadsBack) {
  MemoryStream memory;
  memory.Write(Bytes{1, 2, 3});
  // Two past the end of the three bytes. The move itself is allowed, and the write then stretches
  // the content to six.
  memory.set_Position(5);
  memory.Write(Bytes{9});
  EXPECT_EQ(memory.ToArray(), (Bytes{1, 2, 3, 0, 0, 9}));  // the gap is zero bytes
  memory.Seek(1, SeekOrigin::Begin);
  Bytes two(2);
  EXPECT_EQ(memory.Read(two), 2u);
  EXPECT_EQ(two, (Bytes{2, 3}));
  memory.set_Position(10);
  EXPECT_EQ(memory.Read(two), 0u);
  // Pulls the position back from 10 to the new end.
  memory.SetLength(2);
  EXPECT_EQ(memory.Position(), 2);
  EXPECT_EQ(memory.ToArray(), (Bytes{1, 2}));
}

TEST(MemoryStreamTest, ClosedStreamKeepsItsBytesButRefusesUse) {
  MemoryStream memory(Bytes{4, 5});
  memory.Close();
  // ToArray still works after Close, so a result can be collected from a finished stream.
  EXPECT_EQ(memory.ToArray(), (Bytes{4, 5}));
  EXPECT_FALSE(memory.CanRead());
  Bytes one(1);
  EXPECT_TRUE(ThrowsExactly<alder::ObjectDisposedException>([&] { memory.Read(one); },
                                                            "Cannot access a closed Stream."));
}

}  // namespace
