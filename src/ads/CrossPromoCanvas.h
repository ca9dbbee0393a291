#pragma once
// The cross-promotion panel's template, copied each time the panel opens. Its root (a canvas
// over every screen) has one first child, the panel: a backdrop that takes every tap, whose
// children are, by index:
//   0 "CampaignImage"             the campaign picture (the template's own until one downloads)
//   1 "CrossPromoCloseButton"     inactive in the template; shown 5 s after the panel opens
//   2 "CrossPromoDownloadButton"  opens the campaign's address
//   3 "CampaignTitle"             the campaign's name
// Further children (a heading) only decorate.
namespace dl {
class Engine;
class GameObject;
}  // namespace dl

inline constexpr int kCrossPromoImageIndex = 0;
inline constexpr int kCrossPromoCloseIndex = 1;
inline constexpr int kCrossPromoDownloadIndex = 2;
inline constexpr int kCrossPromoTitleIndex = 3;

dl::GameObject* BuildCrossPromoCanvas(dl::Engine& engine);
