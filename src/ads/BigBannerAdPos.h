#pragma once
// Where the large banner goes (the ad manager's choice and the large-banner adapter's own).
#include <cstdint>

enum class BigBannerAdPos : int32_t {
  TOPLEFT = 0,
  TOPRIGHT = 1,
  BOTTOMLEFT = 2,
  BOTTOMRIGHT = 3,
};
