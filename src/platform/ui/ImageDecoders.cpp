#include "platform/ui/ImageDecoders.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace dl {
namespace {

// Progressive files may hold any number of scans, each a full pass over the picture; a few
// hundred bytes of scans can keep a decoder busy for minutes. Real pictures have about ten.
constexpr int kMaxJpegScans = 100;
// Working memory for one decode; a 2048 x 2048 progressive picture needs about 25 MiB.
constexpr long kMaxJpegMemory = 64L << 20;

// libjpeg reports errors by calling error_exit, which must not return: it jumps back to the
// decode call. No C++ object with a destructor lives between the setjmp and the jump.
struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr, int) {}  // warnings (corrupt data it could skip) stay quiet

void OnJpegProgress(j_common_ptr cinfo) {
  if (cinfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans)
    OnJpegError(cinfo);
}

void Prepare(jpeg_decompress_struct& cinfo, JpegError& err, jpeg_progress_mgr& progress) {
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = OnJpegError;
  err.mgr.emit_message = OnJpegMessage;
  progress.progress_monitor = OnJpegProgress;
}

void Start(jpeg_decompress_struct& cinfo, jpeg_progress_mgr& progress, std::span<const std::uint8_t> bytes) {
  jpeg_create_decompress(&cinfo);
  cinfo.mem->max_memory_to_use = kMaxJpegMemory;
  cinfo.progress = &progress;
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

// Fills `pixels` (already width x height x 4) row by row; false on any decoder error.
bool DecodeJpegInto(std::span<const std::uint8_t> bytes, int width, int height, std::uint8_t* pixels) {
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  jpeg_progress_mgr progress{};
  Prepare(cinfo, err, progress);
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  Start(cinfo, progress, bytes);
  if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || static_cast<int>(cinfo.image_width) != width ||
      static_cast<int>(cinfo.image_height) != height) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  cinfo.out_color_space = JCS_EXT_RGBA;  // grey and colour pictures alike; CMYK is refused
  jpeg_start_decompress(&cinfo);
  const size_t stride = static_cast<size_t>(width) * 4;
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels + static_cast<size_t>(cinfo.output_scanline) * stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

}  // namespace

bool DecodeJpegRgba(std::span<const std::uint8_t> bytes, int width, int height,
                    std::vector<std::uint8_t>& out) {
  out.assign(static_cast<size_t>(width) * height * 4, 0);
  if (!DecodeJpegInto(bytes, width, height, out.data())) {
    out.clear();
    return false;
  }
  return true;
}

bool DecodePngRgba(std::span<const std::uint8_t> bytes, int width, int height,
                   std::vector<std::uint8_t>& out) {
  out.clear();
  // The simplified API catches libpng's errors itself and answers 0.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
  if (static_cast<int>(image.width) != width || static_cast<int>(image.height) != height) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out = std::move(pixels);
  return true;
}

}  // namespace dl
