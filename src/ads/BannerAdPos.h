#pragma once
// Where the standard banner goes. The ad manager and both network adapters use these values;
// BOTTOM and TOP are centred horizontally. The type holds any int32, so a value outside the
// table can be represented (and is ignored by whoever reads it).
#include <cstdint>

enum class BannerAdPos : int32_t {
  BOTTOM = 0,
  BOTTOMLEFT = 1,
  BOTTOMRIGHT = 2,
  TOP = 3,
  TOPLEFT = 4,
  TOPRIGHT = 5,
};
