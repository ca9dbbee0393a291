// Per-frame dispatch cost of the engine against a plain virtual-call loop over the same objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace {

constexpr int kCount = 10000;

// Four behaviour types with a little work each, interleaved as a real scene would be.
template <int N>
class Mover : public dl::Component {
 public:
  Mover() { Think(dl::ThinkUpdate); }
  void Update() override { acc += N * 0.5f + acc * 0.0001f; }
  float acc = 0.0f;
};

void Populate(dl::Engine& e, std::vector<dl::Component*>& all) {
  for (int i = 0; i < kCount; ++i) {
    auto* o = e.CreateObject("o");
    switch (i % 4) {
      case 0:
        all.push_back(o->AddComponent<Mover<1>>());
        break;
      case 1:
        all.push_back(o->AddComponent<Mover<2>>());
        break;
      case 2:
        all.push_back(o->AddComponent<Mover<3>>());
        break;
      default:
        all.push_back(o->AddComponent<Mover<4>>());
        break;
    }
  }
}

// One engine frame against one plain pass of virtual Update calls in the same run.
void BM_EngineFrame_10kActive(benchmark::State& state) {
  dl::Log::SetEcho(false);
  dl::Engine e;
  std::vector<dl::Component*> all;
  Populate(e, all);
  e.Tick(1.0f / 60);  // runs Start once
  for (auto _ : state) e.Tick(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_EngineFrame_10kActive);

void BM_PlainVirtualLoop_10k(benchmark::State& state) {
  dl::Log::SetEcho(false);
  dl::Engine e;
  std::vector<dl::Component*> all;
  Populate(e, all);
  for (auto _ : state) {
    for (dl::Component* c : all) c->Update();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PlainVirtualLoop_10k);

void BM_EngineFrame_10kDisabledOrInactive(benchmark::State& state) {
  dl::Log::SetEcho(false);
  dl::Engine e;
  std::vector<dl::Component*> all;
  Populate(e, all);
  e.Tick(1.0f / 60);
  for (int i = 0; i < kCount; ++i) {
    if (i % 2)
      all[i]->SetEnabled(false);
    else
      all[i]->gameObject()->SetActive(false);
  }
  e.Tick(1.0f / 60);
  for (auto _ : state) e.Tick(1.0f / 60);
}
BENCHMARK(BM_EngineFrame_10kDisabledOrInactive);

void BM_EngineFrame_Empty(benchmark::State& state) {
  dl::Engine e;
  for (auto _ : state) e.Tick(1.0f / 60);
}
BENCHMARK(BM_EngineFrame_Empty);

}  // namespace

BENCHMARK_MAIN();
