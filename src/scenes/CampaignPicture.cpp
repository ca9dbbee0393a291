/*
 * Computes a small RGB image pixel by pixel from integer formulas; the first layer that matches
 * decides the colour, so the moon covers any block behind it.
 */
#include "scenes/CampaignPicture.h"

#include <algorithm>
#include <array>

namespace scenes {
namespace {

std::array<int, 3> Pixel(int x, int y) {
  constexpr int w = kCampaignPictureWidth, h = kCampaignPictureHeight;
  if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) return {230, 220, 200};       // the frame
  if ((x - 96) * (x - 96) + (y - 18) * (y - 18) < 100) return {240, 235, 190};  // the moon
  // Height steps every 12 columns, notches every 5: x = 29 gives 44 - 20 + 4 = 28, so rows from 29
  // down are dark.
  const int skyline = 44 - 10 * ((x / 12) % 3) + ((x / 5) % 2) * 4;
  if (y > skyline) return {20, 14, 18};
  const int shade = 40 + y * 2;
  return {std::min(255, shade + 60), shade / 3, shade / 4};
}

}  // namespace

std::vector<std::uint8_t> DrawCampaignPicture() {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(kCampaignPictureWidth * kCampaignPictureHeight * 3);
  for (int y = 0; y < kCampaignPictureHeight; ++y)
    for (int x = 0; x < kCampaignPictureWidth; ++x)
      for (int c : Pixel(x, y)) rgb.push_back(static_cast<std::uint8_t>(c));
  return rgb;
}

}  // namespace scenes
