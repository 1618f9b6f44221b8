#pragma once
// One large file of pseudo-random bytes per benchmark run, written into a fresh folder under
// the temporary folder and removed at exit, for the benchmarks that read files.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace alder::bench {

// The first call writes the file (`size` bytes, folder named after `prefix`); later calls
// return the same path whatever they pass.
inline const std::string& SampleFile(const char* prefix, std::size_t size) {
  static const std::string path = [&] {
    std::string folder =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(folder.data()) == nullptr) throw std::runtime_error("mkdtemp");
    std::vector<char> bytes(size);
    std::uint32_t state = 88172645u;
    for (char& byte : bytes) {
      state ^= state << 13;
      state ^= state >> 17;
      state ^= state << 5;
      byte = static_cast<char>(state >> 24);
    }
    const std::string file = folder + "/sample.bin";
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    static const struct Cleanup {
      std::string folder;
      ~Cleanup() { std::filesystem::remove_all(folder); }
    } cleanup{folder};
    return file;
  }();
  return path;
}

}  // namespace alder::bench
