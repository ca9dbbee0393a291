#pragma once
// The cross-promotion panel: one campaign (title, picture, download button) from the remote
// configuration, opened by the ad manager in place of an interstitial. It sits on the ad
// manager's object and plugs its operations into the manager's cross-promotion hooks.
//
// The picture is downloaded once per run, 1 s after the manager starts, on a worker thread so the
// frames go on meanwhile. The bytes are capped, their header is checked and a picture over
// 2048 x 2048 is refused before the decoder sees it. A download or picture that fails leaves the
// 4 x 4 placeholder in TextureForDownloadImage and no sprite, so the panel keeps the template's
// own picture rather than showing a blank one.
#include <memory>
#include <string>

#include "core/GameData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Texture.h"

class CrossPromotion : public dl::Component {
 public:
  static constexpr double kCloseButtonDelay = 5.0;  // game seconds
  static constexpr int kPlaceholderSize = 4;

  dl::Prefab CrossPromoCanvas;                     // the template; BuildCrossPromoCanvas unless set
  dl::Handle<dl::GameObject> NewCrossPromoCanvas;  // the copy opened last
  std::shared_ptr<dl::Sprite> mySprite;            // the campaign picture, once one decoded
  dl::Handle<dl::Image> img;                       // the picture element of the copy opened last
  std::shared_ptr<dl::Texture> TextureForDownloadImage;
  // The campaign fields; the ad manager's record unless set.
  std::shared_ptr<GameData> Gdata;

  dl::HttpOptions imageHttpOptions = dl::HttpOptions::Image();
  dl::ImageLimits imageLimits{dl::HttpOptions::Image().maxBodyBytes, 2048, 2048};

  enum class PictureState { kNotStarted, kDownloading, kReady, kFailed };
  PictureState pictureState() const { return pictureState_; }
  // Why the picture was not used (kFailed); empty otherwise.
  const std::string& pictureError() const { return pictureError_; }

  CrossPromotion();
  void Awake() override;

  // Starts the download routine unless CompaignImgUrl is empty text (absent counts as not empty:
  // the routine starts and fails).
  void DownloadImage();
  void ShowCrossPromo();
  void CloseCrossPromo();
  void DownloadButton();

 private:
  dl::Task DownloadImageProcess();
  void ActiveCloseButton();
  GameData* Record() const;
  dl::HttpOptions PictureHttpOptions() const;
  dl::GameObject* PanelChild(int index) const;

  PictureState pictureState_ = PictureState::kNotStarted;
  std::string pictureError_;
};
