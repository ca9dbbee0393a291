/*
 * Fetches one campaign picture and shows it in a panel copied from a template. Awake plugs four
 * operations into the manager on the same object, and the manager drives everything from there.
 * The download coroutine ends with either a sprite or an error text; opening the panel does not
 * wait for it and takes whatever sprite exists at that moment. Campaign fields are looked up
 * through Record at each use, so a record filled in later is still seen.
 */
#include "ads/CrossPromotion.h"

#include "ads/AdConfigUrl.h"
#include "ads/CrossPromoCanvas.h"
#include "ads/MonetizationManager.h"
#include "platform/device/DeviceServices.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

CrossPromotion::CrossPromotion() : CrossPromoCanvas(BuildCrossPromoCanvas) {}

void CrossPromotion::Awake() {
  auto* manager = gameObject()->GetComponent<MonetizationManager>();
  if (!manager) return;
  // The hooks are stored in the manager, so they hold a handle and test it before each call
  // instead of relying on this component still being there.
  dl::Handle<CrossPromotion> self(this);
  manager->crossPromo.ShowCrossPromo = [self] {
    if (self) self->ShowCrossPromo();
  };
  manager->crossPromo.CloseCrossPromo = [self] {
    if (self) self->CloseCrossPromo();
  };
  manager->crossPromo.DownloadButton = [self] {
    if (self) self->DownloadButton();
  };
  manager->crossPromo.DownloadImage = [self] {
    if (self) self->DownloadImage();
  };
}

// The component's own record wins over the manager's. The result can be null, which callers must
// check, and it is a borrowed pointer that the shared owner keeps alive.
GameData* CrossPromotion::Record() const {
  if (Gdata) return Gdata.get();
  if (auto* manager = gameObject()->GetComponent<MonetizationManager>()) return manager->Gdata.get();
  return nullptr;
}

// Works on a copy, so imageHttpOptions itself is unchanged. Permission for local files can be
// withdrawn here but not granted; without a manager it stays as configured.
dl::HttpOptions CrossPromotion::PictureHttpOptions() const {
  dl::HttpOptions o = imageHttpOptions;
  // The picture's address comes from the ad configuration. A configuration read from this
  // machine (the bundled one) may point at a local picture; one fetched from a server may not.
  if (const auto* manager = gameObject()->GetComponent<MonetizationManager>())
    o.allowFileUrls = o.allowFileUrls && manager->url.rfind("file:", 0) == 0;
  return o;
}

void CrossPromotion::DownloadImage() {
  const GameData* g = Record();
  // Leaves before the coroutine starts, so the picture state does not change and no error is
  // recorded.
  if (g && g->CompaignImgUrl && g->CompaignImgUrl->empty()) return;
  StartCoroutine(DownloadImageProcess());
}

dl::Task CrossPromotion::DownloadImageProcess() {
  pictureState_ = PictureState::kDownloading;
  // Also serves as the decoding target: a successful load replaces its 4 x 4 contents with the
  // campaign picture.
  auto placeholder = dl::Texture::Create(kPlaceholderSize, kPlaceholderSize, {0.2f, 0.2f, 0.22f, 1.0f});
  const GameData* g = Record();
  const auto* manager = gameObject()->GetComponent<MonetizationManager>();
  // The address is copied into the coroutine before it suspends, so later changes to the record do
  // not affect this transfer. A bare file name is resolved only under the same "file:" test that
  // PictureHttpOptions applies.
  const std::string url = CampaignPictureUrl(g && g->CompaignImgUrl ? *g->CompaignImgUrl : std::string(),
                                             manager && manager->url.rfind("file:", 0) == 0);

  std::string error;
  if (url.empty()) {
    error = "no campaign picture address";
  } else {
    // Owned by this sequence: abandoning the sequence releases the request at once (its
    // transfer is aborted).
    auto request = dl::HttpBytesRequest::Start(url, PictureHttpOptions());
    // Suspends this routine, not the game, until the transfer ends. Capturing request by reference
    // works because it lives in the coroutine's frame across the wait.
    co_await dl::WaitUntil([&request] { return request->done(); });
    dl::HttpBytesResult got = request->Take();
    if (!got.ok) {
      error = got.error;
    } else {
      const dl::ImageLoadResult loaded = dl::LoadImageInto(*placeholder, got.body, imageLimits);
      if (!loaded.ok()) {
        error = dl::ImageLoadErrorText(loaded.error);
        dl::Log::Write("cross promotion: campaign picture refused: " + error);
      }
    }
  }

  // Published on success and failure alike, so after the routine ends the texture is set even when
  // there is no sprite.
  TextureForDownloadImage = placeholder;
  if (error.empty()) {
    // The rectangle takes its size from the decoded texture, so the sprite covers the whole
    // picture whatever its dimensions.
    mySprite = dl::Sprite::Create(
        placeholder,
        {0, 0, static_cast<float>(placeholder->width()), static_cast<float>(placeholder->height())},
        {0.5f, 0.5f}, 100.0f);
    pictureState_ = PictureState::kReady;
    dl::Log::Write("cross promotion: campaign picture ready (" + std::to_string(placeholder->width()) + "x" +
                   std::to_string(placeholder->height()) + ")");
  } else {
    pictureError_ = error;
    pictureState_ = PictureState::kFailed;
  }
}

