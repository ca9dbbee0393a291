// The cross-promotion panel: the campaign picture's download (served from a loopback server or
// a local file), what each opening shows, the close button's 5 s, the download button.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <unistd.h>

#include "AdManagerRig.h"
#include "CampaignPictures.h"
#include "ads/CrossPromoCanvas.h"
#include "ads/CrossPromotion.h"
#include "platform/device/DeviceServices.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/EngineTest.h"
#include "support/LoopbackHttpServer.h"

namespace {

using adtest::Bytes;
using State = CrossPromotion::PictureState;

// A route that holds its answer until the test opens the gate (or the server stops).
class Gate {
 public:
  // The flag changes under the lock, so a handler that is just checking it cannot miss the
  // wake-up. It stays set, which means the gate may be opened before the request arrives, or more
  // than once.
  void Open() {
    std::lock_guard l(m_);
    open_ = true;
    cv_.notify_all();
  }
  void Wait() {
    std::unique_lock l(m_);
    // The 10 s bound lets the server's thread finish even if no test opens the gate.
    cv_.wait_for(l, std::chrono::seconds(10), [this] { return open_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool open_ = false;
};

// Each test gets a loopback server with good and broken pictures, and a CrossPromotion component
// on an object that survives scene loads. The component shares the record g, so a test sets the
// campaign fields there and then calls the component directly.
class CrossPromo : public dltest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Serve("/ok.png", adtest::Png(64, 32));
    Serve("/photo.jpg", adtest::Jpeg(40, 30));
    Serve("/truncated.png", adtest::Truncated(adtest::Png(64, 32)));
    Serve("/truncated.jpg", adtest::Truncated(adtest::Jpeg(64, 32)));
    Serve("/chunk.png", adtest::PngWithOversizedChunk());
    Serve("/page.html", adtest::Text("<html>campaign</html>"));
    // One pixel over the 2048 limit in one direction, with the other kept at 1. These two files
    // are tiny, so they can only fail on their dimensions, while /edge.png below sits exactly on
    // the limit.
    Serve("/wide.png", adtest::Png(2049, 1));
    Serve("/tall.png", adtest::Png(1, 2049));
    Serve("/edge.png", adtest::Png(2048, 2048));
    // The pixel data is still that of an 8 x 8 picture. The size limit must act on the header's
    // claim, before memory for 4096 x 4096 pixels is set aside.
    Serve("/claims-4096.png", adtest::PngClaiming(4096, 4096));
    Serve("/giant.png", adtest::PngClaiming(100000, 100000));
    Serve("/gif", adtest::Text("GIF89a\x01\x00\x01\x00"));
    // 5 << 20 is 5,242,880 bytes, enough to exceed the download's byte limit. The content is no
    // picture, but the expected error is about the size.
    Serve("/huge", Bytes(std::size_t{5} << 20, 0x89));
    server.server().Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
      gate.Wait();
      res.set_content(adtest::AsString(adtest::Png(16, 16)), "image/png");
    });
    server.Start();

    engine.RegisterScene("LevelSelection", [](dl::Engine&) {});
    engine.RegisterScene("Loading", [](dl::Engine&) {});
    dl::GameObject* ads = engine.CreateObject("MonetizationManager");
    ads->DontDestroyOnLoad();
    promo = ads->AddComponent<CrossPromotion>();
    promo->Gdata = g;
    engine.LoadScene("LevelSelection");
    Frames(1);
  }
  void TearDown() override {
    // Releases a handler that is still held at /slow.png when a test ends early. Otherwise it
    // would keep its server thread until the gate's own time limit.
    gate.Open();
    EngineTest::TearDown();
  }

  void Serve(const std::string& path, Bytes body) {
    // Every route registered here is labelled image/png, including the JPEG and the web page. The
    // content type therefore cannot decide the outcome; the bytes have to.
    server.server().Get(path,
                        [body = adtest::AsString(body)](const httplib::Request&, httplib::Response& res) {
                          res.set_content(body, "image/png");
                        });
  }

