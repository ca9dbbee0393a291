// Start-up cost of synthesizing every game sound from data/sounds.json, and of one long loop.
#include <benchmark/benchmark.h>

#include <fstream>

#include "platform/audio/SoundBank.h"
#include "platform/audio/Synth.h"
#include "platform/engine/Log.h"

namespace {

// A missing or malformed file makes parse throw. Both benchmarks call this before their timed
// loop, so reading the file is not part of the result.
nlohmann::json SoundsJson() {
  std::ifstream in(dl::SoundBank::DefaultPath());
  return nlohmann::json::parse(in);
}

void BM_SynthesizeWholeSoundSet(benchmark::State& state) {
  dl::Log::SetEcho(false);
  const nlohmann::json doc = SoundsJson();
  size_t samples = 0;
  for (auto _ : state) {
    dl::SoundBank bank = dl::SoundBank::FromJson(doc);
    // Reset on each pass, so the MiB counter below describes one whole set and does not grow with
    // the iterations.
    samples = 0;
    for (const auto& [name, clip] : bank.clips()) samples += clip->samples.size();
    benchmark::DoNotOptimize(samples);
  }
  state.counters["clips"] = static_cast<double>(dl::SoundBank::FromJson(doc).size());
  // Counts two bytes for each sample: 524288 samples make 1 MiB.
  state.counters["MiB"] = static_cast<double>(samples * 2) / (1 << 20);
}
BENCHMARK(BM_SynthesizeWholeSoundSet)->Unit(benchmark::kMillisecond);

// The recipe is looked up and parsed once, so the loop times rendering alone. A name not in the
// file leaves the recipe at its defaults.
void BM_SynthesizeOneClip(benchmark::State& state, const char* name) {
  const nlohmann::json doc = SoundsJson();
  dl::ClipRecipe recipe;
  for (const auto& c : doc["clips"])
    if (c["name"] == name) dl::ParseClipRecipe(c, 22050, recipe, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(dl::Synth::Render(recipe));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK_CAPTURE(BM_SynthesizeOneClip, MainMenuClip, "MainMenuClip")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesizeOneClip, Shot, "Shot")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
