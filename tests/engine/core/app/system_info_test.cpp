/*
 * Checks three kinds of system facts: the identifier hashed from a machine id, the values read
 * from the running host, and the graphics and capability values that can be set from outside. The
 * last kind is static state, so its test ends with an application reset that restores the
 * defaults.
 */
#include "engine/core/app/system_info.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/core/app/application.hpp"

namespace alder {
namespace {

// An empty string passes as well, so the caller checks the length separately.
bool IsLowerHex(const std::string& text) {
  return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(SystemInfoTest, DeviceIdentifierIsAStableHashOfTheMachineId) {
  const std::string id = DeviceIdentifierFromMachineId("4c4c4544004e4b1080563b4c04d6b0f1");
  EXPECT_EQ(id.size(), 32u);
  EXPECT_TRUE(IsLowerHex(id)) << id;
  // Surrounding whitespace is dropped before hashing, so an id read together with its newline
  // gives the same result.
  EXPECT_EQ(DeviceIdentifierFromMachineId("  4c4c4544004e4b1080563b4c04d6b0f1\n"), id);
  EXPECT_NE(DeviceIdentifierFromMachineId("4c4c4544004e4b1080563b4c04d6b0f2"), id);
  EXPECT_EQ(id.find("4c4c4544004e4b10"), std::string::npos) << "the raw id must not show through";
  // Nothing is left after trimming, so the fixed unsupported value comes back instead of a hash of
  // nothing.
  EXPECT_EQ(DeviceIdentifierFromMachineId(" \n"), SystemInfo::unsupportedIdentifier);
}

TEST(SystemInfoTest, DeviceIdentifierOfThisMachineComesFromItsMachineId) {
  std::ifstream in("/etc/machine-id");
  std::string machineId;
  if (!std::getline(in, machineId) || machineId.empty()) GTEST_SKIP() << "no /etc/machine-id here";
  EXPECT_EQ(SystemInfo::deviceUniqueIdentifier(), DeviceIdentifierFromMachineId(machineId));
}

TEST(SystemInfoTest, HostFactsAreFilledIn) {
  EXPECT_GE(SystemInfo::processorCount(), 1);
  EXPECT_GT(SystemInfo::systemMemorySize(), 0);
  EXPECT_FALSE(SystemInfo::deviceModel().empty());
  EXPECT_FALSE(SystemInfo::deviceName().empty());
  EXPECT_FALSE(SystemInfo::processorType().empty());
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(SystemInfo::operatingSystem().rfind("Linux ", 0), 0u) << SystemInfo::operatingSystem();
}

TEST(SystemInfoTest, GraphicsAndCapabilitiesCanBeReportedAndReset) {
  EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Null Device");
  EXPECT_FALSE(SystemInfo::supportsAccelerometer() || SystemInfo::supportsGyroscope() ||
               SystemInfo::supportsLocationService() || SystemInfo::supportsVibration());

  SystemInfo::SetGraphicsDevice({"Mali-G78", 2048, 8192});
  // The flags are positional; the one false entry is the location service.
  SystemInfo::SetCapabilities({true, true, false, true});
  EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Mali-G78");
  EXPECT_EQ(SystemInfo::graphicsMemorySize(), 2048);
  EXPECT_EQ(SystemInfo::maxTextureSize(), 8192);
  EXPECT_TRUE(SystemInfo::supportsAccelerometer());
  EXPECT_FALSE(SystemInfo::supportsLocationService());

  Application::ResetForTests();
  EXPECT_EQ(SystemInfo::graphicsDeviceName(), "Null Device");
  EXPECT_EQ(SystemInfo::maxTextureSize(), 4096);
  EXPECT_FALSE(SystemInfo::supportsVibration());
}

}  // namespace
}  // namespace alder
