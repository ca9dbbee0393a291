// The "ad-close" script command presses the close button of a full-screen ad of either network.
#include <gtest/gtest.h>

#include "platform/ads/AdNetworkA.h"
#include "platform/ads/AdNetworkB.h"
#include "platform/ads/AdSdk.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"

namespace {

using namespace dl;

struct AdRun {
  Engine engine;
  AdRun() {
    Log::SetEcho(false);
    Log::Clear();
    ads::AdNetworkA::Get(engine).settings().autoClose = false;  // a windowed run: only the player closes
    ads::AdNetworkB::Get(engine).settings().autoClose = false;
  }
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) engine.Tick(1.0f / 60);
  }
  bool Script(const std::string& text) {
    std::string error;
    bool ok = engine.GetSystem<InputSystem>().LoadScriptText(text, "ads.script", &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
};

TEST(AdCloseCommand, WaitsForTheCloseButtonThenClosesEitherNetworksAd) {
  for (const char* network : {"A", "B"}) {
    SCOPED_TRACE(network);
    AdRun run;
    int closed = 0;
    std::shared_ptr<ads::InterstitialAd> keep;
    if (std::string(network) == "A") {
      keep = ads::AdNetworkA::Get(run.engine).NewInterstitialAd("unit");
      keep->OnAdClosed += [&] { ++closed; };
      keep->LoadAd(ads::AdRequest::Builder().Build());
      run.Seconds(1.1);
      keep->Show();
    } else {
      auto& b = ads::AdNetworkB::Get(run.engine);
      b.Initialize("game", false);
      run.Seconds(1.6);
      b.Show("rewardedVideo", {[&](ads::ShowResult) { ++closed; }});
    }
    // The close button comes after 3 s (A interstitial) or at the video's end (B rewarded, 10 s);
    // the script asks at once and its next line waits behind it.
    ASSERT_TRUE(run.Script("0 ad-close\n0 list\n"));
    run.Seconds(2.0);
    EXPECT_TRUE(ads::QueryAdScreen(run.engine).covered());
    EXPECT_FALSE(Log::Contains("tappable:")) << "later lines are held back";
    run.Seconds(10.0);
    EXPECT_FALSE(ads::QueryAdScreen(run.engine).covered());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(Log::Contains("script line 1: ad-close"));
    EXPECT_TRUE(Log::Contains("tappable:"));
  }
}

TEST(AdCloseCommand, WithNoAdShowingItOnlySaysSo) {
  AdRun run;
  ASSERT_TRUE(run.Script("0.1 ad-close\n"));
  run.Seconds(0.5);
  EXPECT_TRUE(Log::Contains("script line 1: ad-close: no ad is showing"));
}

}  // namespace
