/*
 * Checks the packing of bit vectors into bytes and 32-bit integers, and the rendering of bytes as
 * hex digits or as text. GetArrayLength gives the number of cells that a number of bits needs.
 * ToHex and ToString both accept a range but report a bad one differently: ToHex with an
 * IndexOutOfRangeException, ToString with argument exceptions that name the parameter.
 */
#include "framework/Runtime/Extensions/Collections/BitArrayExts.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/base/exceptions.hpp"

namespace {

using CorvidFramework::BitArrayExts;
using Bytes = std::vector<std::uint8_t>;

// Each listed index must be below length, since operator[] on the vector does no bounds check.
std::vector<bool> BitsSet(std::size_t length, std::initializer_list<std::size_t> set) {
  std::vector<bool> bits(length);
  for (std::size_t i : set) bits[i] = true;
  return bits;
}

TEST(BitArrayExtsTest, GetArrayLength) {
  struct Case {
    int n, div, cells;
  };
  // The division rounds up, and a count of zero or less needs no cells. The INT_MAX row rules out
  // computing (n + div - 1) / div in int, which overflows; (n - 1) / div + 1 gives 268435455 + 1.
  const Case cases[] = {{0, 8, 0},   {1, 8, 1},  {8, 8, 1},
                        {9, 8, 2},   {-5, 8, 0}, {32, 32, 1},
                        {33, 32, 2}, {9, -8, 0}, {INT_MAX, 8, 268435456}};
  for (const Case& c : cases)
    EXPECT_EQ(BitArrayExts::GetArrayLength(c.n, c.div), c.cells) << c.n << " / " << c.div;
  EXPECT_THROW(BitArrayExts::GetArrayLength(5, 0), alder::DivideByZeroException);
  EXPECT_EQ(BitArrayExts::GetArrayLength(std::vector<bool>(17), 8), 3);
}

TEST(BitArrayExtsTest, PackingCountsFromTheLeastSignificantBit) {
  // Bit 8 is the lowest bit of the second byte, so nine bits need two bytes and the seven unused
  // bits stay 0.
  EXPECT_EQ(BitArrayExts::ToByteArray(BitsSet(9, {0, 8})), (Bytes{0x01, 0x01}));
  // Bit 1 is 0x02 and bit 7 is 0x80, together 0x82.
  EXPECT_EQ(BitArrayExts::ToByteArray(BitsSet(8, {1, 7})), (Bytes{0x82}));
  EXPECT_TRUE(BitArrayExts::ToByteArray({}).empty());
  // Bit 31 is the sign bit, so on its own it gives the smallest Int32.
  EXPECT_EQ(BitArrayExts::ToInt32Array(BitsSet(32, {31})),
            (std::vector<std::int32_t>{std::numeric_limits<std::int32_t>::min()}));
  EXPECT_EQ(BitArrayExts::ToInt32Array(BitsSet(33, {0, 32})), (std::vector<std::int32_t>{1, 1}));
}

TEST(BitArrayExtsTest, HexText) {
  EXPECT_EQ(BitArrayExts::ToHex(Bytes{0x00, 0xAB, 0x0F}), "00AB0F");
  EXPECT_EQ(BitArrayExts::ToHex(Bytes{}), "");
  EXPECT_EQ(BitArrayExts::ToHex(std::uint8_t{0x0A}), "0A");
  EXPECT_EQ(BitArrayExts::ToHex(Bytes{0xAB, 0x05}, "x2"), "ab05");
  // The format applies to each byte separately: D3 writes three decimal digits, so 7 becomes 007
  // and 200 stays 200.
  EXPECT_EQ(BitArrayExts::ToHex(Bytes{7, 200}, "D3"), "007200");
}

TEST(BitArrayExtsTest, HexTextOfARange) {
  const Bytes bytes{0x10, 0x20, 0x30};
  struct Case {
    int offset, count;
    const char* text;  // nullptr: IndexOutOfRangeException
  };
  const Case cases[] = {
      {0, 3, "102030"},
      {1, 2, "2030"},
      {2, 1, "30"},
      {1, 0, ""},
      {99, 0, ""},  // a count of 0 never reads the array
      {1, -4, ""},
      {2, 5, nullptr},
      {3, 1, nullptr},
      {-1, 2, nullptr},
      // offset + count overflows to a negative number: the old bound test added the two and
      // let this range through.
      {2, INT_MAX, nullptr},
      {INT_MAX, INT_MAX, nullptr},
  };
  for (const Case& c : cases) {
    if (c.text != nullptr) {
      EXPECT_EQ(BitArrayExts::ToHex(bytes, c.offset, c.count), c.text)
          << c.offset << ", " << c.count;
    } else {
      EXPECT_THROW(BitArrayExts::ToHex(bytes, c.offset, c.count), alder::IndexOutOfRangeException)
          << c.offset << ", " << c.count;
    }
  }
}

TEST(BitArrayExtsTest, BytesAsText) {
  const Bytes bytes{'h', 'i', 0xC3, 0xA9, 0xFF};
  // The pair 0xC3 0xA9 is valid UTF-8 and is kept. The byte 0xFF cannot occur in UTF-8 and is
  // replaced by U+FFFD, which is EF BF BD.
  EXPECT_EQ(BitArrayExts::ToString(bytes), "hi\xC3\xA9\xEF\xBF\xBD");
  EXPECT_EQ(BitArrayExts::ToString(bytes, 2, 2), "\xC3\xA9");
  // An index equal to the length is accepted as long as the count is 0.
  EXPECT_EQ(BitArrayExts::ToString(bytes, 5, 0), "");

  struct Case {
    int index, count;
    const char* param;
    const char* message;
  };
  // In the last two rows both numbers are non-negative but the range leaves the five bytes, so the
  // error names the buffer. As 1 + INT_MAX overflows an int, the bound cannot be tested by adding
  // the two.
  const Case cases[] = {
      {-1, 1, "index", "Non-negative number required."},
      {0, -1, "count", "Non-negative number required."},
      {4, 2, "bytes", "Index and count must refer to a location within the buffer."},
      {1, INT_MAX, "bytes", "Index and count must refer to a location within the buffer."},
  };
  for (const Case& c : cases) {
    try {
      BitArrayExts::ToString(bytes, c.index, c.count);
      // FAIL would return from the test, whereas ADD_FAILURE lets the remaining cases run.
      ADD_FAILURE() << "no exception for " << c.index << ", " << c.count;
    } catch (const alder::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), c.param);
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  const Bytes* none = nullptr;
  try {
    BitArrayExts::ToString(none);
    ADD_FAILURE() << "no exception";
  } catch (const alder::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "bytes");
  }
  // The null check applies even to an empty range, which would read nothing.
  EXPECT_THROW(BitArrayExts::ToString(none, 0, 0), alder::ArgumentNullException);
}

}  // namespace
