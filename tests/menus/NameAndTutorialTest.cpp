// The name panel and the tutorial pages of the main menu.
#include <gtest/gtest.h>

#include "MainMenuRig.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/InputField.h"

namespace menutest {
namespace {

// Checks the name panel and the tutorial from inside the main menu. Both fixtures open the menu
// and press the button that shows their panel, so a test starts with it on screen. Tests act
// through button names, typed text and key events, then compare what is visible with the handler,
// gdata and Prefs. Closing is a timed shrink, so two tests wait in two steps, one short of its end
// and one past it.
class NamePanelTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    OpenMenu();
    Press("ChangeNameButton");
    Frames(1);  // the panel's handler starts
    field = Ui().FindInputField("NameInput");
    ASSERT_NE(field, nullptr);
    // Typed text and Backspace go to the field that holds the focus, so the tests that type depend
    // on this line.
    Ui().SetFocus(field);
  }
  bool OkUsable() { return Obj("NameOkButton")->GetComponent<dl::Button>()->interactable; }

  dl::InputField* field = nullptr;
};

TEST_F(NamePanelTest, OkIsUsableOnlyForSomethingOtherThanNothingOrASingleSpace) {
  EXPECT_FALSE(ActiveSelf("Logo"));
  EXPECT_FALSE(OkUsable()) << "nothing typed yet";
  struct Edit {
    const char* type;  // typed, or nullptr for one backspace
    bool usable;
  };
  // The rows build on one another and cannot be reordered: the text runs "A", "Al", "A", empty,
  // one space, two spaces, one space, empty, "x".
  const Edit kEdits[] = {{"A", true},      {"l", true},      {nullptr, true},
                         {nullptr, false},               // typed, then deleted
                         {" ", false},     {" ", true},  // one space, two spaces
                         {nullptr, false}, {nullptr, false}, {"x", true}};
  for (const auto& e : kEdits) {
    if (e.type)
      Ui().TypeText(e.type);
    else
      Ui().Backspace();
    EXPECT_EQ(OkUsable(), e.usable) << "text '" << field->text() << "'";
  }
}

TEST_F(NamePanelTest, OkRecordsTheNameEveryTimeAndShowsTheLogo) {
  for (const char* name : {"  Ash  ", "Zed"}) {
    SCOPED_TRACE(name);
    field->SetText(name);
    // Clears the mark left by the round before, so finding "yes" after the second name shows that
    // OK wrote it again.
    dl::Prefs::Get().DeleteKey("setPlayerName");
    Press("NameOkButton");
    EXPECT_EQ(Menu().NameText->text, name) << "taken as typed, spaces included";
    EXPECT_EQ(gdata->PlayerName, name);
    EXPECT_TRUE(gdata->SetPlayerName);
    EXPECT_EQ(dl::Prefs::Get().GetString("PlayerName"), name);
    EXPECT_EQ(dl::Prefs::Get().GetString("setPlayerName"), "yes");
    EXPECT_FALSE(Active("ChangeNamePannel"));
    EXPECT_TRUE(Active("Logo"));
    // Reopens the panel for the next name; opening also hides the logo, so the next round's logo
    // check starts from false.
    Press("ChangeNameButton");
  }
}

TEST_F(NamePanelTest, EnterInTheFieldIsTheOkButton) {
  auto& input = engine.GetSystem<dl::InputSystem>();
  auto enter = [&] {
    input.OnKey(dl::Key::Return, true);
    Frames(1);
    input.OnKey(dl::Key::Return, false);
    Frames(1);
  };
  enter();
  EXPECT_TRUE(Active("ChangeNamePannel")) << "nothing typed: OK is not usable, nor is Enter";
  input.OnText("Kim");
  Frames(1);
  enter();
  EXPECT_EQ(Menu().NameText->text, "Kim");
  EXPECT_FALSE(Active("ChangeNamePannel"));
  EXPECT_EQ(dl::Prefs::Get().GetString("setPlayerName"), "yes");
}

TEST_F(NamePanelTest, TheNameKeepsToTheFieldsLimit) {
  // The two checks together pass only for a limit from 1 to 40; a limit raised above 40 needs a
  // longer string here.
  field->SetText(std::string(40, 'z'));
  EXPECT_EQ(field->text().size(),
            static_cast<size_t>(Obj("NameInput")->GetComponent<dl::InputField>()->characterLimit));
  EXPECT_GT(field->characterLimit, 0);
}

