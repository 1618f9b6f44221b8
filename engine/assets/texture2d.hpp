#pragma once
// A 2D texture with CPU pixels: pixel (0, 0) is the lower-left corner and rows run upward.
// Pixel writes change the CPU copy only; Apply makes them the ones the renderer uploads (at the
// first draw after it). Uploading is engine/render's.
//
// Coordinates of a single pixel outside the texture are clamped to its edge on reads (the
// engine's clamp wrap mode) and ignored on writes; a block (x, y, w, h) that does not lie inside
// the texture, or an array of the wrong length, throws alder::ArgumentException.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/assets/texture.hpp"
#include "engine/core/math/color.hpp"
#include "engine/core/math/color32.hpp"
#include "engine/core/math/rect.hpp"

namespace alder {

class Texture2D : public Texture {
 public:
  // A texture with no pixels yet (0 x 0); LoadImage gives it a size.
  Texture2D();
  // Every byte of the pixels starts at 0. Throws alder::ArgumentException for a size
  // outside 1..kMaxSize or an unknown format.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32,
            bool mipChain = false);
  // Decoded RGBA32 pixels, rows bottom to top (what DecodePng gives).
  Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> pixels);
  Texture2D(const Texture2D& other) : Texture(other) {}
  ~Texture2D() override;

  // A texture over `source`'s storage: the same size, format, pixels and GPU texture, no copy.
  // Writes through either are seen by both. Throws ArgumentException when `source` has none.
  static std::unique_ptr<Texture2D> SharingWith(const Texture& source);

  // Decodes a PNG file into RGBA32 rows bottom to top. Throws alder::FormatException with
  // libpng's reason, or for a size beyond kMaxSize a side or kMaxDecodedPixels in all; nothing
  // is allocated for the pixels before the size is checked.
  static std::vector<std::uint8_t> DecodePng(std::span<const std::uint8_t> png, int& width,
                                             int& height);
  // The same for a baseline or progressive JPEG (libjpeg's reason). A warning (a cut or
  // corrupt file) fails too: libjpeg would fill the missing rows with grey.
  static std::vector<std::uint8_t> DecodeJpeg(std::span<const std::uint8_t> jpeg, int& width,
                                              int& height);
  // The JPEG start-of-image marker LoadImage picks the decoder by.
  static bool IsJpeg(std::span<const std::uint8_t> data) noexcept;
  // The size a JPEG's header claims, read without decoding (a caller's own, tighter cap);
  // false when the header does not read.
  static bool JpegSize(std::span<const std::uint8_t> jpeg, int& width, int& height) noexcept;
  // The most pixels one decoded image may have (256 MiB of RGBA32).
  static constexpr std::int64_t kMaxDecodedPixels = std::int64_t{8192} * 8192;

  TextureFormat format() const noexcept;
  int mipmapCount() const noexcept;

  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& color);
  // Row by row from the bottom row, left to right.
  std::vector<Color> GetPixels() const;
  std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
  void SetPixels(std::span<const Color> colors);
  void SetPixels(int x, int y, int blockWidth, int blockHeight, std::span<const Color> colors);
  std::vector<Color32> GetPixels32() const;
  // Fills `out` (resized to width * height) without a new allocation when it is large enough.
  void GetPixels32(std::vector<Color32>& out) const;
  void SetPixels32(std::span<const Color32> colors);
  void SetPixels32(int x, int y, int blockWidth, int blockHeight, std::span<const Color32> colors);

  // Makes the pixel writes so far the ones the renderer draws. Mip levels below 0 are not kept.
  void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);

  // Replaces size and pixels by the decoded PNG or JPEG (format RGBA32, or RGB24 when the texture
  // is RGB24) and applies. Undecodable bytes return false and leave the texture as it was.
  bool LoadImage(std::span<const std::uint8_t> data, bool markNonReadable = false);

  // Copies the rectangle `source` (pixels, lower-left origin) of the active render target
  // (RenderTexture::active, else the screen) into this texture at (destX, destY). Needs the
  // renderer (engine/render): without one it throws alder::InvalidOperationException. A
  // rectangle outside the target or the texture throws alder::ArgumentException. Call Apply to
  // draw the result.
  void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

  // Raw storage: rows bottom to top in the texture's format.
  const std::vector<std::uint8_t>& pixels() const noexcept;

 private:
  void CheckBlock(int x, int y, int blockWidth, int blockHeight, std::size_t count) const;
  Color ReadAt(std::size_t index) const noexcept;
  void WriteAt(std::size_t index, const Color& color) noexcept;
  Color32 ReadAt32(std::size_t index) const noexcept;
  void WriteAt32(std::size_t index, Color32 color) noexcept;
};

namespace detail {
// Reads `width` x `height` RGBA32 pixels at (x, y) (lower-left origin) of the active render
// target into `out`, rows bottom to top; false when no renderer or the rectangle lies outside
// the target. engine/render installs it.
using ActiveTargetReader = bool (*)(int x, int y, int width, int height, std::uint8_t* out);
void SetActiveTargetReader(ActiveTargetReader reader) noexcept;
}  // namespace detail

}  // namespace alder