  // Plays frames until the download routine has ended (the worker runs on the real clock).
  void AwaitPicture() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    // The download's result is picked up by a routine that advances with the frames, while the
    // transfer runs on a worker in real time. The loop therefore has to play frames and also give
    // the worker time, with a limit of 15 s on the real clock.
    while (promo->pictureState() == State::kDownloading && std::chrono::steady_clock::now() < limit) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // A fatal assertion in a helper leaves only the helper, not the test that called it, so the
    // caller's own state check still runs.
    ASSERT_NE(promo->pictureState(), State::kDownloading) << "the download never ended";
  }
  void Download(const std::string& url) {
    g->CompaignImgUrl = url;
    promo->DownloadImage();
    AwaitPicture();
  }

  // The panel is the first child of the canvas. The result is null once the canvas has been
  // destroyed, and Element() passes that null on.
  dl::GameObject* Panel() {
    dl::GameObject* root = promo->NewCrossPromoCanvas.Get();
    return root ? root->GetChild(0) : nullptr;
  }
  dl::GameObject* Element(int i) { return Panel() ? Panel()->GetChild(static_cast<size_t>(i)) : nullptr; }
  // Needs an open panel, as the element is dereferenced without a check.
  dl::Image* Picture() { return Element(kCrossPromoImageIndex)->GetComponent<dl::Image>(); }
  dl::UiSystem::PressResult Press(const char* name) {
    return engine.GetSystem<dl::UiSystem>().PressByName(name);
  }
  dl::DeviceServices& Device() { return engine.GetSystem<dl::DeviceServices>(); }

  dltest::LoopbackHttpServer server;
  Gate gate;
  std::shared_ptr<GameData> g = std::make_shared<GameData>();
  CrossPromotion* promo = nullptr;
};

