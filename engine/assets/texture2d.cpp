/*
 * Implements the readable 2D texture: decoding images, reading and writing pixels in four formats,
 * and copying back from the active render target. Block calls go through CheckBlock and then the
 * per-pixel ReadAt and WriteAt helpers, which do no checking of their own. Pixels live in a
 * TextureStorage that several textures may share, so a write through one shows in the others.
 * Pixel writes leave the revision alone; Apply or a LoadImage into existing storage raises it,
 * which tells the renderer to upload again.
 */
#include "engine/assets/texture2d.hpp"

#include <png.h>

#include <algorithm>
#include <cstring>

#include "engine/core/base/exceptions.hpp"
#include "engine/core/reflection/reflect.hpp"

namespace alder {

namespace {

// Null until SetActiveTargetReader installs one; ReadPixels throws while it is null and there is
// something to read.
detail::ActiveTargetReader g_targetReader = nullptr;

std::uint8_t Byte(float channel) { return Color32::ToByte(channel); }

int Bits(float channel, int max) {
  if (!(channel > 0.0f)) return 0;  // NaN too
  if (channel >= 1.0f) return max;
  return static_cast<int>(Mathf::Round(channel * static_cast<float>(max)));
}

// Size and format are both checked before anything is allocated. The pixels start as zeros.
std::shared_ptr<TextureStorage> NewStorage(int width, int height, TextureFormat format,
                                           bool mipChain) {
  Texture::CheckSize(width, height);
  if (!IsKnownTextureFormat(static_cast<int>(format)))
    throw ArgumentException("Unsupported texture format " +
                            std::to_string(static_cast<int>(format)) + ".");
  auto storage = std::make_shared<TextureStorage>();
  storage->width = width;
  storage->height = height;
  storage->format = format;
  int levels = 1;
  // One level is added per halving of the longer side until it reaches 1: 256x64 gives 9 levels.
  // Only the count is kept; the pixel buffer holds the base level alone.
  if (mipChain)
    for (int side = std::max(width, height); side > 1; side /= 2) ++levels;
  storage->mipmapCount = levels;
  storage->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
                             static_cast<std::size_t>(BytesPerPixel(format)),
                         0);
  return storage;
}

}  // namespace

namespace detail {
void SetActiveTargetReader(ActiveTargetReader reader) noexcept { g_targetReader = reader; }
}  // namespace detail

// Returns RGBA32 pixels, whatever layout the file uses. width and height are set only on success;
// each failure throws FormatException.
std::vector<std::uint8_t> Texture2D::DecodePng(std::span<const std::uint8_t> png, int& width,
                                               int& height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
    throw FormatException(std::string("PNG: ") + image.message);
  const png_uint_32 maxSide = static_cast<png_uint_32>(kMaxSize);
  // The header is already read here but no pixels are, so an oversized image is refused before its
  // buffer is allocated. The read has begun, so the image must be freed before throwing.
  if (image.width == 0 || image.height == 0 || image.width > maxSide || image.height > maxSide) {
    png_image_free(&image);
    throw FormatException("PNG: image size " + std::to_string(image.width) + "x" +
                          std::to_string(image.height) + " outside 1.." + std::to_string(kMaxSize));
  }
  // The area needs its own limit: two sides that each pass the check above can still multiply to
  // 16384 x 16384 = 268435456 pixels, which is 1 GiB as RGBA.
  if (static_cast<std::int64_t>(image.width) * image.height > kMaxDecodedPixels) {
    png_image_free(&image);
    throw FormatException("PNG: image size " + std::to_string(image.width) + "x" +
                          std::to_string(image.height) + " above " +
                          std::to_string(kMaxDecodedPixels) + " pixels");
  }
  // Must be set before the size and stride macros below, since both work from image.format.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A negative stride makes libpng write the file's top row last: rows bottom to top.
  const png_int_32 stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) {
    std::string message = image.message;
    png_image_free(&image);
    throw FormatException("PNG: " + message);
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  return pixels;
}

Texture2D::Texture2D() = default;

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : Texture("", NewStorage(width, height, format, mipChain)) {}

