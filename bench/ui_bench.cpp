// Per-frame costs of the UI model and tweens: the renderer's draw list, a tap's hit test, the
// keyboard focus's upkeep, and a frame of running tweens, on a screen the size of a busy menu.
#include <benchmark/benchmark.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace {

// `panels` panels of 8 labelled buttons each on two canvases: 17 draw items per panel.
void BuildScreen(dl::Engine& e, int panels) {
  dl::GameObject* canvases[2] = {dl::ui::CreateCanvas(e, "Back", 0), dl::ui::CreateCanvas(e, "Front", 1)};
  for (int p = 0; p < panels; ++p) {
    dl::Image* panel =
        dl::ui::CreateImage(e, canvases[p % 2], "Panel", {0.5f, 0.5f}, {p * 7.0f - 300.0f, 0}, {400, 500});
    for (int b = 0; b < 8; ++b)
      dl::ui::CreateButton(e, panel->gameObject(), "Button" + std::to_string(b), {0.5f, 1},
                           {0, -20.0f - 60 * b}, {300, 50}, "Label");
  }
}

void BM_UiDrawList(benchmark::State& state) {
  dl::Log::SetEcho(false);
  dl::Engine e;
  BuildScreen(e, static_cast<int>(state.range(0)));
  auto& ui = e.GetSystem<dl::UiSystem>();
  size_t items = 0;
  for (auto _ : state) {
    auto list = ui.BuildDrawList();
    items = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_UiDrawList)->Arg(4)->Arg(20);

void BM_UiHitTest(benchmark::State& state) {
  dl::Log::SetEcho(false);
  dl::Engine e;
  BuildScreen(e, static_cast<int>(state.range(0)));
  auto& ui = e.GetSystem<dl::UiSystem>();
  for (auto _ : state) benchmark::DoNotOptimize(ui.HitTest({640, 400}).target);
}
BENCHMARK(BM_UiHitTest)->Arg(4)->Arg(20);

// The keyboard focus's per-frame upkeep (what can take the focus now: one walk and a hit test
// per button) beside the renderer's draw list of the same screen, its floor.
void BM_UiFocusUpkeep(benchmark::State& state) {
  dl::Log::SetEcho(false);
  dl::Engine e;
  BuildScreen(e, static_cast<int>(state.range(0)));
  auto& ui = e.GetSystem<dl::UiSystem>();
  ui.Navigate(dl::NavDirection::Down);  // a keyboard player: the focus is kept every frame
  for (auto _ : state) ui.LateUpdate(e);
  state.counters["buttons"] = static_cast<double>(state.range(0) * 8);
}
BENCHMARK(BM_UiFocusUpkeep)->Arg(4)->Arg(20);

void BM_TweenFrame(benchmark::State& state) {
  dl::Log::SetEcho(false);
  dl::Engine e;
  for (int i = 0; i < state.range(0); ++i)
    dl::Tween::Scale(e.CreateObject("t"), 0.95f, 0.75f)
        .Loops(-1, dl::LoopType::Yoyo)
        .Ease(dl::Ease::OutBounce);
  for (auto _ : state) e.Tick(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenFrame)->Arg(10)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
