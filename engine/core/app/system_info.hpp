#pragma once
// Facts about the device. Hardware facts are read from the system once; the graphics facts
// are placeholders until the renderer reports its device through SetGraphicsDevice.
#include <string>
#include <string_view>

namespace alder {

struct GraphicsDeviceInfo {
  std::string name = "Null Device";
  int memorySizeMB = 0;
  int maxTextureSize = 4096;
};

struct DeviceCapabilities {
  bool accelerometer = false;
  bool gyroscope = false;
  bool locationService = false;
  bool vibration = false;
};

class SystemInfo {
 public:
  // What deviceUniqueIdentifier returns when the machine has no identity to derive one from.
  static constexpr std::string_view unsupportedIdentifier = "n/a";

  static std::string deviceModel();  // DMI vendor and product, else "PC"
  static std::string deviceName();   // host name
  // Stable for this machine, the same for every run: hex of a hash of /etc/machine-id (the
  // raw id never leaves the process).
  static std::string deviceUniqueIdentifier();
  static std::string operatingSystem();  // "Linux 6.1.0-18-amd64 x86_64 (Debian GNU/Linux 12)"
  static std::string processorType();    // CPU model name, else the machine architecture
  static int processorCount();
  static int systemMemorySize();  // MB

  static std::string graphicsDeviceName();
  static int graphicsMemorySize();  // MB
  static int maxTextureSize();
  static void SetGraphicsDevice(GraphicsDeviceInfo info);

  // All false on desktop.
  static bool supportsAccelerometer();
  static bool supportsGyroscope();
  static bool supportsLocationService();
  static bool supportsVibration();
  static void SetCapabilities(DeviceCapabilities capabilities);

  static void ResetForTests();
};

// 32 lowercase hex digits derived from a machine id's text (surrounding whitespace ignored);
// unsupportedIdentifier for an empty id.
std::string DeviceIdentifierFromMachineId(std::string_view machineId);

}  // namespace alder