// Takes over ready RGBA32 pixels, rows bottom to top; a 2x2 texture needs exactly 16 bytes. Format
// and mip count stay at the storage defaults, RGBA32 and 1.
Texture2D::Texture2D(std::string name, int width, int height, std::vector<std::uint8_t> pixels)
    : Texture(std::move(name), nullptr) {
  CheckSize(width, height);
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    throw ArgumentException("RGBA32 pixels of a " + std::to_string(width) + "x" +
                            std::to_string(height) + " texture need " +
                            std::to_string(std::size_t(width) * std::size_t(height) * 4) +
                            " bytes.");
  _storage = std::make_shared<TextureStorage>();
  _storage->width = width;
  _storage->height = height;
  _storage->pixels = std::move(pixels);
}

Texture2D::~Texture2D() = default;

// Only the pointer to the storage is copied, so the pixels live until the last texture holding
// them is gone. Later size or format changes made in place show in both.
std::unique_ptr<Texture2D> Texture2D::SharingWith(const Texture& source) {
  if (!source.storage()) throw ArgumentException("The texture has no pixels to share.");
  auto texture = std::make_unique<Texture2D>();
  texture->set_name(source.name());
  texture->_storage = source.sharedStorage();
  return texture;
}

TextureFormat Texture2D::format() const noexcept {
  return _storage ? _storage->format : TextureFormat::RGBA32;
}

int Texture2D::mipmapCount() const noexcept { return _storage ? _storage->mipmapCount : 1; }

// A texture without storage returns a static empty vector, so the reference stays valid.
const std::vector<std::uint8_t>& Texture2D::pixels() const noexcept {
  static const std::vector<std::uint8_t> kNone;
  return _storage ? _storage->pixels : kNone;
}

// The index is y * width + x, counted in pixels and not bytes. Callers must have made sure that
// storage exists and the index is inside it. Formats without alpha read as opaque, and Alpha8
// reads as white with that alpha.
Color Texture2D::ReadAt(std::size_t index) const noexcept {
  const std::uint8_t* p = _storage->pixels.data();
  switch (_storage->format) {
    case TextureFormat::Alpha8:
      return {1.0f, 1.0f, 1.0f, p[index] / 255.0f};
    case TextureFormat::RGB24:
      p += index * 3;
      return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1.0f};
    case TextureFormat::RGB565: {
      // Low byte first: the bytes 00 F8 make the word 0xF800, whose top five bits give red 31/31 =
      // 1 and leave green and blue 0.
      const unsigned word = p[index * 2] | (unsigned{p[index * 2 + 1]} << 8);
      return {((word >> 11) & 31u) / 31.0f, ((word >> 5) & 63u) / 63.0f, (word & 31u) / 31.0f,
              1.0f};
    }
    case TextureFormat::RGBA32:
      break;
  }
  p += index * 4;
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// The counterpart of ReadAt, with the same preconditions. Channels the format lacks are dropped:
// Alpha8 keeps only alpha, RGB24 and RGB565 lose it.
void Texture2D::WriteAt(std::size_t index, const Color& c) noexcept {
  std::uint8_t* p = _storage->pixels.data();
  switch (_storage->format) {
    case TextureFormat::Alpha8:
      p[index] = Byte(c.a);
      return;
    case TextureFormat::RGB24:
      p += index * 3;
      p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b);
      return;
    case TextureFormat::RGB565: {
      // Red 1, green 0.5, blue 0 become 31, 32 and 0, packed as 0xFC00 and stored as the bytes 00
      // FC.
      const unsigned word = (unsigned(Bits(c.r, 31)) << 11) | (unsigned(Bits(c.g, 63)) << 5) |
                            unsigned(Bits(c.b, 31));
      p[index * 2] = static_cast<std::uint8_t>(word & 0xFF);
      p[index * 2 + 1] = static_cast<std::uint8_t>(word >> 8);
      return;
    }
    case TextureFormat::RGBA32:
      break;
  }
  p += index * 4;
  p[0] = Byte(c.r), p[1] = Byte(c.g), p[2] = Byte(c.b), p[3] = Byte(c.a);
}