// Every address runs through the same component, and the end state, the texture and the sprite are
// checked together. Success replaces the placeholder with the picture and makes a sprite; failure
// keeps the placeholder, makes no sprite and records a reason.
TEST_F(CrossPromo, CampaignPictures) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("deadline-campaign-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    const Bytes png = adtest::Png(20, 10);
    std::ofstream(dir / "local.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), png.size());
  }
  struct Case {
    const char* name;
    std::string url;
    bool ready;
    int width = 0, height = 0;  // ready: the picture's size
    // Left empty where only the failure matters, not its wording. An empty string is found in any
    // text, so the check on the reason passes for those rows.
    const char* error = "";     // failed: part of the reason
  };
  const Case cases[] = {
      {"a PNG", server.Url("/ok.png"), true, 64, 32},
      {"a JPEG", server.Url("/photo.jpg"), true, 40, 30},
      {"exactly at the dimension cap", server.Url("/edge.png"), true, 2048, 2048},
      {"a local file", dl::FileUrl((dir / "local.png").string()), true, 20, 10},
      {"missing on the server", server.Url("/missing.png"), false, 0, 0, "404"},
      {"a truncated PNG", server.Url("/truncated.png"), false, 0, 0, "corrupt"},
      {"a truncated JPEG", server.Url("/truncated.jpg"), false, 0, 0, "could not be decoded"},
      {"a PNG chunk announcing 1 GiB", server.Url("/chunk.png"), false, 0, 0, "corrupt"},
      {"a web page", server.Url("/page.html"), false, 0, 0, "not a readable PNG or JPEG"},
      {"another format", server.Url("/gif"), false, 0, 0, "not a readable PNG or JPEG"},
      {"one pixel too wide", server.Url("/wide.png"), false, 0, 0, "dimensions"},
      {"one pixel too tall", server.Url("/tall.png"), false, 0, 0, "dimensions"},
      {"a header claiming 4096 x 4096", server.Url("/claims-4096.png"), false, 0, 0, "dimensions"},
      {"a header claiming 100000 x 100000", server.Url("/giant.png"), false, 0, 0, "dimensions"},
      {"more bytes than the cap", server.Url("/huge"), false, 0, 0, "larger than"},
      {"nobody listening", "http://127.0.0.1:" + std::to_string(dltest::ClosedLoopbackPort()) + "/x.png",
       false},
      {"a missing local file", dl::FileUrl((dir / "nothing.png").string()), false},
      {"an address of a scheme nobody may fetch", "ftp://127.0.0.1/x.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous row left behind. Without this, a failed download after a good one
    // would still find the old sprite, and the checks below could not tell whose it was.
    promo->mySprite.reset();
    promo->TextureForDownloadImage.reset();
    dl::Log::Clear();
    Download(c.url);
    // A texture is expected in both outcomes: the decoded picture or the placeholder.
    ASSERT_TRUE(promo->TextureForDownloadImage);
    const dl::Texture& t = *promo->TextureForDownloadImage;
    if (c.ready) {
      EXPECT_EQ(promo->pictureState(), State::kReady) << promo->pictureError();
      EXPECT_EQ(t.width(), c.width);
      EXPECT_EQ(t.height(), c.height);
      ASSERT_TRUE(promo->mySprite);
      EXPECT_EQ(promo->mySprite->texture(), promo->TextureForDownloadImage);
      EXPECT_EQ(promo->mySprite->rect().width, c.width);
      EXPECT_EQ(promo->mySprite->rect().height, c.height);
      EXPECT_EQ(promo->mySprite->pivot(), glm::vec2(0.5f));
      EXPECT_EQ(promo->mySprite->pixelsPerUnit(), 100.0f);
      // Top-left is black-red-ish, top-right full red: the picture really was decoded.
      EXPECT_LT(t.GetPixel(0, 0).r, 40);
      // Red is x * 255 / (w - 1), so it runs from 0 in the first column to 255 in the last. The
      // limits of 40 and 200 leave room for JPEG's loss.
      EXPECT_GT(t.GetPixel(c.width - 1, 0).r, 200);
    } else {
      EXPECT_EQ(promo->pictureState(), State::kFailed);
      EXPECT_NE(promo->pictureError().find(c.error), std::string::npos) << promo->pictureError();
      // The placeholder stays, and no sprite is made from it.
      EXPECT_EQ(t.width(), CrossPromotion::kPlaceholderSize);
      EXPECT_EQ(t.height(), CrossPromotion::kPlaceholderSize);
      EXPECT_FALSE(promo->mySprite);
    }
  }
  std::filesystem::remove_all(dir);
}

// An empty address means there is no picture to fetch, so the state never moves and not even a
// placeholder is made. An absent address does start a download, which fails and leaves the
// placeholder.
TEST_F(CrossPromo, EmptyAddressDownloadsNothingAbsentOneFails) {
  g->CompaignImgUrl = "";
  promo->DownloadImage();
  Frames(2);
  EXPECT_EQ(promo->pictureState(), State::kNotStarted);
  EXPECT_FALSE(promo->TextureForDownloadImage);

  g->CompaignImgUrl.reset();
  promo->DownloadImage();
  AwaitPicture();
  EXPECT_EQ(promo->pictureState(), State::kFailed);
  EXPECT_TRUE(promo->TextureForDownloadImage);
  EXPECT_FALSE(promo->mySprite);
}

// Each opening makes a copy of the template; the picture it shows is the campaign's only once a
// download has succeeded, and the frames go on while one runs.
TEST_F(CrossPromo, PictureShownDependsOnTheDownload) {
  promo->ShowCrossPromo();
  ASSERT_TRUE(Panel());
  EXPECT_FALSE(Picture()->overrideSprite) << "nothing downloaded: the template's picture";
  EXPECT_TRUE(Picture()->activeSprite());
  promo->CloseCrossPromo();
  Frames(1);

  g->CompaignImgUrl = server.Url("/slow.png");
  promo->DownloadImage();
  // The server is holding its answer during these 30 frames. That they complete at all shows the
  // download does not block the frame loop.
  Frames(30);
  EXPECT_EQ(promo->pictureState(), State::kDownloading);
  promo->ShowCrossPromo();
  EXPECT_FALSE(Picture()->overrideSprite) << "opened during the download: the template's picture";
  gate.Open();
  AwaitPicture();
  ASSERT_EQ(promo->pictureState(), State::kReady);
  // The campaign sprite is put in when a panel opens, so a finished download does not change a
  // panel that is already up. The next opening picks it up.
  EXPECT_FALSE(Picture()->overrideSprite) << "an open copy keeps what it showed";
  promo->CloseCrossPromo();
  Frames(1);

  promo->ShowCrossPromo();
  EXPECT_EQ(Picture()->overrideSprite, promo->mySprite);
  EXPECT_EQ(promo->img.Get(), Picture());
}

TEST_F(CrossPromo, CloseButtonAfterFiveSeconds) {
  // Set before the opening, because the title is checked straight after ShowCrossPromo() with no
  // frame in between.
  g->CompaignName = "Night Runner";
  promo->ShowCrossPromo();
  EXPECT_EQ(Element(kCrossPromoTitleIndex)->GetComponent<dl::Text>()->text, "Night Runner");
  EXPECT_FALSE(Element(kCrossPromoCloseIndex)->activeSelf());
  EXPECT_EQ(Press("CrossPromoCloseButton"), dl::UiSystem::PressResult::Inactive);
  // 4.9 s is just short of the delay, and 4.9 + 0.15 = 5.05 s is just past it. The margins absorb
  // the length of a frame.
  Seconds(4.9);
  EXPECT_FALSE(Element(kCrossPromoCloseIndex)->activeSelf());
  Seconds(0.15);
  ASSERT_TRUE(Element(kCrossPromoCloseIndex)->activeSelf());
  EXPECT_EQ(Press("CrossPromoCloseButton"), dl::UiSystem::PressResult::Pressed);
  Frames(1);
  // The reference to the canvas has to read as empty once the object is gone, as Panel() and the
  // tests rely on it to tell whether a panel is open.
  EXPECT_FALSE(promo->NewCrossPromoCanvas);
  EXPECT_EQ(engine.Find("CrossPromoCanvas"), nullptr);
}

// The component lives on a persistent object, but the panel it opens belongs to the current scene.
// A scene load must remove the panel even though the component, and its pending 5 s step, live on.
TEST_F(CrossPromo, LeavingTheScreenTakesThePanelAlong) {
  promo->ShowCrossPromo();
  Seconds(2.0);
  engine.LoadScene("Loading");
  Frames(1);
  EXPECT_FALSE(promo->NewCrossPromoCanvas);
  // 2 s before the load and 4 s after it make 6 s, so the 5 s step falls due while the panel no
  // longer exists.
  Seconds(4.0);  // the pending close-button step finds nothing and does nothing
  EXPECT_EQ(engine.Find("CrossPromoCloseButton"), nullptr);
  EXPECT_EQ(engine.Find("CrossPromoCanvas"), nullptr);
}

TEST_F(CrossPromo, DownloadButtonOpensOnlyPlainWebAddresses) {
  struct Case {
    const char* name;
    std::optional<std::string> url;
    bool opened;
  };
  const Case cases[] = {
      {"store page", "https://games.example/night-runner", true},
      {"absent", std::nullopt, false},
      {"empty", "", false},
      {"local file", "file:///etc/passwd", false},
      {"script", "javascript:alert(1)", false},
      {"option smuggled in", "--help", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g->CompaignURL = c.url;
    promo->ShowCrossPromo();
    // The device's list of requests grows over all rows, so each row compares against its own
    // starting count.
    const size_t before = Device().openRequests().size();
    // The press is reported as Pressed even for an address that will be refused. The button stays
    // active, and the address is judged when the press is handled.
    EXPECT_EQ(Press("CrossPromoDownloadButton"), dl::UiSystem::PressResult::Pressed);
    Frames(1);
    ASSERT_EQ(Device().openRequests().size(), before + (c.opened ? 1 : 0));
    if (c.opened) {
      // A request is a list whose last element is the address, which must arrive unchanged.
      EXPECT_EQ(Device().openRequests().back().back(), *c.url);
    }
    EXPECT_TRUE(promo->NewCrossPromoCanvas) << "the panel stays open";
    promo->CloseCrossPromo();
    Frames(1);
  }
}

// Plays frames until the worker thread has delivered the picture (or a generous bound passes).
void WaitForPicture(adtest::AdManagerRig& rig, const CrossPromotion& promo) {
  // Running out of time is not reported as a failure here, so callers check the picture's state
  // themselves.
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (promo.pictureState() == CrossPromotion::PictureState::kDownloading &&
         std::chrono::steady_clock::now() < limit) {
    rig.Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Through the ad manager: the component plugs into its hooks, and the manager's start schedules
// the picture 1 s later.
TEST(CrossPromoManager, ManagerDownloadsThePictureAndOpensThePanel) {
  // Declared before the rig so that it is destroyed after it, and the server outlasts a download
  // that is still running.
  dltest::LoopbackHttpServer server;
  server.server().Get("/c.png", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(adtest::AsString(adtest::Png(32, 16)), "image/png");
  });
  server.Start();

  adtest::AdManagerRig rig;
  rig.setup = [](MonetizationManager& m) { m.gameObject()->AddComponent<CrossPromotion>(); };
  rig.Boot();
  auto* promo = rig.M().gameObject()->GetComponent<CrossPromotion>();
  ASSERT_TRUE(promo);
  EXPECT_EQ(rig.crossPromos, 0);
  EXPECT_EQ(rig.imageDownloads, 0) << "the component's hooks replaced the rig's counters";
  // The address is filled in after the boot. That is early enough, because it is read when the
  // scheduled download starts and not when it is scheduled.
  rig.gdata->CompaignImgUrl = server.Url("/c.png");
  // 0.8 s is before the scheduled second, and 0.8 + 0.3 = 1.1 s is after it. The transfer itself
  // then takes real time, hence the separate wait.
  rig.Seconds(0.8);
  EXPECT_EQ(promo->pictureState(), CrossPromotion::PictureState::kNotStarted);
  rig.Seconds(0.3);
  WaitForPicture(rig, *promo);
  ASSERT_EQ(promo->pictureState(), CrossPromotion::PictureState::kReady) << promo->pictureError();

  rig.Load("LevelSelection");
  rig.M().ShowCrossPromo();
  ASSERT_TRUE(promo->NewCrossPromoCanvas);
  EXPECT_EQ(promo->img->overrideSprite, promo->mySprite);
  rig.M().CloseCrossPromo();
  rig.Frames(1);
  EXPECT_FALSE(promo->NewCrossPromoCanvas);
}

// The picture's address comes from the ad configuration: a local file is read only when the
// configuration itself was local (the bundled one), never on a served document's word.
TEST(CrossPromoManager, ALocalPictureIsTakenOnlyFromALocalConfiguration) {
  namespace fs = std::filesystem;
  dltest::LoopbackHttpServer server;
  server.Start();
  const fs::path dir = fs::temp_directory_path() / ("deadline-promo-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "c.png", std::ios::binary) << adtest::AsString(adtest::Png(32, 16));
  struct Case {
    const char* name;
    std::string config;  // both fail to download, leaving the campaign fields for the test to set
    CrossPromotion::PictureState picture;
  };
  const Case cases[] = {
      {"configuration read from this machine", dl::FileUrl((dir / "none.json").string()),
       CrossPromotion::PictureState::kReady},
      {"configuration from a server", server.Url("/none.json"), CrossPromotion::PictureState::kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    adtest::AdManagerRig rig;
    rig.url = c.config;
    rig.setup = [](MonetizationManager& m) { m.gameObject()->AddComponent<CrossPromotion>(); };
    rig.Boot();
    auto* promo = rig.M().gameObject()->GetComponent<CrossPromotion>();
    ASSERT_TRUE(promo);
    // Both rows name the same readable local picture, so the origin of the configuration is the
    // one thing that can make their results differ.
    rig.gdata->CompaignImgUrl = dl::FileUrl((dir / "c.png").string());
    rig.Seconds(1.1);
    WaitForPicture(rig, *promo);
    EXPECT_EQ(promo->pictureState(), c.picture) << promo->pictureError();
  }
  fs::remove_all(dir);
}

}  // namespace
