// The options screen as a player meets it: reached from the settings panel, sliders and on/off
// buttons that change the settings at once, keys rebound by pressing them, conflicts named, and
// resets; the keyboard walks it like any other panel.
#include <gtest/gtest.h>

#include <set>

#include "MainMenuRig.h"
#include "menus/OptionsPannelHandler.h"
#include "menus/SettingDescriptor.h"
#include "platform/app/DesktopSettings.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PrefsSystem.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/RunProgram.h"

namespace {

// Drives the options panel of the main menu, which SetUp opens by way of the settings panel. The
// tests act as a player would, pressing buttons by name, sending keys or moving the pointer, and
// then read the result from dl::Settings, from the labels and, where it matters, from the input
// system or the saved file. dl::Settings is one shared object, so SetUp and TearDown both put it
// back in memory.
class OptionsScreen : public menutest::MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    dl::Settings::Get().OpenInMemory();
    // The call is made for its effect and the result is dropped. The rebinding test needs the
    // bridge for the input system to learn a new key.
    engine.GetSystem<dl::SettingsBridge>();  // as the app runs it: settings reach the input system
    OpenMenu();
    Press("SettingsButton");
    RealSeconds(2.0);
    Press("OptionsButton");
    Frames(1);
  }
  void TearDown() override {
    dl::Settings::Get().OpenInMemory();
    MainMenuTest::TearDown();
  }
  dl::InputSystem& In() { return engine.GetSystem<dl::InputSystem>(); }
  std::string LabelOf(const char* name) { return Obj(name)->GetComponentInChildren<dl::Text>(true)->text; }
  void Key(dl::Key k) {
    // Down and up go into separate frames, so that the update in between sees the key held.
    In().OnKey(k, true);
    Frames(1);
    In().OnKey(k, false);
    Frames(1);
  }
  OptionsPannelHandler& Options() { return *Obj("OptionsPanel")->GetComponent<OptionsPannelHandler>(); }
  const dl::Settings& S() { return dl::Settings::Get(); }
};

