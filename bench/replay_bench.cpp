// What recording a session costs a frame: a level played on the fixed clock with a player's
// input every frame (mouse motion, a key now and then), the session recorder attached and its
// file written. The counter record_share is the recorder's own time (its hooks at the edges of
// each frame, chunk writes included) over the whole frame's; the target is at most 1 %.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "core/GameDataAsset.h"
#include "core/SceneNames.h"
#include "level/UIManager.h"
#include "platform/ads/AdSdk.h"
#include "platform/ads/AdSimSettings.h"
#include "platform/audio/AudioUtility.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/ui/UiSystem.h"
#include "scenes/LevelJump.h"
#include "scenes/Scenes.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kStep = 1.0f / 60.0f;

std::unique_ptr<dl::Engine> StartLevel(int level) {
  dl::Log::SetEcho(false);
  dl::Log::SetCapture(false);
  dl::Prefs::Get().OpenInMemory();
  dl::Settings::Get().OpenInMemory();
  dl::AudioUtility::Shutdown();
  dl::AudioUtility::Configure({.silent = true, .openDevice = {}});
  GameDataAsset::Reset();
  auto e = std::make_unique<dl::Engine>();
  dl::ads::AdSimSettings sim;
  std::string error;
  if (!dl::ads::LoadAdSimSettings(dl::ContentPath("ad_networks.json").string(), {}, sim, &error))
    return nullptr;
  dl::ads::ConfigureAdSdks(*e, sim);
  e->GetSystem<dl::UiSystem>().SetScreenSize({1280, 720});
  RegisterGameScenes(*e);
  RequestStartLevel(level);
  e->LoadScene(scenes::kLoading);
  for (int i = 0; i < 10 && e->activeScene() != scenes::kGameplay; ++i) e->Tick(kStep);
  e->Tick(kStep);
  if (!UIManager::Instance) return nullptr;
  UIManager::Instance->ObjectPannelOKBtnClick();
  return e;
}

void BM_LevelFrameRecorded(benchmark::State& state) {
  auto e = StartLevel(static_cast<int>(state.range(0)));
  if (!e) {
    state.SkipWithError("the level did not come up");
    return;
  }
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "deadline-replay-bench.dlrec";
  dl::SessionRecorder recorder;
  std::string error;
  if (!recorder.Open(file, dl::SessionStart{"bench", "bench", {}, {}, {}, {}, {}}, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  recorder.Attach(*e);
  // The recorder's hooks, timed from outside.
  const dl::Engine::FrameHooks hooks = e->frameHooks();
  Clock::duration inRecorder{};
  e->SetFrameHooks({[&](float dt) {
                      const auto t0 = Clock::now();
                      const float out = hooks.before(dt);
                      inRecorder += Clock::now() - t0;
                      return out;
                    },
                    [&] {
                      const auto t0 = Clock::now();
                      hooks.after();
                      inRecorder += Clock::now() - t0;
                    }});
  // What timing an empty stretch reads on this machine (a clock read), taken off each hook's time.
  Clock::duration emptyRead{};
  constexpr int kCalibration = 20000;
  for (int i = 0; i < kCalibration; ++i) {
    const auto t0 = Clock::now();
    emptyRead += Clock::now() - t0;
  }
  auto& input = e->GetSystem<dl::InputSystem>();
  Clock::duration inFrames{};
  long frame = 0;
  for (auto _ : state) {
    // What a player's devices give a frame: the mouse moves, a key goes down or up now and then.
    input.OnMouseMove({640.0f, 360.0f}, {static_cast<float>(frame % 7) - 3.0f, 1.0f});
    if (frame % 30 == 0) input.OnKey(dl::Key::W, (frame / 30) % 2 == 0);
    const auto t0 = Clock::now();
    e->Tick(kStep);
    inFrames += Clock::now() - t0;
    ++frame;
  }
  const double frameSeconds = std::chrono::duration<double>(inFrames).count();
  const double clockRead = std::chrono::duration<double>(emptyRead).count() / kCalibration;
  const double recordSeconds = std::max(
      0.0, std::chrono::duration<double>(inRecorder).count() - 2.0 * static_cast<double>(frame) * clockRead);
  state.counters["record_share"] = frameSeconds > 0 ? recordSeconds / frameSeconds : 0;
  state.counters["record_us_per_frame"] = recordSeconds * 1e6 / static_cast<double>(frame);
  state.counters["clock_read_us"] = clockRead * 1e6;
  state.counters["bytes_per_minute"] =
      static_cast<double>(recorder.bytes()) / (static_cast<double>(frame) * kStep / 60.0);
  // The hooks above capture this frame's locals: take them off before they go.
  e->SetFrameHooks(hooks);
  recorder.Detach(*e);
  recorder.Finish(std::nullopt, std::nullopt);
  std::filesystem::remove(file);
}
BENCHMARK(BM_LevelFrameRecorded)
    ->Arg(1)
    ->Arg(6)
    ->ArgName("level")
    ->Iterations(3600)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
