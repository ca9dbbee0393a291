/*
 * Drives Settings through a real file and reads the results back through its getters. Open reports
 * whether it found no file, a readable one or a damaged one. The setters change values in memory,
 * and Flush puts them on disk for a second Settings object to load. Range limits are checked on
 * both routes, through the setters and through hand-written JSON, and the captured log shows
 * whether a load had to correct anything.
 */
#include "platform/prefs/Settings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "StoreFileTest.h"
#include "platform/engine/Log.h"

namespace dl {
namespace {

// The base joins this name to its temporary folder to make the path in file. The corrupt-file test
// looks for a name built on the same text, so the two must change together.
class SettingsTest : public test::StoreFileTest {
 protected:
  SettingsTest() : StoreFileTest("settings.json") {}
};

TEST_F(SettingsTest, DefaultsWithoutAFile) {
  Settings s;
  EXPECT_EQ(s.Open(file), Settings::OpenResult::New);
  EXPECT_FLOAT_EQ(s.mouseSensitivity(), 1.0f);
  EXPECT_FALSE(s.invertMouseY());
  EXPECT_FALSE(s.invertPadY());
  EXPECT_FLOAT_EQ(s.fieldOfView(), 75.0f);
  EXPECT_FALSE(s.fullscreen());
  EXPECT_EQ(s.resolution(), (Resolution{1280, 720}));
  EXPECT_TRUE(s.vsync());
  EXPECT_FLOAT_EQ(s.musicVolume(), 0.8f);
  EXPECT_FLOAT_EQ(s.effectsVolume(), 1.0f);
  EXPECT_TRUE(s.pauseOnFocusLoss());
  // Flush reports success when there is nothing to save, so a true result does not mean that a
  // file exists.
  EXPECT_TRUE(s.Flush());
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing changed, nothing to write";
}

TEST_F(SettingsTest, SavedValuesComeBack) {
  {
    // This block destroys the writing object before another one opens the file, so the values
    // compared further down can only have come from disk.
    Settings s;
    s.Open(file);
    s.SetMouseSensitivity(2.5f);
    s.SetInvertMouseY(true);
    s.SetInvertPadY(true);
    s.SetFieldOfView(90.0f);
    s.SetFullscreen(true);
    s.SetResolution(1920, 1080);
    s.SetVsync(false);
    s.SetMusicVolume(0.3f);
    s.SetEffectsVolume(0.55f);
    s.SetPauseOnFocusLoss(false);
    s.SetFrameCap(120);
    s.SetShowFrameTime(true);
    s.SetScreenShake(false);
    s.SetRenderScale(0.75f);
    // Key lists of different lengths, one of two names and one of a single name, must keep their
    // length and order.
    s.SetBindings({{"reload", {"T", "None"}}, {"fire", {"Mouse Right"}}});
    ASSERT_TRUE(s.Flush());
  }
  // The float 0.3f is really about 0.3000000119, so widening it to double and printing every digit
  // would fail here. The file must hold the short form.
  EXPECT_NE(test::ReadText(file).find("\"musicVolume\": 0.3,"), std::string::npos) << test::ReadText(file);
  Settings s;
  EXPECT_EQ(s.Open(file), Settings::OpenResult::Loaded);
  EXPECT_FLOAT_EQ(s.mouseSensitivity(), 2.5f);
  EXPECT_TRUE(s.invertMouseY());
  EXPECT_TRUE(s.invertPadY());
  EXPECT_FLOAT_EQ(s.fieldOfView(), 90.0f);
  EXPECT_TRUE(s.fullscreen());
  EXPECT_EQ(s.resolution(), (Resolution{1920, 1080}));
  EXPECT_FALSE(s.vsync());
  EXPECT_FLOAT_EQ(s.musicVolume(), 0.3f);
  EXPECT_FLOAT_EQ(s.effectsVolume(), 0.55f);
  EXPECT_FALSE(s.pauseOnFocusLoss());
  EXPECT_EQ(s.frameCap(), 120);
  EXPECT_TRUE(s.showFrameTime());
  EXPECT_FALSE(s.screenShake());
  EXPECT_FLOAT_EQ(s.renderScale(), 0.75f);
  EXPECT_EQ(s.bindings(), (Settings::BindingNames{{"reload", {"T", "None"}}, {"fire", {"Mouse Right"}}}));
  // An empty log means that the load accepted the saved values without correcting one.
  EXPECT_TRUE(Log::Captured().empty());
  // A reset changes the values in memory and marks the object dirty; the saved bindings go too,
  // leaving an empty map.
  s.ResetToDefaults();
  EXPECT_TRUE(s.bindings().empty());
  EXPECT_EQ(s.frameCap(), 0);
  EXPECT_FLOAT_EQ(s.renderScale(), 1.0f);
  EXPECT_TRUE(s.dirty());
  EXPECT_FLOAT_EQ(s.fieldOfView(), 75.0f);
  EXPECT_TRUE(s.pauseOnFocusLoss());
  EXPECT_TRUE(s.screenShake());
}

// A limit that was rounded outwards when written would come back out of range and be corrected.
// That is why the values are compared exactly here and the log must stay empty.
TEST_F(SettingsTest, ValuesSavedAtTheirLimitsLoadWithoutACorrection) {
  {
    Settings s;
    s.Open(file);
    s.SetMouseSensitivity(Settings::kMinSensitivity);
    s.SetFieldOfView(Settings::kMaxFieldOfView);
    s.SetMusicVolume(0.0f);
    s.SetEffectsVolume(1.0f);
    ASSERT_TRUE(s.Flush());
  }
  Settings s;
  EXPECT_EQ(s.Open(file), Settings::OpenResult::Loaded);
  EXPECT_EQ(s.mouseSensitivity(), Settings::kMinSensitivity);
  EXPECT_EQ(s.fieldOfView(), Settings::kMaxFieldOfView);
  // The streamed message is evaluated only when the check fails, which is when the log has an
  // entry, so front() is not called on an empty list.
  EXPECT_TRUE(Log::Captured().empty()) << Log::Captured().front();
}

TEST_F(SettingsTest, SettersClamp) {
  Settings s;
  s.SetFieldOfView(30.0f);
  EXPECT_FLOAT_EQ(s.fieldOfView(), 60.0f);
  s.SetFieldOfView(179.0f);
  EXPECT_FLOAT_EQ(s.fieldOfView(), 110.0f);
  // NaN has no nearest limit, so the setter keeps the old value. The 110 expected next is left
  // over from the call with 179, which makes the order of these lines matter.
  s.SetFieldOfView(NAN);
  EXPECT_FLOAT_EQ(s.fieldOfView(), 110.0f);
  s.SetMusicVolume(-0.5f);
  EXPECT_FLOAT_EQ(s.musicVolume(), 0.0f);
  s.SetEffectsVolume(INFINITY);
  EXPECT_FLOAT_EQ(s.effectsVolume(), 1.0f);
  s.SetMouseSensitivity(0.0f);
  EXPECT_FLOAT_EQ(s.mouseSensitivity(), Settings::kMinSensitivity);
  s.SetRenderScale(0.1f);
  EXPECT_FLOAT_EQ(s.renderScale(), Settings::kMinRenderScale);
  // Width and height are clamped separately: -5 rises to the minimum width while 100000 drops to
  // the maximum height.
  s.SetResolution(-5, 100000);
  EXPECT_EQ(s.resolution(), (Resolution{Settings::kMinWidth, Settings::kMaxHeight}));
  // Zero stands apart from the range 30 to 500. Negative input becomes 0, but 1 goes up to 30
  // rather than down to 0, and 10000 comes down to 500.
  const std::pair<int, int> caps[] = {{-3, 0}, {0, 0}, {1, 30}, {144, 144}, {10000, 500}};
  for (auto [in, out] : caps) {
    s.SetFrameCap(in);
    EXPECT_EQ(s.frameCap(), out) << in;
  }
}

struct BadValue {
  const char* json;    // the member as it stands in the file
  const char* logged;  // fragment of the correction line
  // Returns true when the loaded object holds the value expected after the correction.
  std::function<bool(const Settings&)> check;
};

TEST_F(SettingsTest, BadValuesInTheFileFallBackOrClampWithALogLine) {
  // A number out of range moves to the nearer limit, so a field of view of 150 gives 110 and 10.5
  // gives 60. A value of the wrong type or form has no nearer limit and gives the default instead.
  const BadValue cases[] = {
      {R"("fieldOfView": 150)", "fieldOfView 150 is outside 60..110; using 110",
       [](const Settings& s) { return s.fieldOfView() == 110.0f; }},
      {R"("fieldOfView": 10.5)", "using 60", [](const Settings& s) { return s.fieldOfView() == 60.0f; }},
      {R"("fieldOfView": "wide")", "fieldOfView is not a number; using the default 75",
       [](const Settings& s) { return s.fieldOfView() == 75.0f; }},
      {R"("musicVolume": 3)", "musicVolume 3 is outside 0..1; using 1",
       [](const Settings& s) { return s.musicVolume() == 1.0f; }},
      {R"("effectsVolume": -1)", "using 0", [](const Settings& s) { return s.effectsVolume() == 0.0f; }},
      {R"("mouseSensitivity": null)", "mouseSensitivity is not a number",
       [](const Settings& s) { return s.mouseSensitivity() == 1.0f; }},
      {R"("invertMouseY": "yes")", "invertMouseY is not true/false; using the default false",
       [](const Settings& s) { return !s.invertMouseY(); }},
      {R"("pauseOnFocusLoss": 0)", "pauseOnFocusLoss is not true/false; using the default true",
       [](const Settings& s) { return s.pauseOnFocusLoss(); }},
      {R"("resolution": "big")",
       "resolution \"big\" is not of the form WIDTHxHEIGHT; using the default 1280x720",
       [](const Settings& s) {
         return s.resolution() == Resolution{1280, 720};
       }},
      {R"("resolution": "1920x")", "not of the form",
       [](const Settings& s) { return s.resolution().width == 1280; }},
      {R"("resolution": "1920x1080x2")", "not of the form",
       [](const Settings& s) { return s.resolution().width == 1280; }},
      {R"("resolution": [1920, 1080])", "resolution is not text",
       [](const Settings& s) { return s.resolution().width == 1280; }},
      // A number beyond a double's range costs its own field only.
      {R"("fieldOfView": 1e400)", "using 110", [](const Settings& s) { return s.fieldOfView() == 110.0f; }},
      {R"("musicVolume": -1e400)", "using 0", [](const Settings& s) { return s.musicVolume() == 0.0f; }},
      {R"("resolution": "1e400")", "not of the form",
       [](const Settings& s) { return s.resolution().width == 1280; }},
      {R"("resolution": "100x99999")", "using 320x16384",
       [](const Settings& s) {
         // Both halves are out of range, 100 below 320 and 99999 above 16384, yet they share a
         // single log line.
         return s.resolution() == Resolution{320, 16384};
       }},
      {R"("frameCap": 10)", "frameCap 10 is not 0 or 30..500; using 30",
       [](const Settings& s) { return s.frameCap() == 30; }},
      {R"("frameCap": "fast")", "frameCap is not a number",
       [](const Settings& s) { return s.frameCap() == 0; }},
      {R"("bindings": ["W"])", "bindings is not an object",
       [](const Settings& s) { return s.bindings().empty(); }},
      // A bad action is dropped, its good neighbour kept.
      {R"("bindings": {"run": [1], "reload": ["T"]})", "bindings.run is not a list of key names",
       [](const Settings& s) {
         return s.bindings() == Settings::BindingNames{{"reload", {"T"}}};
       }},
  };
  for (const BadValue& c : cases) {
    SCOPED_TRACE(c.json);
    // SetUp clears the log once per test, not once per row, so without this the count of one below
    // would fail from the second row on.
    Log::Clear();
    // The good value beside the bad one must survive.
    test::WriteText(file, std::string("{\"vsync\": false, ") + c.json + "}");
    Settings s;
    EXPECT_EQ(s.Open(file), Settings::OpenResult::Loaded);
    EXPECT_TRUE(c.check(s));
    EXPECT_FALSE(s.vsync());
    // Fatal on purpose, because the next two checks index the first entry. Exactly one line also
    // shows that the good vsync member was not reported.
    ASSERT_EQ(Log::Captured().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(Log::Captured()[0].rfind("settings: ", 0), 0u);
    EXPECT_NE(Log::Captured()[0].find(c.logged), std::string::npos) << Log::Captured()[0];
  }
}

TEST_F(SettingsTest, CorruptFileIsMovedAsideAndDefaultsUsed) {
  // The object is never closed, so the text as a whole does not parse. The 90 in it is not
  // salvaged, and the field of view below is the default 75.
  test::WriteText(file, "{\"fieldOfView\": 90,");
  Settings s;
  EXPECT_EQ(s.Open(file), Settings::OpenResult::Recovered);
  EXPECT_FLOAT_EQ(s.fieldOfView(), 75.0f);
  ASSERT_EQ(dir.NamesStartingWith("settings.json.corrupt-").size(), 1u);
  EXPECT_TRUE(Log::Contains("started with default settings"));
  // After a recovery the store must still be usable: a change and a Flush create a new file under
  // the old name, which then loads normally.
  s.SetFieldOfView(80);
  ASSERT_TRUE(s.Flush());
  Settings t;
  EXPECT_EQ(t.Open(file), Settings::OpenResult::Loaded);
  EXPECT_FLOAT_EQ(t.fieldOfView(), 80.0f);
}

}  // namespace
}  // namespace dl
