// Loading assets from a bundle file, blocking, against reading the same bytes with
// std::ifstream; decoding (PNG, template JSON) measured on its own.
#include <benchmark/benchmark.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/asset_bundle.hpp"
#include "engine/assets/bundle_format.hpp"
#include "engine/assets/texture2d.hpp"
#include "engine/core/scene/object_ops.hpp"
#include "engine/core/scene/scene_object.hpp"
#include "engine/core/scenefile/scene_files.hpp"

namespace {

namespace bf = alder::bundlefile;
using Bytes = std::vector<std::uint8_t>;

// 512x512 RGBA (1 MiB of pixels) of noise, so the PNG stays about as large as its pixels.
Bytes NoisePng() {
  const int side = 512;
  Bytes pixels(static_cast<std::size_t>(side) * side * 4);
  // The seed is fixed, so each run packs the same pixels and PNG sizes stay comparable. The state
  // is unsigned and wraps at 2^32 by definition.
  std::uint32_t state = 12345;
  for (auto& p : pixels) {
    state = state * 1664525u + 1013904223u;
    // The top byte is taken because the low bits of such a generator repeat quickly: multiplier
    // and increment are both odd, so the lowest bit merely alternates, which PNG would compress
    // well.
    p = static_cast<std::uint8_t>(state >> 24);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = side;
  image.height = side;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  // With a null target libpng only works out the space needed and stores it in size; the second
  // call does the writing. A row stride of 0 means tightly packed rows.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  Bytes out(size);
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  // The second call sets size to the bytes really written, so the buffer is trimmed to the PNG's
  // own length.
  out.resize(size);
  return out;
}

// Object i hangs under object i / 2, which makes a binary tree: 2 and 3 under 1, 200 under 100. A
// parent's id is below its child's, so parents come first in the text, and 200 lies eight levels
// deep.
std::string TemplateWith200Objects() {
  std::string objects;
  for (int i = 1; i <= 200; ++i) {
    if (i > 1) objects += ',';
    objects += R"({"id":)" + std::to_string(i) + R"(,"name":"Part)" + std::to_string(i) +
               R"(","parent":)" + std::to_string(i == 1 ? 0 : (i / 2)) +
               R"(,"transform":{"position":{"x":1,"y":2,"z":3},"scale":{"x":1,"y":1,"z":1}}})";
  }
  return R"({"format":"alder-scene","version":1,"objects":[)" + objects + "]}";
}

