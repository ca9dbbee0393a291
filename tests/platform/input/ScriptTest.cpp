/*
 * Drives the game through timed text scripts and checks what each command did. A script is parsed
 * as a whole by Load and then plays as the engine ticks, so nothing happens until a test calls
 * Seconds. Commands act on a small scene of two buttons, a text field and a component that watches
 * the input. Their effects are read back from recorded frame numbers, the widgets' state and the
 * log, where messages carry the number of the script line. At 60 ticks a second, script time t
 * falls on frame 60 * t.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/UiFactory.h"

namespace dl {
namespace {

// Notes the frame on which Back or Fire reads as newly pressed, so two presses merged into one
// would show up as a missing entry.
class BackCounter : public Component {
 public:
  // Asks the engine for Update calls; the recording depends on them.
  BackCounter() { Think(ThinkUpdate); }
  void Update() override {
    auto& in = engine().GetSystem<InputSystem>();
    if (in.BackDown()) backFrames.push_back(time().frameCount);
    if (in.FireDown()) fireFrames.push_back(time().frameCount);
  }
  std::vector<long long> backFrames, fireFrames;
};

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    // The log is shared between tests, so lines left by an earlier one could satisfy a Contains
    // check here.
    Log::Clear();
    counter = engine.CreateObject("Counter")->AddComponent<BackCounter>();
    GameObject* canvas = ui::CreateCanvas(engine, "Canvas");
    play = ui::CreateButton(engine, canvas, "PlayButton", {0.5f, 0.5f}, {0, 0}, {200, 80}, "PLAY");
    play->onClick.AddListener([this] { playFrames.push_back(engine.time().frameCount); });
    ok = ui::CreateButton(engine, canvas, "Ok", {0.5f, 0.5f}, {0, -100}, {200, 80}, "OK");
    ok->interactable = false;
    name = ui::CreateInputField(engine, canvas, "NameInput", {0.5f, 0.5f}, {0, 100}, {300, 60}, "name");
    // Makes Ok depend on what was typed: a single space keeps it off, while any other new text
    // turns it on. A tap on Ok thus shows whether an earlier type command took effect.
    name->onValueChanged.AddListener([this](const std::string&) { ok->interactable = name->text() != " "; });
  }
  InputSystem& in() { return engine.GetSystem<InputSystem>(); }
  // Copies the message out on success too, so an error left in the caller's string by an earlier
  // load is replaced.
  bool Load(const std::string& text, std::string* error = nullptr) {
    std::string e;
    const bool okLoad = in().LoadScriptText(text, "test.script", &e);
    if (error) *error = e;
    return okLoad;
  }
  // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
  // one. The loop ends early once a script has quit the engine.
  void Seconds(double s) {
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5) && engine.running(); ++i) engine.Tick(1.0f / 60);
  }

  Engine engine;
  BackCounter* counter = nullptr;
  Button* play = nullptr;
  Button* ok = nullptr;
  InputField* name = nullptr;
  std::vector<long long> playFrames;
};

TEST_F(ScriptTest, ParseErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"1 tap PlayButton\nsoon tap PlayButton\n", "test.script line 2: \"soon\" is not a time in seconds"},
      {"1.5x back\n", "test.script line 1: \"1.5x\" is not a time in seconds"},
      {"-1 back\n", "test.script line 1: \"-1\" is not a time in seconds"},
      {"nan back\n", "test.script line 1: \"nan\" is not a time in seconds"},
      {"# intro\n\n2 back\n1 back\n", "test.script line 4: time 1 is earlier than the line before"},
      {"1\n", "test.script line 1: a time needs a command after it"},
      {"1 tap\n", "test.script line 1: usage: tap <ObjectName>"},
      {"1 tap # no name\n", "test.script line 1: usage: tap <ObjectName>"},
      {"1 type\n", "test.script line 1: usage: type <ObjectName> <text>"},
      {"1 back twice\n", "test.script line 1: unexpected \"twice\" (usage: back)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(Load(c.text, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(in().scriptRunning());
  }
  // The known commands are listed; the list grows as modules register theirs.
  std::string error;
  EXPECT_FALSE(Load("# one\n1 jump\n", &error));
  // rfind with position 0 matches only at the start of the message, so the rest of the list is
  // free to grow.
  EXPECT_EQ(error.rfind("test.script line 2: unknown command \"jump\" (known: ", 0), 0u) << error;
  for (const char* name : {"back", "fire", "list", "quit", "tap", "type"})
    EXPECT_NE(error.find(name), std::string::npos) << error;
  // Indentation, Windows line ends, blank lines and trailing comments are all accepted.
  EXPECT_TRUE(Load("  # comment\r\n\r\n0.25 back   # trailing comment\r\n   1 quit\n"));
  EXPECT_TRUE(in().scriptRunning());
}

// The string pieces join into one script of twelve lines, and each wait below stops just after the
// commands it checks. Failed taps are logged and the script goes on to the next line.
TEST_F(ScriptTest, PlaysTimedCommandsInOrder) {
  ASSERT_TRUE(
      Load("0.5 list\n"
           "1   tap PlayButton\n"
           "1   tap Missing\n"
           "1.5 tap Ok\n"
           "2   back\n"
           "2   back\n"  // a second press is seen one frame later
           "2   fire\n"
           "3   type NameInput  \n"  // the text is a single space
           "3.5 tap Ok\n"
           "4   type NameInput Player # One\n"
           "4   tap Ok\n"
           "5   quit\n"));
  Seconds(0.5);
  EXPECT_TRUE(Log::Contains("script line 1: tappable: PlayButton; input fields: NameInput"));
  Seconds(0.5);
  EXPECT_EQ(playFrames, std::vector<long long>{60});
  EXPECT_TRUE(Log::Contains("script line 2: tap PlayButton"));
  EXPECT_TRUE(Log::Contains("script line 3: tap Missing failed: no button of that name on screen"));
  Seconds(0.5);
  EXPECT_TRUE(Log::Contains("script line 4: tap Ok failed: the button is not interactable"));
  Seconds(1);
  // A frame can show only one press of Back, so the second waits until 121. Commands keep their
  // order, so Fire waits behind it and lands on 121 as well.
  EXPECT_EQ(counter->backFrames, (std::vector<long long>{120, 121}));
  EXPECT_EQ(counter->fireFrames, std::vector<long long>{121});  // held back behind the second back
  Seconds(0.75);
  // The line has two spaces after the name: the first separates, the second is the text, and it is
  // not trimmed away.
  EXPECT_EQ(name->text(), " ");
  EXPECT_FALSE(ok->interactable);
  Seconds(0.25);
  EXPECT_TRUE(Log::Contains("script line 9: tap Ok failed: the button is not interactable"));
  Seconds(0.5);
  // For type, the # belongs to the text and does not start a comment. The new text replaces the
  // earlier space instead of following it, which turns Ok on in time for the tap on the next line.
  EXPECT_EQ(name->text(), "Player # One");
  EXPECT_TRUE(Log::Contains("script line 11: tap Ok"));
  EXPECT_TRUE(engine.running());
  Seconds(2);
  EXPECT_FALSE(engine.running());
  EXPECT_TRUE(Log::Contains("script line 12: quit"));
}

TEST_F(ScriptTest, ScriptTimeRunsOnWhileTheGameIsPaused) {
  engine.SetTimeScale(0.0f);  // a result panel froze the level
  ASSERT_TRUE(Load("2 tap PlayButton\n"));
  Seconds(2);
  EXPECT_EQ(playFrames.size(), 1u);
  // Game time has not moved although the tap due at 2 s was played, so scripts run on a clock that
  // the time scale does not touch.
  EXPECT_EQ(engine.time().time, 0.0);
  EXPECT_TRUE(Log::Contains("script: all 1 commands played"));
}

// The list shows "(none)" because it leaves out both the inactive PlayButton and Ok, which is
// active but not interactable.
TEST_F(ScriptTest, InactiveButtonsAreReportedAsSuch) {
  play->gameObject()->SetActive(false);
  ASSERT_TRUE(Load("0 tap PlayButton\n0 list\n0 type Nowhere hi\n"));
  Seconds(0.1);
  EXPECT_TRUE(Log::Contains("script line 1: tap PlayButton failed: the button is not active"));
  EXPECT_TRUE(Log::Contains("script line 2: tappable: (none); input fields: NameInput"));
  EXPECT_TRUE(Log::Contains("script line 3: type Nowhere failed: no input field of that name on screen"));
  EXPECT_TRUE(playFrames.empty());
}

TEST_F(ScriptTest, OtherModulesAddCommands) {
  std::string error;
  // The same word that is refused here must load once it is registered, so commands are looked up
  // when the script is parsed.
  EXPECT_FALSE(Load("1 adclose\n", &error));
  int closed = 0;
  std::vector<std::string> seen;
  in().scriptCommands().Register("adclose", {1, false, "adclose <network>", [&](ScriptCall& call) {
                                               ++closed;
                                               seen = call.line.args;
                                               call.Log("ad closed");
                                               return ScriptStep::Done;
                                             }});
  ASSERT_TRUE(Load("1 adclose unity\n", &error)) << error;
  Seconds(1);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(seen, std::vector<std::string>{"unity"});
  // The handler passes only "ad closed"; the call's Log puts the script line in front.
  EXPECT_TRUE(Log::Contains("script line 1: ad closed"));
}

TEST_F(ScriptTest, LoadsFromAFile) {
  // The pid keeps two builds' suites, run at once, out of each other's file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("dl_input_script_test-" + std::to_string(::getpid()) + ".txt");
  { std::ofstream(path) << "0.1 tap PlayButton\n"; }
  std::string error;
  // The stream that wrote the file was a temporary, closed at the end of its own statement, so the
  // text is complete on disk by now.
  ASSERT_TRUE(in().LoadScript(path.string(), &error)) << error;
  Seconds(0.2);
  EXPECT_EQ(playFrames.size(), 1u);
  std::filesystem::remove(path);
  // With the file removed, loading must fail with a message that names the path.
  EXPECT_FALSE(in().LoadScript(path.string(), &error));
  EXPECT_EQ(error, "cannot read the script " + path.string());
}

}  // namespace
}  // namespace dl
