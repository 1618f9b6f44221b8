// The byte forms of the three integer families, IntExts, LongExts and ShortExts, side by side.
#include "framework/Runtime/Extensions/BaseType/IntExts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "framework/Runtime/Extensions/BaseType/LongExts.hpp"
#include "framework/Runtime/Extensions/BaseType/ShortExts.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(IntegerBytesTest, LittleEndianInTheTypesWidth) {
  EXPECT_EQ(CorvidFramework::IntExts::GetBytes(0x01020304), (Bytes{0x04, 0x03, 0x02, 0x01}));
  // Negative numbers keep their two's complement form: -2 is 0xFFFFFFFE, so the low byte 0xFE
  // comes first and the rest are 0xFF.
  EXPECT_EQ(CorvidFramework::IntExts::GetBytes(-2), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(CorvidFramework::LongExts::GetBytes(0x0102030405060708),
            (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(CorvidFramework::LongExts::GetBytes(INT64_MIN), (Bytes{0, 0, 0, 0, 0, 0, 0, 0x80}));
  // In 16 bits -256 is 0xFF00, low byte 0x00 first. The cast is there because the literal alone is
  // an int.
  EXPECT_EQ(CorvidFramework::ShortExts::GetBytes(static_cast<std::int16_t>(-256)),
            (Bytes{0x00, 0xFF}));
}

}  // namespace