TEST_F(OptionsScreen, SlidersAndButtonsChangeTheSettingsAtOnce) {
  ASSERT_TRUE(Active("OptionsDisplayPage"));
  EXPECT_FALSE(Active("OptionsKeysPage"));
  auto* music = Obj("MusicVolumeSlider")->GetComponent<dl::Slider>();
  EXPECT_FLOAT_EQ(music->value(), S().musicVolume());
  music->SetValue(0.25f);
  EXPECT_FLOAT_EQ(S().musicVolume(), 0.25f);
  EXPECT_FLOAT_EQ(Audio().musicVolume(), 0.25f) << "heard at once";
  EXPECT_TRUE(S().dirty()) << "saved at the end of the frame";

  struct Case {
    const char* button;
    std::function<bool()> changed;
    const char* label;
  };
  // One press must make each condition true, so the table relies on the defaults that SetUp
  // leaves: vsync and screen shake start on, the other switches off. The window size moves on to
  // 1280 x 800.
  const Case cases[] = {
      {"InvertMouseYButton", [&] { return S().invertMouseY(); }, "ON"},
      {"FullscreenButton", [&] { return S().fullscreen(); }, "ON"},
      {"VsyncButton", [&] { return !S().vsync(); }, "OFF"},
      {"FrameTimeButton", [&] { return S().showFrameTime(); }, "ON"},
      {"ScreenShakeButton", [&] { return !S().screenShake(); }, "OFF"},
      {"WindowSizeButton",
       [&] {
         return S().resolution() == dl::Resolution{1280, 800};
       },
       "1280 x 800"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Press(c.button);
    EXPECT_TRUE(c.changed());
    EXPECT_EQ(LabelOf(c.button), c.label);
  }
  auto* cap = Obj("FrameCapSlider")->GetComponent<dl::Slider>();
  EXPECT_EQ(Obj("FrameCapSlider")->parent()->GetComponentInChildren<dl::Text>(true)->text.empty(), false);
  // The slider's minimum is not a cap of that many frames: it is stored as 0 and read as "Auto",
  // while a higher position such as 144 is stored as it is.
  cap->SetValue(cap->minValue);
  EXPECT_EQ(S().frameCap(), 0) << "the lowest notch follows the display";
  EXPECT_EQ(FindSetting("FrameCapSlider")->text(), "Auto");
  cap->SetValue(144);
  EXPECT_EQ(S().frameCap(), 144);

  Press("ResetOptionsButton");
  EXPECT_FALSE(S().fullscreen());
  EXPECT_FLOAT_EQ(S().musicVolume(), dl::Settings::kDefaultMusicVolume);
  EXPECT_EQ(S().frameCap(), 0);
  EXPECT_EQ(LabelOf("FullscreenButton"), "OFF");
}

// The page is the list of the setting descriptors: each has its row, in order, and the row
// changes its own setting and shows the descriptor's reading of it.
TEST_F(OptionsScreen, EverySettingDescriptorIsARowThatChangesItsSetting) {
  // Starts far above the rows, so the first one passes. Each later row must lie strictly lower;
  // two at the same height would fail.
  float above = 1e9f;
  // The loop runs over the descriptors themselves, so a new setting is tested without a change
  // here, provided its row object carries the descriptor's id as its name.
  for (const SettingDescriptor& d : DisplayAndSoundSettings()) {
    SCOPED_TRACE(d.id);
    dl::GameObject* row = Obj(d.id.c_str());
    ASSERT_NE(row, nullptr);
    const float y = row->GetComponent<dl::RectTransform>()->anchoredPosition.y;
    EXPECT_LT(y, above) << "rows stand in the descriptors' order";
    above = y;
    if (d.kind == SettingDescriptor::Kind::kSlider) {
      auto* slider = row->GetComponent<dl::Slider>();
      EXPECT_FLOAT_EQ(slider->minValue, d.min);
      EXPECT_FLOAT_EQ(slider->maxValue, d.max);
      slider->SetValue(d.max);
      EXPECT_FLOAT_EQ(d.read(), d.max);
    } else {
      const float before = d.read();
      Press(d.id.c_str());
      EXPECT_NE(d.read(), before) << "a press changes it";
      EXPECT_EQ(LabelOf(d.id.c_str()), d.text());
    }
  }
}

// On a 1280x720 screen the window size cycles through the sizes that fit it only, so no choice
// pushes the panel's buttons off the screen.
TEST_F(OptionsScreen, TheWindowSizesOfferedAreThoseTheScreenHolds) {
  engine.GetSystem<dl::UiSystem>().SetScreenRoom({1280.0f, 720.0f});
  std::set<std::pair<int, int>> offered;
  // One press more than there are sizes brings the cycle round past its start, and the set drops
  // the repeats. A size that does not fit would show up as an extra entry.
  for (size_t i = 0; i < WindowSizes().size() + 1; ++i) {
    Press("WindowSizeButton");
    offered.insert({S().resolution().width, S().resolution().height});
  }
  EXPECT_EQ(offered, (std::set<std::pair<int, int>>{{800, 600}, {1280, 720}}))
      << "1024x768 is taller than the screen, the rest wider";
}

// The render scale's slider, dragged with the pointer: the value applies on every frame of the
// drag, the file is written once, when the pointer lets go.
TEST_F(OptionsScreen, ADraggedSliderAppliesAtOnceAndSavesWhenTheDragEnds) {
  const auto dir = dltest::FreshTestDir("options-drag");
  const auto file = dir / "settings.json";
  engine.GetSystem<dl::PrefsSystem>();
  dl::Settings::Get().Open(file);
  Frames(1);
  // A second Settings object reads the file afresh, so this gives what was written and not the
  // live value of the shared object.
  auto onDisk = [&] {
    dl::Settings saved;
    saved.Open(file);
    return saved.renderScale();
  };
  ASSERT_FLOAT_EQ(S().renderScale(), 1.0f);
  EXPECT_EQ(FindSetting("RenderScaleSlider")->text(), "100 %");
  const dl::UiRect r = Ui().ScreenBounds(*Obj("RenderScaleSlider"));
  const float y = (r.min.y + r.max.y) * 0.5f;
  // Turns a fraction of the slider's width into a point on its middle line: 0 is the left edge, 1
  // the right.
  auto at = [&](float f) { return glm::vec2(r.min.x + (r.max.x - r.min.x) * f, y); };
  Ui().PointerDown(at(0.9f));
  Frames(1);
  float last = S().renderScale();
  // The fractions fall from the 0.9 of the first touch, so every step must lower the scale while
  // the file still yields 1.0. The last one lands on kMinRenderScale.
  for (float f : {0.7f, 0.5f, 0.3f, 0.0f}) {
    Ui().PointerMove(at(f));
    Frames(1);
    EXPECT_LT(S().renderScale(), last) << "applied during the drag";
    last = S().renderScale();
    EXPECT_FLOAT_EQ(onDisk(), 1.0f) << "not written while the slider is held";
  }
  EXPECT_FLOAT_EQ(S().renderScale(), dl::Settings::kMinRenderScale);
  EXPECT_EQ(Obj("RenderScaleSlider")->parent()->GetComponentInChildren<dl::Text>(true)->text.empty(), false);
  Ui().PointerUp(at(0.0f));
  Frames(1);
  EXPECT_FALSE(S().dirty());
  EXPECT_FLOAT_EQ(onDisk(), dl::Settings::kMinRenderScale) << "saved when the drag ended";

  // A drag cut short by the panel closing still reaches the disk.
  Ui().PointerDown(at(0.2f));
  Ui().PointerMove(at(1.0f));
  Frames(1);
  EXPECT_FLOAT_EQ(S().renderScale(), 1.0f);
  // The panel closes with the pointer still down and no PointerUp is sent. The pending value has
  // to be written all the same.
  Obj("OptionsPanel")->SetActive(false);
  Frames(1);
  EXPECT_FLOAT_EQ(onDisk(), 1.0f);
  Ui().PointerCancel();
  // The settings leave the file before its directory is removed, so a later save does not go to a
  // folder that is gone.
  dl::Settings::Get().OpenInMemory();
  std::filesystem::remove_all(dir);
}

TEST_F(OptionsScreen, AKeyIsReboundByPressingItAndASharedKeyIsNamed) {
  Press("OptionsTabKeys");
  ASSERT_TRUE(Active("OptionsKeysPage"));
  EXPECT_EQ(LabelOf("Key_reload_0"), "R");
  Press("Key_reload_0");
  EXPECT_EQ(LabelOf("Key_reload_0"), "press a key");
  Key(dl::Key::W);
  // A binding holds both slots of an action: the first took W in place of R, the second is empty
  // and is stored as "None".
  EXPECT_EQ(S().bindings().at("reload"), (std::vector<std::string>{"W", "None"}));
  EXPECT_EQ(LabelOf("Key_reload_0"), "W");
  EXPECT_NE(Obj("KeyHint")->GetComponent<dl::Text>()->text.find("Move forward shares a key with Reload"),
            std::string::npos)
      << Obj("KeyHint")->GetComponent<dl::Text>()->text;
  EXPECT_FALSE(S().bindings().count("moveForward")) << "only what differs from the defaults is kept";
  Frames(1);
  // OnKey is used directly because Key would have let go of W before GetButton is read.
  In().OnKey(dl::Key::W, true);
  Frames(1);
  EXPECT_TRUE(In().GetButton("Reload")) << "the input system reads the new key";
  In().OnKey(dl::Key::W, false);
  Frames(1);

  // Esc cancels, Backspace clears, and nothing else hears either.
  Press("Key_pause_1");
  Key(dl::Key::Escape);
  EXPECT_EQ(LabelOf("Key_pause_1"), "P");
  EXPECT_FALSE(Active("ExitDialog")) << "the back key's dialog did not see the Esc";
  Press("Key_pause_1");
  Key(dl::Key::Backspace);
  EXPECT_EQ(LabelOf("Key_pause_1"), "-");

  Press("ResetKeysButton");
  EXPECT_TRUE(S().bindings().empty());
  EXPECT_EQ(LabelOf("Key_reload_0"), "R");
  EXPECT_EQ(LabelOf("Key_pause_1"), "P");
}

TEST_F(OptionsScreen, TheKeyboardWalksThePanelAndNothingBeneathIt) {
  Key(dl::Key::Down);
  dl::Selectable* first = Ui().navFocus();
  ASSERT_NE(first, nullptr);
  // The sense is turned round: first becomes null when OptionsPanel is found among the parents of
  // the focused control, so null below means success. The ASSERT above rules out a focus that was
  // null from the start.
  for (dl::GameObject* o = first->gameObject(); o; o = o->parent())
    if (o->name() == "OptionsPanel") first = nullptr;
  EXPECT_EQ(first, nullptr) << "the focus is on the options panel, not the settings panel under it";
  // Up to the tabs, right to KEYS, press it.
  auto focus = [&] { return Ui().navFocus()->gameObject()->name(); };
  // Calling rfind with position 0 tests for a prefix. The count of 14 ends the loop if the tabs
  // cannot be reached, and the ASSERT then reports where the focus stood.
  for (int i = 0; i < 14 && focus().rfind("OptionsTab", 0) != 0; ++i) Key(dl::Key::Up);
  ASSERT_EQ(focus().rfind("OptionsTab", 0), 0u) << focus();
  for (int i = 0; i < 3; ++i) Key(dl::Key::Left);
  EXPECT_EQ(focus(), "OptionsTabDisplay");
  Key(dl::Key::Right);
  EXPECT_EQ(focus(), "OptionsTabKeys");
  Key(dl::Key::Return);
  EXPECT_EQ(Options().page(), 1);
  // Into the keys and rebinding with the keyboard alone.
  Key(dl::Key::Down);
  ASSERT_EQ(Ui().navFocus()->gameObject()->name().rfind("Key_", 0), 0u);
  // The test does not fix which key button gets the focus. Its name is kept so that the label
  // check looks at the same one.
  const std::string key = Ui().navFocus()->gameObject()->name();
  Key(dl::Key::Return);
  EXPECT_TRUE(Options().waitingForKey());
  Key(dl::Key::F5);
  EXPECT_FALSE(Options().waitingForKey());
  EXPECT_EQ(LabelOf(key.c_str()), "F5");
  Press("CloseOptionsButton");
  EXPECT_FALSE(Active("OptionsPanel"));
  EXPECT_TRUE(Active("SettingPanel"));
}

}  // namespace
