// The sound of a windowed run, recorded by SDL's disk audio driver with the music off: the level
// is quiet while the player waits and loud while the player fires. The window opens on the
// display the test is given, or on a virtual one of its own (xvfb-run).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;  // the disk driver writes signed 16-bit stereo at the opened rate
constexpr double kWindow = 0.1;

// Root mean square of every 0.1 s of the recording.
std::vector<double> Loudness(const fs::path& raw) {
  std::ifstream in(raw, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto* samples = reinterpret_cast<const int16_t*>(bytes.data());
  const size_t count = bytes.size() / 2, per = static_cast<size_t>(kWindow * kRate) * 2;
  std::vector<double> out;
  for (size_t start = 0; start + per <= count; start += per) {
    double sum = 0.0;
    for (size_t i = start; i < start + per; ++i) sum += double(samples[i]) * samples[i];
    out.push_back(std::sqrt(sum / per));
  }
  return out;
}

// What goes in front of the program: a display, the disk driver writing to `capture`, and SDL
// left to choose its video driver (the test runner's "offscreen" would play the headless demo).
std::string WindowedEnvironment(const fs::path& capture) {
  const std::string audio =
      "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + capture.string();
  const char* display = std::getenv("DISPLAY");
  if (display && *display) return audio;
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) return {};
  return "xvfb-run -a -s '-screen 0 1280x720x24' " + audio;
}

TEST(GunfireSound, AWindowedRunIsSilentWhileThePlayerWaitsAndLoudWhileItFires) {
  const fs::path dir = dltest::FreshTestDir("deadline-gunfire");
  std::ofstream(dir / "settings.json") << R"({"musicVolume": 0})";
  // Level 1 with its first zombie moved out of the line of fire to the far corner: nothing is hit
  // or dies (no death cry), so what is heard while the player fires is the gun.
  const fs::path content = dir / "content";
  fs::copy(fs::path(DEADLINE_SOURCE_DIR) / "data", content, fs::copy_options::recursive);
  nlohmann::json levels = nlohmann::json::parse(std::ifstream(content / "levels.json"));
  levels["levels"][0]["EnemyMode1"][0]["pos"] = {30, 0, 30};
  std::ofstream(content / "levels.json") << levels.dump();
  {
    std::ofstream script(dir / "fire.txt");
    // Sounds are synthesized on a low-priority worker the first time they are asked for; on a busy
    // machine the first shots wait for it and are heard together. 4.5 s of fire leaves seconds of
    // single shots after that, however late the gun's sound is ready.
    script << "1.0 tap ObjectiveOkButton\n";
    for (int i = 0; i < 30; ++i) script << 4.0 + 0.15 * i << " fire\n";
    script << "9.5 quit\n";
  }
  const fs::path capture = dir / "sound.raw";
  const std::string env = WindowedEnvironment(capture);
  const std::string withContent = env.empty() ? env : env + " DEADLINE_CONTENT_DIR=" + content.string();
  if (env.empty()) GTEST_SKIP() << "no display and no xvfb-run (scripts/setup.sh installs it)";
  const auto run = dltest::RunDeadline(
      "--level 1 --data-dir " + dir.string() + " --script " + (dir / "fire.txt").string() + " --trace",
      withContent);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_NE(run.output.find("script line 31: fire"), std::string::npos) << run.output;

  const std::vector<double> rms = Loudness(capture);
  ASSERT_GT(rms.size(), 50u) << "at least five seconds recorded";
  // Between the click of the objectives' OK and the first shot: a second and more of silence
  // (the device's buffer may put the whole recording a little late).
  int longestQuiet = 0, quiet = 0, loud = 0, loudAfterQuiet = 0;
  for (const double r : rms) {
    if (r < 50.0) {
      longestQuiet = std::max(longestQuiet, ++quiet);
      continue;
    }
    quiet = 0;
    if (r > 2000.0) {
      ++loud;
      if (longestQuiet >= 10) ++loudAfterQuiet;
    }
  }
  EXPECT_GE(longestQuiet, 10) << "a quiet second while the player waits";
  EXPECT_GE(loudAfterQuiet, 20) << "two seconds and more of gunfire after it";
  EXPECT_LE(loud - loudAfterQuiet, 6) << "little else is loud with the music off";
  EXPECT_EQ(run.output.find("NPC Death"), std::string::npos) << "nothing was shot dead";
  fs::remove_all(dir);
}

}  // namespace