// RGBA32 bytes are returned as stored, with no trip through floats; the other formats convert by
// way of ReadAt.
Color32 Texture2D::ReadAt32(std::size_t index) const noexcept {
  if (_storage->format == TextureFormat::RGBA32) {
    const std::uint8_t* p = _storage->pixels.data() + index * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  return Color32(ReadAt(index));
}

void Texture2D::WriteAt32(std::size_t index, Color32 c) noexcept {
  if (_storage->format == TextureFormat::RGBA32) {
    std::uint8_t* p = _storage->pixels.data() + index * 4;
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    return;
  }
  WriteAt(index, static_cast<Color>(c));
}

// Throws unless the block lies wholly inside the texture and count matches its area. Without
// storage the size is 0x0, so only an empty block at (0, 0) passes; callers rely on this before
// they touch _storage.
void Texture2D::CheckBlock(int x, int y, int blockWidth, int blockHeight, std::size_t count) const {
  const int w = width(), h = height();
  // Comparing with w - x avoids the integer overflow that x + blockWidth could hit. An x beyond
  // the right edge makes the difference negative, so even a zero-width block fails there.
  if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || blockWidth > w - x ||
      blockHeight > h - y)
    throw ArgumentException("The block (" + std::to_string(x) + ", " + std::to_string(y) + ", " +
                            std::to_string(blockWidth) + ", " + std::to_string(blockHeight) +
                            ") does not fit in the " + std::to_string(w) + "x" + std::to_string(h) +
                            " texture.");
  if (count != static_cast<std::size_t>(blockWidth) * static_cast<std::size_t>(blockHeight))
    throw ArgumentException("The array has " + std::to_string(count) + " pixels; the block has " +
                            std::to_string(std::size_t(blockWidth) * std::size_t(blockHeight)) +
                            ".");
}

// Coordinates outside the texture read the nearest edge pixel, whereas SetPixel ignores them: on a
// 4x4 texture, x = 9 reads column 3.
Color Texture2D::GetPixel(int x, int y) const {
  if (!_storage) return Color::clear();
  x = std::clamp(x, 0, width() - 1);
  y = std::clamp(y, 0, height() - 1);
  return ReadAt(static_cast<std::size_t>(y) * width() + x);
}

void Texture2D::SetPixel(int x, int y, const Color& color) {
  if (!_storage || x < 0 || y < 0 || x >= width() || y >= height()) return;
  WriteAt(static_cast<std::size_t>(y) * width() + x, color);
}

std::vector<Color> Texture2D::GetPixels() const { return GetPixels(0, 0, width(), height()); }

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
  // Negative sizes count as 0 here, since a cast to size_t would make them huge; CheckBlock then
  // refuses them by their sign.
  const std::size_t count = static_cast<std::size_t>(std::max(blockWidth, 0)) *
                            static_cast<std::size_t>(std::max(blockHeight, 0));
  CheckBlock(x, y, blockWidth, blockHeight, count);
  std::vector<Color> out;
  out.reserve(count);
  for (int row = 0; row < blockHeight; ++row)
    for (int column = 0; column < blockWidth; ++column)
      out.push_back(ReadAt(static_cast<std::size_t>(y + row) * width() + (x + column)));
  return out;
}

void Texture2D::SetPixels(std::span<const Color> colors) {
  SetPixels(0, 0, width(), height(), colors);
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight,
                          std::span<const Color> colors) {
  // Checked before the first write, so a bad block or array size leaves the texture unchanged.
  // Colors are consumed row by row, starting at the block's lowest row.
  CheckBlock(x, y, blockWidth, blockHeight, colors.size());
  std::size_t i = 0;
  for (int row = 0; row < blockHeight; ++row)
    for (int column = 0; column < blockWidth; ++column)
      WriteAt(static_cast<std::size_t>(y + row) * width() + (x + column), colors[i++]);
}

std::vector<Color32> Texture2D::GetPixels32() const {
  std::vector<Color32> out;
  GetPixels32(out);
  return out;
}

// Resizes the caller's vector, so one kept between calls can reuse its memory.
void Texture2D::GetPixels32(std::vector<Color32>& out) const {
  const std::size_t count = static_cast<std::size_t>(width()) * height();
  out.resize(count);
  // Also covers a texture without storage, which the next line would dereference.
  if (count == 0) return;
  if (_storage->format == TextureFormat::RGBA32) {
    // Relies on Color32 being four bytes in r, g, b, a order, the same as RGBA32 storage.
    std::memcpy(out.data(), _storage->pixels.data(), count * 4);
    return;
  }
  for (std::size_t i = 0; i < count; ++i) out[i] = ReadAt32(i);
}

