// A session recorded on a real engine and played into a fresh one: the game sees the same input
// frame by frame, what the game itself feeds (a bot) is not doubled, and the window's doings
// come back before the frame they preceded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/replay/SessionRecorder.h"
#include "platform/replay/SessionReplayer.h"
#include "platform/ui/UiSystem.h"

namespace dl {
namespace {

// Plays the bot's part: walks forward on every tenth frame, from inside the frame.
class WalkingBot : public Component {
 public:
  WalkingBot() { Think(ThinkUpdate); }
  void Update() override {
    auto& in = engine().GetSystem<InputSystem>();
    const bool walk = engine().time().frameCount % 10 == 0;
    if (walk != walking_) in.OnKey(Key::W, walk);
    walking_ = walk;
  }

 private:
  bool walking_ = false;
};

// What the game saw in one frame.
struct Seen {
  bool walk, jump;
  float lookX;
  glm::vec2 screen;
  bool quitting;
  bool operator==(const Seen&) const = default;
};

class Watcher : public Component {
 public:
  Watcher() { Think(ThinkUpdate); }
  void Update() override {
    auto& in = engine().GetSystem<InputSystem>();
    seen.push_back({in.GetKey(Key::W), in.GetKeyDown(Key::Space), in.GetAxis("Mouse X"),
                    engine().GetSystem<UiSystem>().screenSize(), engine().quitRequested()});
  }
  std::vector<Seen> seen;
};

class SessionRecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    path = std::filesystem::temp_directory_path() /
           ("deadline-recorder-" + std::to_string(::getpid()) + ".dlrec");
  }
  void TearDown() override { std::filesystem::remove(path); }

  static Watcher* Populate(Engine& e) {
    e.CreateObject("Bot")->AddComponent<WalkingBot>();
    return e.CreateObject("Watcher")->AddComponent<Watcher>();
  }

  std::filesystem::path path;
};

TEST_F(SessionRecorderTest, AReplayShowsTheGameTheSameInputFrameByFrame) {
  std::vector<Seen> recorded;
  {
    Engine e;
    Watcher* w = Populate(e);
    SessionRecorder rec;
    std::string error;
    ASSERT_TRUE(rec.Open(path, SessionStart{"v", "c", {}, {}, {}, {}, {}}, &error)) << error;
    rec.Attach(e);
    auto& in = e.GetSystem<InputSystem>();
    for (int f = 0; f < 40; ++f) {
      // The devices between frames, as the window loop feeds them, on uneven steps.
      if (f % 7 == 3) in.OnKey(Key::Space, true), in.OnKey(Key::Space, false);
      if (f % 3 == 0) in.OnMouseMove({100.0f + f, 50.0f}, {f * 0.5f, 0.0f});
      if (f == 20) e.GetSystem<UiSystem>().SetScreenSize({800.0f, 600.0f});
      if (f == 38) e.Quit();
      e.Tick(0.01f + 0.001f * static_cast<float>(f % 5));
    }
    recorded = w->seen;
    rec.Detach(e);
    ASSERT_TRUE(rec.Finish(std::nullopt, std::nullopt));
  }
  ASSERT_EQ(recorded.size(), 39u);  // the quit path ran on frame 39

  Session session;
  std::string error;
  ASSERT_TRUE(ReadSessionFile(path, session, &error)) << error;
  EXPECT_EQ(session.end.frames, 39u);
  // Only the devices' events are in the file: the bot's walking plays again from the bot.
  FrameCursor cursor(session.frameOps);
  SessionFrame frame;
  int keys = 0;
  while (cursor.Next(frame))
    for (const InputEvent& ev : frame.events) keys += ev.type == InputEvent::Type::Key;
  EXPECT_EQ(keys, 2 * 6);  // Space down and up before frames 3, 10, 17, 24, 31 and 38

  Engine e;
  Watcher* w = Populate(e);
  SessionReplayer replayer(std::move(session));
  replayer.Attach(e, {});
  while (e.running()) e.Tick(1.0f);  // the recorded steps stand in for whatever the loop gives
  replayer.Detach(e);
  EXPECT_EQ(w->seen, recorded);
  EXPECT_DOUBLE_EQ(e.time().realtime, [&] {
    double t = 0;
    for (int f = 0; f < 39; ++f) t += 0.01f + 0.001f * static_cast<float>(f % 5);
    return t;
  }());
  bool same = false;
  EXPECT_NE(replayer.Verdict(std::nullopt, &same).find("the same"), std::string::npos);
  EXPECT_TRUE(same);
}

TEST_F(SessionRecorderTest, TheVerdictNamesWhereAReplayWentItsOwnWay) {
  Session s;
  SessionEncoder enc;
  enc.AddFrame({0.0f, {}, {}});
  const std::string chunk = enc.TakeFrames();
  s.frameOps = chunk.substr(5, chunk.size() - 9);  // the chunk's payload
  s.end.frames = 1;
  s.end.trace = {TraceLineHash("scene Loading", 1)};
  s.end.prefsFile = std::string("{}");
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::optional<std::string> prefs;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"same", {"scene Loading"}, std::string("{}"), "the same 1 trace lines"},
      {"another line", {"scene MainMenu"}, std::string("{}"), "diverged at trace line 1: scene MainMenu"},
      {"a line more",
       {"scene Loading", "Game Start"},
       std::string("{}"),
       "diverged at trace line 2: Game Start"},
      {"a line less", {}, std::string("{}"), "the trace stops after 0 of the recording's 1 lines"},
      {"another record", {"scene Loading"}, std::string("{\"Coins\":1}"), "saved record differs"},
  };
  for (const Case& c : cases) {
    Engine e;
    SessionReplayer replayer(s);
    replayer.Attach(e, {});
    e.Tick(0.0f);  // frame 1, where the recording's line was written
    for (const std::string& line : c.lines) Log::Write(line);
    replayer.Detach(e);
    bool same = false;
    const std::string verdict = replayer.Verdict(c.prefs, &same);
    EXPECT_EQ(same, std::string(c.name) == "same") << c.name;
    EXPECT_NE(verdict.find(c.says), std::string::npos) << c.name << ": " << verdict;
  }
}

}  // namespace
}  // namespace dl
