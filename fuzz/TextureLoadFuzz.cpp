// Fuzzes the picture loader that downloaded campaign pictures go through: any bytes must load or
// be refused without crashing, and a refusal must leave the texture as it was.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/ui/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto tex = dl::Texture::Create(4, 4, {0.0f, 1.0f, 0.0f, 1.0f});
  const uint64_t version = tex->version();
  std::string error;
  if (tex->LoadImage(std::span<const uint8_t>(data, size), &error)) {
    if (!error.empty() || tex->width() <= 0 || tex->height() <= 0 ||
        tex->width() > dl::Texture::kMaxDimension || tex->height() > dl::Texture::kMaxDimension ||
        tex->pixels().size() != static_cast<size_t>(tex->width()) * tex->height() * 4)
      std::abort();
  } else if (error.empty() || tex->version() != version || tex->width() != 4 ||
             tex->GetPixel(3, 3).g != 255) {
    std::abort();
  }
  return 0;
}