// The inputs shared by all the benchmarks. The PNG and the JSON stay in memory beside their
// bundles, so decoding alone works on the same content that the full load takes from disk.
struct Files {
  std::filesystem::path dir;
  std::string textureBundle, templateBundle;
  Bytes png;
  std::string templateJson;
  Files() {
    // The process id keeps two runs at the same time out of each other's folder, which the
    // destructor deletes whole.
    dir = std::filesystem::temp_directory_path() /
          ("alder-assets-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    png = NoisePng();
    templateJson = TemplateWith200Objects();
    // Each bundle holds a single entry; the payload benchmarks rely on this when they take
    // entries[0].
    textureBundle = Write("texture.bundle", {{{"noise.png", bf::AssetKind::Texture, png}}});
    templateBundle =
        Write("template.bundle", {{{"big.template.json", bf::AssetKind::Template,
                                    Bytes(templateJson.begin(), templateJson.end())}}});
  }
  ~Files() { std::filesystem::remove_all(dir); }
  // The stream closes as the function returns, so the bytes are flushed before a caller can open
  // the returned path.
  std::string Write(const char* name, const bf::BundleSpec& spec) {
    const Bytes bytes = bf::WriteBundle(spec);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return (dir / name).string();
  }
};

Files& F() {
  // Built on the first call and destroyed at normal exit, which removes the folder; later calls
  // only return the reference.
  static Files files;
  return files;
}

Bytes ReadWithIfstream(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The end position gives the size, so the buffer is allocated once. The path must name a
  // readable file.
  in.seekg(0, std::ios::end);
  Bytes bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Call it after the loop, when iterations() is the full count. The rate is based on the bundle's
// size on disk, not on the decoded size.
void SetBytes(benchmark::State& state, const std::string& path) {
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

// Baselines: the file's bytes, nothing else.
void BM_Texture_Ifstream(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadWithIfstream(F().textureBundle));
  SetBytes(state, F().textureBundle);
}
void BM_Template_Ifstream(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadWithIfstream(F().templateBundle));
  SetBytes(state, F().templateBundle);
}

// The bundle's share without decoding: read the file, check header, index and CRC (open),
// then copy or inflate the payload out of the loaded bytes.
void BM_Texture_BundleOpen(benchmark::State& state) {
  // Unloading within the iteration keeps bundles from piling up, so its cost is part of the
  // figure.
  for (auto _ : state) alder::AssetBundle::LoadFromFile(F().textureBundle)->Unload(true);
  SetBytes(state, F().textureBundle);
}
// The check every open makes: CRC-32 of the bytes after the header.
void BM_Texture_Crc(benchmark::State& state) {
  // Read before the loop, so that disk access stays out of the checksum's time.
  const Bytes file = ReadWithIfstream(F().textureBundle);
  for (auto _ : state) benchmark::DoNotOptimize(bf::ComputeCrc(file));
  SetBytes(state, F().textureBundle);
}
void BM_Template_BundleOpen(benchmark::State& state) {
  for (auto _ : state) alder::AssetBundle::LoadFromFile(F().templateBundle)->Unload(true);
  SetBytes(state, F().templateBundle);
}
void BM_Texture_Payload(benchmark::State& state) {
  const Bytes file = ReadWithIfstream(F().textureBundle);
  // The index is parsed once outside the loop; only getting the payload out is timed.
  const bf::IndexEntry entry = bf::ReadBundleInfo(file).entries[0];
  for (auto _ : state) benchmark::DoNotOptimize(bf::ReadPayload(file, entry));
}
void BM_Template_Payload(benchmark::State& state) {
  const Bytes file = ReadWithIfstream(F().templateBundle);
  const bf::IndexEntry entry = bf::ReadBundleInfo(file).entries[0];
  for (auto _ : state) benchmark::DoNotOptimize(bf::ReadPayload(file, entry));
}

// Decode alone.
void BM_Texture_DecodePng(benchmark::State& state) {
  int width = 0, height = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(alder::Texture2D::DecodePng(F().png, width, height));
}
void BM_Template_Decode(benchmark::State& state) {
  for (auto _ : state) {
    alder::SceneObject* root = alder::SceneFiles::LoadTemplateText(F().templateJson, "big");
    // The tree is destroyed in the same iteration, so the figure covers building and destroying
    // 200 objects.
    alder::DestroyImmediate(root);
  }
}

// The whole blocking load: open the bundle, load the asset (decode included), unload.
void BM_Texture_BundleLoadAsset(benchmark::State& state) {
  for (auto _ : state) {
    alder::AssetBundle* bundle = alder::AssetBundle::LoadFromFile(F().textureBundle);
    // The name must equal the entry name given to the bundle in Files.
    benchmark::DoNotOptimize(bundle->LoadAsset<alder::Texture2D>("noise.png"));
    bundle->Unload(true);
  }
  SetBytes(state, F().textureBundle);
}
void BM_Template_BundleLoadAsset(benchmark::State& state) {
  for (auto _ : state) {
    alder::AssetBundle* bundle = alder::AssetBundle::LoadFromFile(F().templateBundle);
    benchmark::DoNotOptimize(bundle->LoadAsset<alder::SceneObject>("big.template.json"));
    bundle->Unload(true);
  }
  SetBytes(state, F().templateBundle);
}

BENCHMARK(BM_Texture_Ifstream);
BENCHMARK(BM_Texture_BundleOpen);
BENCHMARK(BM_Texture_Crc);
BENCHMARK(BM_Texture_Payload);
BENCHMARK(BM_Texture_DecodePng);
BENCHMARK(BM_Texture_BundleLoadAsset);
BENCHMARK(BM_Template_Ifstream);
BENCHMARK(BM_Template_BundleOpen);
BENCHMARK(BM_Template_Payload);
BENCHMARK(BM_Template_Decode);
BENCHMARK(BM_Template_BundleLoadAsset);

}  // namespace
