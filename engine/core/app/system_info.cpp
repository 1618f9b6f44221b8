/*
 * Answers questions about the device from two sources. Host facts are read from system files and
 * calls on the first request, then kept unchanged for the life of the process. Graphics facts and
 * capabilities live in a mutex-guarded Overrides object that setters replace and ResetForTests
 * puts back; the host facts are not affected by a reset.
 */
#include "engine/core/app/system_info.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "engine/core/base/test_reset.hpp"

namespace alder {

namespace {

// Returns a view into the caller's text, so it must not outlive that text. Text of whitespace
// alone gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A file that is missing or unreadable leaves line empty, so callers test for an empty string
// rather than an error.
std::string FirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return std::string(Trim(line));
}

// "key: value" or key=value lines, as /proc/cpuinfo and /etc/os-release write them.
std::string FieldOf(const char* path, std::string_view key, char separator) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const auto at = line.find(separator);
    // Splits at the first separator only, so a value may contain more of them. The key is trimmed
    // because /proc/cpuinfo pads it with tabs.
    if (at == std::string::npos || Trim(std::string_view(line).substr(0, at)) != key) continue;
    std::string_view value = Trim(std::string_view(line).substr(at + 1));
    // Strips one pair of quotes, as in PRETTY_NAME="Debian". The size check keeps a lone quote
    // from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    // The first match wins; /proc/cpuinfo repeats "model name" for each processor.
    return std::string(value);
  }
  return {};
}

// XORs each byte in before multiplying. Unsigned overflow wraps modulo 2^64, which the hash relies
// on. Changing anything here changes every device identifier.
std::uint64_t Fnv1a(std::string_view text, std::uint64_t seed) {
  std::uint64_t hash = seed;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

struct HostFacts {
  std::string deviceModel;
  std::string deviceName;
  std::string deviceUniqueIdentifier;
  std::string operatingSystem;
  std::string processorType;
  int processorCount = 1;
  int systemMemorySize = 0;
};

HostFacts ReadHostFacts() {
  HostFacts facts;
  const std::string vendor = FirstLine("/sys/devices/virtual/dmi/id/sys_vendor");
  const std::string product = FirstLine("/sys/devices/virtual/dmi/id/product_name");
  // Trimming removes the joining space when one part is missing; with both missing the result is
  // empty and "PC" is used.
  const std::string model(Trim(vendor + " " + product));
  facts.deviceModel = model.empty() ? "PC" : model;

  char host[256] = {};
  // The buffer starts zeroed and its last byte is withheld from gethostname, so a truncated name
  // is still terminated.
  facts.deviceName = gethostname(host, sizeof host - 1) == 0 ? host : "localhost";

  std::string machineId = FirstLine("/etc/machine-id");
  if (machineId.empty()) machineId = FirstLine("/var/lib/dbus/machine-id");
  facts.deviceUniqueIdentifier = DeviceIdentifierFromMachineId(machineId);

  utsname uts{};
  // Stays empty if uname fails; the processor fallback below tests for that.
  std::string machine;
  if (uname(&uts) == 0) {
    machine = uts.machine;
    facts.operatingSystem = fmt::format("{} {} {}", uts.sysname, uts.release, uts.machine);
  } else {
    facts.operatingSystem = "Linux";
  }
  const std::string distribution = FieldOf("/etc/os-release", "PRETTY_NAME", '=');
  if (!distribution.empty()) facts.operatingSystem += " (" + distribution + ")";

  facts.processorType = FieldOf("/proc/cpuinfo", "model name", ':');
  if (facts.processorType.empty()) facts.processorType = machine.empty() ? "Unknown" : machine;

  // The standard lets this return 0 when the count is unknown, so at least 1 is reported.
  const unsigned threads = std::thread::hardware_concurrency();
  facts.processorCount = threads > 0 ? static_cast<int>(threads) : 1;

  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf gives -1 on failure, which leaves the size at 0. The product is taken in 64 bits
  // before dividing: 4194304 pages of 4096 bytes make 16384 MB.
  if (pages > 0 && pageSize > 0)
    facts.systemMemorySize =
        static_cast<int>(static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize) /
                         (1024ULL * 1024ULL));
  return facts;
}

const HostFacts& Host() {
  // Static initialisation makes concurrent first callers wait for a single read. The object is
  // never freed, so it stays usable during static destruction.
  static const HostFacts* const facts = new HostFacts(ReadHostFacts());
  return *facts;
}

// Both structs share one mutex, and Graphics and Capabilities return copies taken under it.
struct Overrides {
  std::mutex mutex;
  GraphicsDeviceInfo graphics;
  DeviceCapabilities capabilities;
};

Overrides& overrides() {
  static Overrides* const instance = new Overrides;
  return *instance;
}

GraphicsDeviceInfo Graphics() {
  std::lock_guard lock(overrides().mutex);
  return overrides().graphics;
}

DeviceCapabilities Capabilities() {
  std::lock_guard lock(overrides().mutex);
  return overrides().capabilities;
}

}  // namespace

std::string DeviceIdentifierFromMachineId(std::string_view machineId) {
  machineId = Trim(machineId);
  // Checked before salting, since the salted text is never empty and would give all machines
  // without an id the same hash.
  if (machineId.empty()) return std::string(SystemInfo::unsupportedIdentifier);
  // Salted so the value differs from what other programs derive from the same machine id.
  const std::string salted = std::string("alder.deviceUniqueIdentifier:") + std::string(machineId);
  // Two 64-bit hashes of the same text, the second seed being the first with its halves swapped.
  // Each is zero-padded to 16 digits, so the length is always 32.
  return fmt::format("{:016x}{:016x}", Fnv1a(salted, 0xcbf29ce484222325ULL),
                     Fnv1a(salted, 0x84222325cbf29ce4ULL));
}

std::string SystemInfo::deviceModel() { return Host().deviceModel; }
std::string SystemInfo::deviceName() { return Host().deviceName; }
std::string SystemInfo::deviceUniqueIdentifier() { return Host().deviceUniqueIdentifier; }
std::string SystemInfo::operatingSystem() { return Host().operatingSystem; }
std::string SystemInfo::processorType() { return Host().processorType; }
int SystemInfo::processorCount() { return Host().processorCount; }
int SystemInfo::systemMemorySize() { return Host().systemMemorySize; }

std::string SystemInfo::graphicsDeviceName() { return Graphics().name; }
int SystemInfo::graphicsMemorySize() { return Graphics().memorySizeMB; }
int SystemInfo::maxTextureSize() { return Graphics().maxTextureSize; }

void SystemInfo::SetGraphicsDevice(GraphicsDeviceInfo info) {
  std::lock_guard lock(overrides().mutex);
  overrides().graphics = std::move(info);
}

bool SystemInfo::supportsAccelerometer() { return Capabilities().accelerometer; }
bool SystemInfo::supportsGyroscope() { return Capabilities().gyroscope; }
bool SystemInfo::supportsLocationService() { return Capabilities().locationService; }
bool SystemInfo::supportsVibration() { return Capabilities().vibration; }

void SystemInfo::SetCapabilities(DeviceCapabilities capabilities) {
  std::lock_guard lock(overrides().mutex);
  overrides().capabilities = capabilities;
}

void SystemInfo::ResetForTests() {
  std::lock_guard lock(overrides().mutex);
  overrides().graphics = GraphicsDeviceInfo{};
  overrides().capabilities = DeviceCapabilities{};
}
ALDER_REGISTER_RESET(reset_order::kSettings, &SystemInfo::ResetForTests);

}  // namespace alder
