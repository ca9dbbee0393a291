// Fuzzes the stored-preferences file as the game opens it at launch. Whatever the file holds:
// opening never crashes; a file it can read stays untouched and its contents save and load back
// as themselves; a file it cannot read is moved aside with every byte kept, never deleted.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzScratch.h"
#include "platform/engine/Log.h"
#include "platform/prefs/AtomicFile.h"
#include "platform/prefs/Prefs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  dl::Log::SetEcho(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::Log::Clear();
  const auto dir = fuzz::FreshScratch();
  const auto file = dir / "prefs.json";
  const std::string original(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile(file, data, size);

  dl::Prefs prefs;
  switch (prefs.Open(file)) {
    case dl::Prefs::OpenResult::New:
      std::abort();  // the file is there
    case dl::Prefs::OpenResult::Recovered: {
      if (std::filesystem::exists(file) || fuzz::CountFiles(dir, "prefs.json.corrupt-") != 1) std::abort();
      for (const auto& e : std::filesystem::directory_iterator(dir))
        if (fuzz::ReadFile(e.path()) != original) std::abort();
      // Starts empty and saves normally.
      if (prefs.HasKey("GameData")) std::abort();
      prefs.SetInt("LevelReached", 1);
      if (!prefs.Flush()) std::abort();
      return 0;
    }
    case dl::Prefs::OpenResult::Loaded:
      break;
  }
  if (fuzz::ReadFile(file) != original) std::abort();  // opening never rewrites the file

  // What the game would save loads back as the same store.
  const std::string saved = prefs.ToJson();
  if (!dl::AtomicFile::Write(file, saved)) std::abort();
  dl::Prefs again;
  if (again.Open(file) != dl::Prefs::OpenResult::Loaded || again.ToJson() != saved) std::abort();
  // A game value written over a foreign entry of the same key takes its place.
  again.SetInt("GameData", 7);
  if (again.GetInt("GameData") != 7 || !again.Flush()) std::abort();
  dl::Prefs third;
  if (third.Open(file) != dl::Prefs::OpenResult::Loaded || third.GetInt("GameData") != 7) std::abort();
  return 0;
}