// Walks from the open copy to its first child, the panel, then to the indexed element. A null at
// any step gives null, so it can be called after the copy has gone.
dl::GameObject* CrossPromotion::PanelChild(int index) const {
  dl::GameObject* root = NewCrossPromoCanvas.Get();
  dl::GameObject* panel = root ? root->GetChild(0) : nullptr;
  return panel ? panel->GetChild(static_cast<size_t>(index)) : nullptr;
}

void CrossPromotion::ShowCrossPromo() {
  DL_ASSERT(CrossPromoCanvas, "CrossPromotion needs its panel template");
  // Parentless, so the copy belongs to the active scene and goes with it.
  NewCrossPromoCanvas = engine().Instantiate(CrossPromoCanvas, glm::vec3(0.0f));

  dl::GameObject* picture = PanelChild(kCrossPromoImageIndex);
  dl::GameObject* close = PanelChild(kCrossPromoCloseIndex);
  dl::GameObject* download = PanelChild(kCrossPromoDownloadIndex);
  dl::GameObject* title = PanelChild(kCrossPromoTitleIndex);
  DL_ASSERT(picture && close && download && title,
            "the cross-promotion template lacks one of its four elements");

  img = picture->GetComponent<dl::Image>();
  // Absent until a picture decoded: the template's own picture shows.
  if (img) img->overrideSprite = mySprite;

  // The close button is looked up when the delay ends, not now, so no pointer into the copy is
  // kept meanwhile.
  Invoke("ActiveCloseButton", kCloseButtonDelay, [this] { ActiveCloseButton(); });

  // The listeners belong to the panel copy, not to this component, so they go through a handle as
  // the hooks do.
  dl::Handle<CrossPromotion> self(this);
  if (auto* b = close->GetComponent<dl::Button>())
    b->onClick.AddListener([self] {
      if (self) self->CloseCrossPromo();
    });
  if (auto* b = download->GetComponent<dl::Button>())
    b->onClick.AddListener([self] {
      if (self) self->DownloadButton();
    });
  if (auto* t = title->GetComponent<dl::Text>()) {
    const GameData* g = Record();
    // A missing name clears the title, so the template's own text does not show as the campaign's
    // name.
    t->text = g && g->CompaignName ? *g->CompaignName : std::string();
  }
}

void CrossPromotion::ActiveCloseButton() {
  // The copy may have gone with its scene before the 5 s were up.
  if (dl::GameObject* close = PanelChild(kCrossPromoCloseIndex)) close->SetActive(true);
}

void CrossPromotion::CloseCrossPromo() {
  // Closing again, or after the scene took the copy, does nothing. The downloaded sprite is kept
  // for the next opening.
  if (NewCrossPromoCanvas) engine().Destroy(NewCrossPromoCanvas.Get());
}

void CrossPromotion::DownloadButton() {
  const GameData* g = Record();
  // Without a record or an address the tap has no effect, and the panel stays open either way.
  if (!g || !g->CompaignURL) return;
  // The address comes from the remote configuration: the device service lets only plain web
  // addresses through.
  engine().GetSystem<dl::DeviceServices>().OpenURL(*g->CompaignURL);
}