TEST_F(NamePanelTest, CloseShrinksThePanelLeavesTheLogoHiddenAndTheNextOpeningIsFullSize) {
  const int clicks = Clicks();
  Press("CloseNameButton");
  // The panel is still shrinking 0.2 s after the press and gone by about 0.27 s, so a changed
  // closing time must change both waits.
  Seconds(0.2);
  EXPECT_TRUE(Active("ChangeNamePannel"));
  EXPECT_LT(Scale("NameContent"), 1.0f);
  Seconds(0.07);
  EXPECT_FALSE(Active("ChangeNamePannel"));
  EXPECT_EQ(Scale("NameContent"), 0.0f);
  EXPECT_FALSE(Active("Logo")) << "only OK or another menu operation shows it";
  EXPECT_EQ(Clicks(), clicks) << "the panel's own buttons are silent";

  Press("ChangeNameButton");
  EXPECT_EQ(Scale("NameContent"), 1.0f);
  Menu().Cross();
  EXPECT_TRUE(Active("Logo"));
}

class TutorialTest : public MainMenuTest {
 protected:
  void SetUp() override {
    MainMenuTest::SetUp();
    OpenMenu();
    Press("TutorialButton");
  }
  // Gives the index of the one visible page. No visible page gives -10 and two give -12, values
  // that no page index can match.
  int Shown() {
    int shown = -1, count = 0;
    dl::GameObject* pages = Obj("TutorialScreens");
    for (size_t i = 0; i < pages->childCount(); ++i)
      if (pages->GetChild(i)->activeSelf()) shown = static_cast<int>(i), ++count;
    return count == 1 ? shown : -10 - count;  // exactly one page, or how many
  }
  TutorialPannelHandler& Tutorial() { return *Obj("TutorialPannel")->GetComponent<TutorialPannelHandler>(); }
};

TEST_F(TutorialTest, ArrowsStepThroughTheFivePagesAndTheRightArrowWraps) {
  EXPECT_EQ(Obj("TutorialScreens")->childCount(), 5u);
  struct Step {
    const char* button;
    int page;
  };
  // Both arrows step forward, TutorialLeftButton too. They differ on the last page, where the left
  // one stays at 4 and the next one goes to 0.
  const Step kSteps[] = {{"TutorialNextButton", 1}, {"TutorialNextButton", 2}, {"TutorialLeftButton", 3},
                         {"TutorialNextButton", 4}, {"TutorialLeftButton", 4},  // nothing after the last page
                         {"TutorialNextButton", 0}, {"TutorialLeftButton", 1}};
  for (const auto& s : kSteps) {
    Press(s.button);
    EXPECT_EQ(Shown(), s.page) << s.button;
    EXPECT_EQ(Tutorial().TutorialCheck, s.page);
  }
  EXPECT_EQ(Clicks(), 0);
}

TEST_F(TutorialTest, ClosingStartsTheNextOpeningAtTheFirstPageAtFullSize) {
  Press("TutorialNextButton");
  Press("TutorialNextButton");
  Press("CloseTutorialButton");
  EXPECT_EQ(Tutorial().TutorialCheck, 0);
  EXPECT_EQ(Shown(), 0);
  Seconds(0.3);
  EXPECT_TRUE(Active("TutorialPannel"));
  Seconds(0.07);
  EXPECT_FALSE(Active("TutorialPannel"));
  EXPECT_EQ(Scale("TutorialContent"), 0.0f);

  Press("TutorialButton");
  EXPECT_EQ(Scale("TutorialContent"), 1.0f);
  EXPECT_EQ(Shown(), 0);
}

TEST_F(TutorialTest, TheCloseWaitsForTheGameClock) {
  Press("CloseTutorialButton");
  engine.SetTimeScale(0.0f);
  Seconds(1.0);
  EXPECT_TRUE(Active("TutorialPannel"));
  engine.SetTimeScale(1.0f);
  // The second spent at time scale 0 counted for nothing, so this wait has to cover the whole
  // close.
  Seconds(0.4);
  EXPECT_FALSE(Active("TutorialPannel"));
}

}  // namespace
}  // namespace menutest
