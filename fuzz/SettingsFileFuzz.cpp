// Fuzzes the settings file as the game opens it at launch. Whatever it holds: opening never
// crashes; every value comes out within its range; the corrected settings save and load back as
// themselves; an unreadable file is moved aside with every byte kept.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "platform/engine/Log.h"
#include "platform/prefs/Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dl::Log::SetEcho(false);
  return 0;
}

namespace {
bool InRange(float v, float lo, float hi) {
  return std::isfinite(v) && v >= lo && v <= hi;
}

void CheckRanges(const dl::Settings& s) {
  using S = dl::Settings;
  if (!InRange(s.mouseSensitivity(), S::kMinSensitivity, S::kMaxSensitivity) ||
      !InRange(s.fieldOfView(), S::kMinFieldOfView, S::kMaxFieldOfView) || !InRange(s.musicVolume(), 0, 1) ||
      !InRange(s.effectsVolume(), 0, 1) || s.resolution().width < S::kMinWidth ||
      s.resolution().width > S::kMaxWidth || s.resolution().height < S::kMinHeight ||
      s.resolution().height > S::kMaxHeight)
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::Log::Clear();
  const auto dir = fuzz::FreshScratch();
  const auto file = dir / "settings.json";
  const std::string original(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile(file, data, size);

  dl::Settings settings;
  const dl::Settings::OpenResult opened = settings.Open(file);
  if (opened == dl::Settings::OpenResult::New) std::abort();
  CheckRanges(settings);
  if (opened == dl::Settings::OpenResult::Recovered) {
    if (std::filesystem::exists(file) || fuzz::CountFiles(dir, "settings.json.corrupt-") != 1) std::abort();
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (fuzz::ReadFile(e.path()) != original) std::abort();
  } else if (fuzz::ReadFile(file) != original) {
    std::abort();  // opening never rewrites the file
  }

  // The settings as corrected save and load back unchanged, without a correction.
  const std::string saved = settings.ToJson();
  settings.SetVsync(!settings.vsync());
  settings.SetVsync(!settings.vsync());
  if (!settings.Flush()) std::abort();
  dl::Settings again;
  dl::Log::Clear();
  if (again.Open(file) != dl::Settings::OpenResult::Loaded || again.ToJson() != saved ||
      dl::Log::Contains("settings:"))
    std::abort();
  return 0;
}
