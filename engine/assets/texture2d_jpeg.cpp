// JPEG bodies (the HTTP cache serves them as often as PNGs) through libjpeg-turbo.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include "engine/assets/texture2d.hpp"
#include "engine/core/base/exceptions.hpp"

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace alder {

namespace {

// libjpeg reports errors by calling error_exit, which must not return: it jumps back to the
// step that failed. The steps below hold nothing with a destructor, so the jump skips none.
struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void OnError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

// Warnings (level -1) include "Premature end of JPEG file", after which libjpeg would hand back
// grey rows for the missing data: a cut or corrupt file is refused as a whole instead.
void OnMessage(j_common_ptr info, int level) {
  if (level < 0) OnError(info);
}

bool ReadHeader(jpeg_decompress_struct* info, ErrorManager* errors,
                std::span<const std::uint8_t> jpeg) {
  if (setjmp(errors->jump)) return false;
  jpeg_create_decompress(info);
  jpeg_mem_src(info, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(info, TRUE);
  info->out_color_space = JCS_EXT_RGBA;
  return true;
}

// Writes the file's top row last: rows bottom to top.
bool ReadRows(jpeg_decompress_struct* info, ErrorManager* errors, std::uint8_t* pixels) {
  if (setjmp(errors->jump)) return false;
  jpeg_start_decompress(info);
  const std::size_t stride = std::size_t{info->output_width} * 4;
  while (info->output_scanline < info->output_height) {
    JSAMPROW row = pixels + (info->output_height - 1 - info->output_scanline) * stride;
    jpeg_read_scanlines(info, &row, 1);
  }
  jpeg_finish_decompress(info);
  return true;
}

// The error manager reports through OnError; jpeg_destroy_decompress is safe after any step.
void Prepare(jpeg_decompress_struct& info, ErrorManager& errors) {
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
}

std::string SizeText(unsigned width, unsigned height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

}  // namespace

std::vector<std::uint8_t> Texture2D::DecodeJpeg(std::span<const std::uint8_t> jpeg, int& width,
                                                int& height) {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  Prepare(info, errors);
  std::string failure;
  if (!ReadHeader(&info, &errors, jpeg)) {
    failure = std::string("JPEG: ") + errors.message;
  } else if (info.image_width == 0 || info.image_height == 0 || info.image_width > kMaxSize ||
             info.image_height > kMaxSize) {
    failure = "JPEG: image size " + SizeText(info.image_width, info.image_height) + " outside 1.." +
              std::to_string(kMaxSize);
  } else if (std::int64_t{info.image_width} * info.image_height > kMaxDecodedPixels) {
    failure = "JPEG: image size " + SizeText(info.image_width, info.image_height) + " above " +
              std::to_string(kMaxDecodedPixels) + " pixels";
  }
  std::vector<std::uint8_t> pixels;
  if (failure.empty()) {
    pixels.resize(std::size_t{info.image_width} * info.image_height * 4);
    if (!ReadRows(&info, &errors, pixels.data())) failure = std::string("JPEG: ") + errors.message;
  }
  jpeg_destroy_decompress(&info);
  if (!failure.empty()) throw FormatException(failure);
  width = static_cast<int>(info.image_width);
  height = static_cast<int>(info.image_height);
  return pixels;
}

bool Texture2D::JpegSize(std::span<const std::uint8_t> jpeg, int& width, int& height) noexcept {
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  Prepare(info, errors);
  const bool read = ReadHeader(&info, &errors, jpeg);
  if (read) {
    width = static_cast<int>(info.image_width);
    height = static_cast<int>(info.image_height);
  }
  jpeg_destroy_decompress(&info);
  return read;
}

bool Texture2D::IsJpeg(std::span<const std::uint8_t> data) noexcept {
  return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

}  // namespace alder
