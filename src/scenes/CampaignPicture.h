#pragma once
// The bundled cross-promotion campaign's picture, drawn in code: a crude moon over a skyline of
// blocks against a night-red sky, in a pale frame. The build writes it as campaign.png beside the
// bundled ad configuration.
#include <cstdint>
#include <vector>

namespace scenes {

inline constexpr int kCampaignPictureWidth = 128;
inline constexpr int kCampaignPictureHeight = 64;

// Width x height RGB pixels, top row first.
std::vector<std::uint8_t> DrawCampaignPicture();

}  // namespace scenes
