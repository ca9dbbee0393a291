// Frame cost of the renderer at 1280x720 offscreen (software GL on machines without a GPU).
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "TriangleFloor.h"

#include "core/GameDataAsset.h"
#include "core/SceneNames.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/AdSimSettings.h"
#include "platform/adscreen/AdScreen.h"
#include "platform/audio/AudioUtility.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/render/Font.h"
#include "platform/render/Framebuffer.h"
#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/UiSystem.h"
#include "scenes/Scenes.h"
#include "support/scenery/RenderDemo.h"
#if __has_include("scenes/LevelJump.h") && __has_include("level/UIManager.h")
#include "level/UIManager.h"
#include "scenes/LevelJump.h"
#endif

namespace {

struct Gl {
  std::unique_ptr<dl::GlContext> context;
  std::unique_ptr<dl::Renderer> renderer;
};

Gl& SharedGl() {
  static Gl* gl = [] {
    auto* g = new Gl();
    dl::WindowConfig wc;
    wc.offscreen = true;
    std::string err;
    g->context = dl::GlContext::Create(wc, &err);
    if (g->context) {
      g->renderer = std::make_unique<dl::Renderer>();
      if (!g->renderer->Init(&err)) g->renderer.reset();
    }
    return g;
  }();
  return *gl;
}

double ThreadCpuMs() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Times frames of a loaded scene at 1280x720 (ticked on the fixed clock, drawn and finished),
// then the same triangles drawn bare (see TriangleFloor.h) as the counter `vs_floor`, and
// lit in one draw as `vs_lit_floor`.
void TimeFrames(benchmark::State& state, dl::Engine& e, Gl& gl) {
  const glm::ivec2 size{1280, 720};
  // Draw a second of frames first: shaders compile, textures upload, still casters settle into
  // the cached shadow map; then time the steady state.
  for (int i = 0; i < 60; ++i) {
    e.Tick(1.0f / 60);
    gl.renderer->Draw(e, size);
  }
  glFinish();
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const double cpuStart = ProcessCpuMs();
  const double mainCpuStart = ThreadCpuMs();
  for (auto _ : state) {
    e.Tick(1.0f / 60);
    gl.renderer->Draw(e, size);
    glFinish();
  }
  const double mainCpuMs = ThreadCpuMs() - mainCpuStart;
  const double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  const double frameMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / frames;
  const double frameCpuMs = (ProcessCpuMs() - cpuStart) / frames;
  std::vector<dl::DrawRecord> draws;
  gl.renderer->scene().RecordDraws(&draws);
  e.Tick(1.0f / 60);
  gl.renderer->Draw(e, size);
  gl.renderer->scene().RecordDraws(nullptr);
  // RENDER_BENCH_PICTURES=DIR keeps the recorded frame and its lit floor as PNGs in DIR, to see
  // that the floor draws the frame's look.
  const char* pictures = std::getenv("RENDER_BENCH_PICTURES");
  std::string error;
  if (pictures) dl::WritePng(std::string(pictures) + "/frame.png", gl.renderer->ReadFrame(), &error);
  bench::TriangleFloor floor;
  if (!floor.Build(draws, size, gl.renderer->samples, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  floor.Draw();
  glFinish();
  const int floorRuns = std::max<int>(10, static_cast<int>(state.iterations()));
  const auto floorStart = Clock::now();
  const double floorCpuStart = ProcessCpuMs();
  for (int i = 0; i < floorRuns; ++i) {
    floor.Draw();
    glFinish();
  }
  const double floorMs =
      std::chrono::duration<double, std::milli>(Clock::now() - floorStart).count() / floorRuns;
  const double floorCpuMs = (ProcessCpuMs() - floorCpuStart) / floorRuns;
  bench::LitTriangleFloor litFloor;
  if (!litFloor.Build(draws, gl.renderer->scene().recordedCamera(), size, gl.renderer->samples, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const bool lit = litFloor.Draw(gl.renderer->scene());
  glFinish();
  if (pictures && lit) dl::WritePng(std::string(pictures) + "/lit_floor.png", litFloor.ReadPixels(), &error);
  const auto litStart = Clock::now();
  for (int i = 0; lit && i < floorRuns; ++i) {
    litFloor.Draw(gl.renderer->scene());
    glFinish();
  }
  const double litFloorMs =
      std::chrono::duration<double, std::milli>(Clock::now() - litStart).count() / floorRuns;
  const dl::SceneStats& s = gl.renderer->scene().stats();
  state.counters["draws"] = gl.renderer->stats().drawCalls;
  state.counters["tris"] = s.triangles;
  state.counters["shadow_moving"] = s.shadows.movingCasters;
  // The share of the shadow map copied back under the moving casters this frame.
  state.counters["shadow_restored"] =
      static_cast<double>(s.shadows.restoredTexels) /
      (gl.renderer->scene().shadowMapSize * gl.renderer->scene().shadowMapSize);
  state.counters["floor_ms"] = floorMs;
  state.counters["vs_floor"] = frameMs / floorMs;
  // Against the same triangles lit and shadowed as the frame lights them, in one draw (a scene
  // without a lit perspective camera has no such floor).
  if (lit) {
    state.counters["lit_floor_ms"] = litFloorMs;
    state.counters["vs_lit_floor"] = frameMs / litFloorMs;
  }
  // The same in CPU time of every thread (the driver's rasterizer threads too): steadier than
  // wall time on a machine busy with other work.
  state.counters["cpu_ms"] = frameCpuMs;
  // The calling thread's share: ticking, and the draws as the driver takes them in (state,
  // uniforms, vertices, binning), which software GL does before its threads fill pixels.
  state.counters["main_cpu_ms"] = mainCpuMs / frames;
  state.counters["cpu_vs_floor"] = frameCpuMs / floorCpuMs;
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The renderer's test street (about 350 meshes, shadows, fog, particles and a HUD) at the
// quality the game picks on software GL (no multisampling, the default shadow map), and with
// 4x multisampling for comparison.
void BM_DemoFrame(benchmark::State& state) {
  Gl& gl = SharedGl();
  if (!gl.renderer) {
    state.SkipWithError("no GL context");
    return;
  }
  dl::Log::SetEcho(false);
  dl::Engine e;
  e.RegisterScene(dl::kRenderDemoScene, dl::BuildRenderDemoScene);
  e.LoadScene(dl::kRenderDemoScene);
  const int samplesBefore = gl.renderer->samples;
  gl.renderer->samples = static_cast<int>(state.range(0));
  TimeFrames(state, e, gl);
  gl.renderer->samples = samplesBefore;
}
BENCHMARK(BM_DemoFrame)->Arg(0)->Arg(4)->ArgName("msaa")->Unit(benchmark::kMillisecond)->UseRealTime();

// The heaviest level of the game (level 10: eight enemies awake, the most solids) after four
// seconds of play, at the game's software-GL quality. Built once the level scene is in the tree.
#if __has_include("scenes/LevelJump.h") && __has_include("level/UIManager.h")
constexpr int kHeaviestLevel = 10;

// The program's start straight into the heaviest level, four seconds played; false (and the
// benchmark skipped) when it does not come up.
bool StartHeaviestLevel(benchmark::State& state, dl::Engine& e) {
  const float step = 1.0f / 60;
  dl::Log::SetEcho(false);
  dl::Prefs::Get().OpenInMemory();
  dl::Settings::Get().OpenInMemory();
  dl::AudioUtility::Shutdown();
  dl::AudioUtility::Configure({.silent = true, .openDevice = {}});
  GameDataAsset::Reset();
  dl::ads::AdSimSettings sim;
  std::string error;
  if (!dl::ads::LoadAdSimSettings(dl::ContentPath("ad_networks.json").string(), {}, sim, &error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  dl::ads::ConfigureAdSdks(e, sim);
  e.GetSystem<dl::UiSystem>().SetScreenSize({1280, 720});
  RegisterGameScenes(e);
  RequestStartLevel(kHeaviestLevel);
  e.LoadScene(scenes::kLoading);
  for (int i = 0; i < 10 && e.activeScene() != scenes::kGameplay; ++i) e.Tick(step);
  e.Tick(step);
  if (!UIManager::Instance) {
    state.SkipWithError("the level did not come up");
    return false;
  }
  UIManager::Instance->ObjectPannelOKBtnClick();
  for (int i = 0; i < 240; ++i) e.Tick(step);
  return true;
}

// Milliseconds a frame over `frames` frames, each ticked, drawn and finished.
double FrameMs(dl::Engine& e, Gl& gl, int frames) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < frames; ++i) {
    e.Tick(1.0f / 60);
    gl.renderer->Draw(e, {1280, 720});
    glFinish();
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
}

// What covers the heaviest level after it has played a while: an interstitial, a rewarded
// video's end screen, the level-complete panel. Each is timed beside playing frames of the same
// level in the same run (vs_play: covered frame / playing frame; the goal is no slower).
enum class Cover { Interstitial, RewardedEnd, CompletePanel };

void BM_LevelCoveredFrame(benchmark::State& state) {
  Gl& gl = SharedGl();
  if (!gl.renderer) {
    state.SkipWithError("no GL context");
    return;
  }
  dl::Engine e;
  if (!StartHeaviestLevel(state, e)) return;
  const int samplesBefore = gl.renderer->samples;
  gl.renderer->samples = 0;
  FrameMs(e, gl, 30);  // shaders and textures settle
  const double playMs = FrameMs(e, gl, 60);
  // The covering ad as the SDK reports it; the level's own banners stay as they are.
  const auto cover = static_cast<Cover>(state.range(0));
  auto& screen = e.GetSystem<dl::ads::AdScreen>();
  const dl::ads::AdScreenModel levelAds = dl::ads::ShownAds(e);
  dl::ads::AdScreenModel model{levelAds.banners, {}};
  if (cover == Cover::CompletePanel) {
    UIManager::Instance->OnLevelCompletePannelShow();
  } else {
    dl::ads::FullscreenAdModel ad;
    ad.id = 1;
    ad.kind = cover == Cover::Interstitial ? dl::ads::AdKind::Interstitial : dl::ads::AdKind::Rewarded;
    ad.unit = "bench";
    ad.elapsed = ad.duration = 15.0;
    ad.videoEnded = ad.rewardEarned = cover == Cover::RewardedEnd;
    ad.closable = true;
    model.fullscreen.push_back(ad);
  }
  screen.SetSource({[model] { return model; }, {}});
  FrameMs(e, gl, 120);  // the panel's cascade plays in and game time stops
  const long long keptBefore = gl.renderer->stats().keptSceneFrames;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    e.Tick(1.0f / 60);
    gl.renderer->Draw(e, {1280, 720});
    glFinish();
  }
  const double frames = static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  const double coveredMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / frames;
  screen.SetSource({});
  gl.renderer->samples = samplesBefore;
  state.counters["play_ms"] = playMs;
  state.counters["draws"] = gl.renderer->stats().drawCalls;
  state.counters["ui_quads"] = gl.renderer->stats().uiQuads;
  state.counters["vs_play"] = coveredMs / playMs;
  // The share of covered frames whose 3D picture was copied from the last one.
  state.counters["kept_3d"] = static_cast<double>(gl.renderer->stats().keptSceneFrames - keptBefore) / frames;
  dl::AudioUtility::Shutdown();
  GameDataAsset::Reset();
}
BENCHMARK(BM_LevelCoveredFrame)
    ->Arg(static_cast<int>(Cover::Interstitial))
    ->Arg(static_cast<int>(Cover::RewardedEnd))
    ->Arg(static_cast<int>(Cover::CompletePanel))
    ->ArgName("cover")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_HeaviestLevelFrame(benchmark::State& state) {
  Gl& gl = SharedGl();
  if (!gl.renderer) {
    state.SkipWithError("no GL context");
    return;
  }
  const float step = 1.0f / 60;
  dl::Log::SetEcho(false);
  dl::Prefs::Get().OpenInMemory();
  dl::Settings::Get().OpenInMemory();
  dl::AudioUtility::Shutdown();
  dl::AudioUtility::Configure({.silent = true, .openDevice = {}});
  GameDataAsset::Reset();
  dl::Engine e;
  dl::ads::AdSimSettings sim;
  std::string error;
  if (!dl::ads::LoadAdSimSettings(dl::ContentPath("ad_networks.json").string(), {}, sim, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  dl::ads::ConfigureAdSdks(e, sim);
  e.GetSystem<dl::UiSystem>().SetScreenSize({1280, 720});
  RegisterGameScenes(e);
  RequestStartLevel(kHeaviestLevel);
  e.LoadScene(scenes::kLoading);
  for (int i = 0; i < 10 && e.activeScene() != scenes::kGameplay; ++i) e.Tick(step);
  e.Tick(step);
  if (!UIManager::Instance) {
    state.SkipWithError("the level did not come up");
    return;
  }
  UIManager::Instance->ObjectPannelOKBtnClick();
  for (int i = 0; i < 240; ++i) e.Tick(step);
  const int samplesBefore = gl.renderer->samples;
  gl.renderer->samples = 0;
  TimeFrames(state, e, gl);
  gl.renderer->samples = samplesBefore;
  dl::AudioUtility::Shutdown();
  GameDataAsset::Reset();
}
BENCHMARK(BM_HeaviestLevelFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// The game's main menu as a player first sees it (title, moon, skyline, buttons, the banner),
// reached on the fixed clock from the first loading screen, then ticked and drawn each frame.
void BM_MainMenuFrame(benchmark::State& state) {
  Gl& gl = SharedGl();
  if (!gl.renderer) {
    state.SkipWithError("no GL context");
    return;
  }
  dl::Log::SetEcho(false);
  dl::Prefs::Get().OpenInMemory();
  dl::Settings::Get().OpenInMemory();
  dl::AudioUtility::Configure({.silent = true, .openDevice = {}});
  GameDataAsset::Reset();
  const glm::ivec2 size{1280, 720};
  dl::Engine e;
  dl::ads::AdSimSettings sim;
  std::string error;
  if (!dl::ads::LoadAdSimSettings(dl::ContentPath("ad_networks.json").string(), {}, sim, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  dl::ads::ConfigureAdSdks(e, sim);
  e.GetSystem<dl::UiSystem>().SetScreenSize(glm::vec2(size));
  RegisterGameScenes(e);
  e.LoadScene(scenes::kLoading);
  const float step = 1.0f / 60;
  while (e.running() && e.time().realtime < 12.0) e.Tick(step);
  if (e.activeScene() != scenes::kMainMenu) {
    state.SkipWithError("the main menu did not come up");
    return;
  }
  gl.renderer->samples = static_cast<int>(state.range(0));
  gl.renderer->Draw(e, size);
  glFinish();
  const double cpuStart = ProcessCpuMs();
  for (auto _ : state) {
    e.Tick(step);
    gl.renderer->Draw(e, size);
    glFinish();
  }
  // CPU of every thread (the driver's rasterizer threads too) a frame: what an idle menu costs.
  state.counters["cpu_ms"] =
      (ProcessCpuMs() - cpuStart) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  state.counters["quads"] = gl.renderer->stats().uiQuads;
  state.counters["fps"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (state.range(0) == 0) {
    // The same menu as a window on software GL draws it: over the still backdrop only the
    // pulsing title is redrawn (the copy to this context's tiny window is left out).
    const double whole = state.counters["cpu_ms"];
    gl.renderer->ForgetShownFrame();
    constexpr int kFrames = 120;
    const double windowStart = ProcessCpuMs();
    int drawn = 0;
    for (int i = 0; i < kFrames; ++i) {
      e.Tick(step);
      drawn += gl.renderer->DrawToWindow(e, size) ? 1 : 0;
      glFinish();
    }
    const double windowMs = (ProcessCpuMs() - windowStart) / kFrames;
    state.counters["window_cpu_ms"] = windowMs;
    state.counters["window_vs_whole"] = windowMs / std::max(whole, 1e-9);
    state.counters["window_drawn"] = static_cast<double>(drawn) / kFrames;
  }
  gl.renderer->samples = 4;
  dl::AudioUtility::Shutdown();
  GameDataAsset::Reset();
}
BENCHMARK(BM_MainMenuFrame)->Arg(0)->Arg(4)->ArgName("msaa")->Unit(benchmark::kMillisecond)->UseRealTime();

// Laying out a paragraph (the atlas is baked once and cached).
void BM_TextLayout(benchmark::State& state) {
  dl::Font* font = dl::Fonts::Regular();
  if (!font) {
    state.SkipWithError("no font");
    return;
  }
  dl::TextStyle style;
  style.pixelSize = 28;
  const char* text =
      "Kill 10 zombies before the timer runs out. Head shots count double, and the "
      "armed ones shoot back, so keep moving between the cars.";
  for (auto _ : state) benchmark::DoNotOptimize(dl::LayoutText(*font, text, style, {600, 300}));
}
BENCHMARK(BM_TextLayout);

}  // namespace

BENCHMARK_MAIN();