void Texture2D::SetPixels32(std::span<const Color32> colors) {
  SetPixels32(0, 0, width(), height(), colors);
}

void Texture2D::SetPixels32(int x, int y, int blockWidth, int blockHeight,
                            std::span<const Color32> colors) {
  CheckBlock(x, y, blockWidth, blockHeight, colors.size());
  std::size_t i = 0;
  for (int row = 0; row < blockHeight; ++row)
    for (int column = 0; column < blockWidth; ++column)
      WriteAt32(static_cast<std::size_t>(y + row) * width() + (x + column), colors[i++]);
}

// Both arguments are ignored. Mip levels are not built here and the pixels stay readable
// afterwards.
void Texture2D::Apply(bool, bool) {
  if (_storage) ++_storage->revision;
}

// Decodes into local buffers first, so data that fails with FormatException returns false and
// leaves the texture as it was. Other exceptions pass through.
bool Texture2D::LoadImage(std::span<const std::uint8_t> data, bool) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  try {
    rgba = IsJpeg(data) ? DecodeJpeg(data, w, h) : DecodePng(data, w, h);
  } catch (const FormatException&) {
    return false;
  }
  // An RGB24 texture stays RGB24 and loses the image's alpha; any other format, or no storage,
  // ends up as RGBA32.
  const bool keepRgb = _storage && _storage->format == TextureFormat::RGB24;
  auto storage = std::make_shared<TextureStorage>();
  storage->width = w;
  storage->height = h;
  if (keepRgb) {
    storage->format = TextureFormat::RGB24;
    storage->pixels.resize(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0, n = static_cast<std::size_t>(w) * h; i < n; ++i)
      std::memcpy(&storage->pixels[i * 3], &rgba[i * 4], 3);
  } else {
    storage->pixels = std::move(rgba);
  }
  if (_storage) {
    // Textures sharing this one keep seeing it: the storage is changed in place.
    _storage->width = storage->width;
    _storage->height = storage->height;
    _storage->format = storage->format;
    _storage->mipmapCount = 1;
    _storage->pixels = std::move(storage->pixels);
    // The new pixels reach the GPU without a separate Apply.
    ++_storage->revision;
  } else {
    _storage = std::move(storage);
  }
  return true;
}

// Copies a rectangle of the active render target into this texture. The source is cut to whole
// pixels toward zero, so 10.9 becomes 10. The revision is not raised, so drawing the result needs
// an Apply.
void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool) {
  const int x = static_cast<int>(source.x), y = static_cast<int>(source.y);
  const int w = static_cast<int>(source.width), h = static_cast<int>(source.height);
  // The count is derived from the same size, so this tests only whether the block fits. A
  // non-empty block that passes also proves that _storage exists.
  CheckBlock(destX, destY, w, h, static_cast<std::size_t>(std::max(w, 0)) * std::max(h, 0));
  if (w == 0 || h == 0) return;
  // One scratch buffer for every read: screenshots of one size allocate once.
  static std::vector<std::uint8_t> scratch;
  scratch.resize(static_cast<std::size_t>(w) * h * 4);
  if (!g_targetReader) throw InvalidOperationException("ReadPixels needs a render device.");
  // The reader reports failure by returning false; the texture is written only after it succeeds.
  if (!g_targetReader(x, y, w, h, scratch.data()))
    throw ArgumentException("Reading pixels out of bounds of the current active render target: (" +
                            std::to_string(x) + ", " + std::to_string(y) + ", " +
                            std::to_string(w) + ", " + std::to_string(h) + ").");
  for (int row = 0; row < h; ++row)
    for (int column = 0; column < w; ++column) {
      // Scratch rows are tightly packed at w * 4 bytes: with w = 10, row 2, column 3 starts at
      // byte 92.
      const std::uint8_t* p = &scratch[(static_cast<std::size_t>(row) * w + column) * 4];
      WriteAt32(static_cast<std::size_t>(destY + row) * width() + (destX + column),
                Color32(p[0], p[1], p[2], p[3]));
    }
}

}  // namespace alder

ALDER_TYPE(alder::Texture2D, alder::Texture, "Alder.Texture2D");
