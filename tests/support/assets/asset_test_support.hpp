#pragma once
// Shared by the asset tests: small real files (PNG, WAV), a scratch folder, and a fixture that
// leaves no bundle or resource loaded behind.
#include <png.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/bundle_format.hpp"
#include "engine/assets/resources.hpp"
#include "tests/support/engine_fixture.hpp"
#include "tests/support/log_capture.hpp"
#include "tests/support/test_files.hpp"

namespace assettest {

using Bytes = std::vector<std::uint8_t>;
using alder::bundlefile::AssetKind;

inline Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// An RGBA PNG whose pixel (x, y), y counted from the file's top row, is (x, y, x + y, 255).
inline Bytes MakePng(int width, int height) {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = static_cast<std::uint8_t>(x + y);
      p[3] = 255;
    }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

// 16-bit PCM WAV; sample i of every channel is i * 100.
inline Bytes MakeWav(int channels, int rate, int frames) {
  const std::uint32_t dataSize = static_cast<std::uint32_t>(frames * channels * 2);
  Bytes out;
  out.reserve(44 + dataSize);
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto u16 = [&](std::uint16_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  };
  auto text = [&](const char* t) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
  };
  text("RIFF");
  u32(36 + dataSize);
  text("WAVE");
  text("fmt ");
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(rate));
  u32(static_cast<std::uint32_t>(rate * channels * 2));
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  text("data");
  u32(dataSize);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) u16(static_cast<std::uint16_t>(i * 100));
  return out;
}

using alder::test::ReadFileBytes;
using alder::test::WriteFile;

// A template document: one root object with the given components array.
inline std::string TemplateJson(const std::string& name, const std::string& components = "[]") {
  return R"({"format":"alder-scene","version":1,"objects":[{"id":1,"name":")" + name +
         R"(","components":)" + components + "}]}";
}

class AssetTest : public alder::test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("alder-assets-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    for (alder::AssetBundle* bundle : alder::AssetBundle::GetAllLoadedAssetBundles())
      bundle->Unload(true);
    alder::Resources::UnloadAll();
    alder::Resources::SetRoot("");
    EngineTest::TearDown();
    std::filesystem::remove_all(dir);
  }
  // Writes the bundle into the scratch folder and returns its path.
  std::string WriteBundleFile(const std::string& name, const alder::bundlefile::BundleSpec& spec) {
    const auto path = dir / name;
    WriteFile(path, alder::bundlefile::WriteBundle(spec));
    return path.string();
  }

  std::filesystem::path dir;
};

}  // namespace assettest
