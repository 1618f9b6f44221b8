// Bilinear halving of a 1024x1024 RGBA32 texture through Util::Alder against the same formula
// over a plain float array of the same pixels: what reading and writing through the texture's
// pixel calls (format decode, edge clamp, byte rounding) and the new texture cost. Both results
// are allocated per run, as the texture's is.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/texture2d.hpp"
#include "engine/core/math/color32.hpp"
#include "framework/Runtime/Utility/UtilAlder.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// With a factor of 0.5 the step back into the source is 2, so the plain loop samples at whole even
// positions and fx and fy are 0. It still reads and weights four pixels for each target pixel.
constexpr int kSide = 1024;
constexpr float kFactor = 0.5f;

// PlainScale indexes without bounds checks, so rgba must hold width * height * 4 floats.
struct Plain {
  int width = 0;
  int height = 0;
  std::vector<float> rgba;  // rows bottom to top, four channels a pixel
};

// The formula of the resize, written out over the float array.
Plain PlainScale(const Plain& source, float scaleFactor) {
  Plain target;
  // Rounding up keeps a partly covered last column: 1024 gives 512, and 5 gives 3.
  target.width = static_cast<int>(std::ceil(static_cast<float>(source.width) * scaleFactor));
  target.height = static_cast<int>(std::ceil(static_cast<float>(source.height) * scaleFactor));
  target.rgba.resize(static_cast<std::size_t>(target.width) * target.height * 4);
  const float ratio = 1.0f / scaleFactor;
  const int lastX = source.width - 1;
  const int lastY = source.height - 1;
  const float* p = source.rgba.data();
  for (int i = 0; i < target.height; ++i) {
    const float sy = static_cast<float>(i) * ratio;
    const int y0 = std::min(static_cast<int>(std::floor(sy)), lastY);
    // The neighbour above stops at the last row, so the edge row blends with itself. For 5 rows at
    // 0.5, target row 2 samples at 4, and y0 and y1 are both 4.
    const int y1 = std::min(y0 + 1, lastY);
    const float fy = sy - static_cast<float>(y0);
    for (int j = 0; j < target.width; ++j) {
      const float sx = static_cast<float>(j) * ratio;
      const int x0 = std::min(static_cast<int>(std::floor(sx)), lastX);
      const int x1 = std::min(x0 + 1, lastX);
      const float fx = sx - static_cast<float>(x0);
      // Widening to size_t before multiplying keeps the index arithmetic out of int; the 4 steps
      // over whole pixels.
      const float* p00 = p + (static_cast<std::size_t>(y0) * source.width + x0) * 4;
      const float* p10 = p + (static_cast<std::size_t>(y0) * source.width + x1) * 4;
      const float* p01 = p + (static_cast<std::size_t>(y1) * source.width + x0) * 4;
      const float* p11 = p + (static_cast<std::size_t>(y1) * source.width + x1) * 4;
      float* out = target.rgba.data() + (static_cast<std::size_t>(i) * target.width + j) * 4;
      for (int c = 0; c < 4; ++c) {
        // The four weights sum to 1: fx 0.25 and fy 0.5 give 0.375, 0.125, 0.375 and 0.125.
        const float v = (1 - fy) * (1 - fx) * p00[c] + (1 - fy) * fx * p10[c] +
                        fy * (1 - fx) * p01[c] + fy * fx * p11[c];
        out[c] = std::clamp(v, 0.0f, 1.0f);
      }
    }
  }
  return target;
}

void BM_ScaleTextureBilinearVsPlainArray(benchmark::State& state) {
  alder::Texture2D texture(kSide, kSide);
  Plain plain{kSide, kSide, std::vector<float>(static_cast<std::size_t>(kSide) * kSide * 4)};
  // Xorshift needs a nonzero start, since zero would stay zero; the fixed seed repeats the same
  // pixels every run.
  std::uint32_t seed = 2463534242u;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      seed ^= seed << 13, seed ^= seed >> 17, seed ^= seed << 5;
      const alder::Color32 pixel(seed & 0xFF, (seed >> 8) & 0xFF, (seed >> 16) & 0xFF, seed >> 24);
      texture.SetPixel(x, y, pixel);
      // The floats come from the same Color32 that went into the texture, so both sides resize
      // equal input.
      const alder::Color color = pixel;
      float* out = plain.rgba.data() + (static_cast<std::size_t>(y) * kSide + x) * 4;
      out[0] = color.r, out[1] = color.g, out[2] = color.b, out[3] = color.a;
    }
  }
  texture.Apply();

  double framework = 0;
  double loop = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    auto scaled = CorvidFramework::Util::Alder::ScaleTextureBilinear(&texture, kFactor);
    // Both results live until the iteration ends, after the last clock reading, so destroying them
    // is in neither time.
    benchmark::DoNotOptimize(scaled->pixels().data());
    const Clock::time_point middle = Clock::now();
    Plain reference = PlainScale(plain, kFactor);
    benchmark::DoNotOptimize(reference.rgba.data());
    const Clock::time_point end = Clock::now();
    const double seconds = std::chrono::duration<double>(middle - start).count();
    // Only the texture's share is reported as iteration time; the plain loop shows up through the
    // counters.
    state.SetIterationTime(seconds);
    framework += seconds;
    loop += std::chrono::duration<double>(end - middle).count();
  }
  state.counters["plain_ms"] = loop * 1e3 / static_cast<double>(state.iterations());
  // A quotient of summed times, so long iterations weigh more than in a mean of per-iteration
  // ratios.
  state.counters["ratio"] = framework / loop;
}
BENCHMARK(BM_ScaleTextureBilinearVsPlainArray)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
