// The level's panels: pause, level complete and level failed, opened the way the level controller
// opens them (activate, 0.25 s entry on the game clock, then the handler's open), and the back key's
// pause toggle.
#include <gtest/gtest.h>

#include <limits>

#include "combat/EnemyHandler.h"
#include "core/GameManager.h"
#include "core/PersistentDataManager.h"
#include "level/FinishPannelHandler.h"
#include "level/GameOverHandler.h"
#include "level/LevelCoinReward.h"
#include "menus/BackPressPause.h"
#include "menus/PanelTween.h"
#include "menus/PausePannelHandler.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "support/EngineTest.h"

namespace {

// Handles to one built panel: the root is switched on and off, the content under it is what grows
// and shrinks, and the coin label is read back as text. The scene builder reassigns them on each
// load, so copies taken before a load point at the old scene.
struct PanelParts {
  dl::Handle<dl::GameObject> root, panel;
  dl::Handle<dl::Text> coins;
  // Looks under the content, not the root, so the name has to be one that was given to BuildPanel.
  dl::Handle<dl::GameObject> Element(const char* name) const { return panel->FindChild(name); }
};

// A closed panel: root inactive, content and elements at scale 0.
PanelParts BuildPanel(dl::Engine& e, dl::GameObject* canvas, const char* name,
                      std::initializer_list<const char*> elements) {
  PanelParts p;
  p.root = dl::ui::CreateElement(e, canvas, name, {0.5f, 0.5f}, {0, 0}, {1280, 720})->gameObject();
  p.panel =
      dl::ui::CreateImage(e, p.root.Get(), std::string(name) + "Content", {0.5f, 0.5f}, {0, 0}, {600, 400})
          ->gameObject();
  // Scale 0 is the closed state, so a later scale near 1 proves that the opening tween ran.
  p.panel->transform().localScale = glm::vec3(0.0f);
  for (const char* el : elements)
    dl::ui::CreateImage(e, p.panel.Get(), el, {0.5f, 0.5f}, {0, 0}, {100, 60})
        ->gameObject()
        ->transform()
        .localScale = glm::vec3(0.0f);
  p.coins = dl::ui::CreateText(e, p.panel.Get(), "CoinText", {0.5f, 0.5f}, {0, 0}, {200, 40}, "0");
  // The root goes inactive before the scene builder adds the handler, which leaves time to fill in
  // the handler's fields before a test first activates it.
  p.root->SetActive(false);
  return p;
}

class LevelPanelsTest : public dltest::EngineTest {
 public:
  // One data object shared by both managers and the test. It outlives scene loads, so coins earned
  // in one level carry over into the next.
  std::shared_ptr<GameData> gdata = std::make_shared<GameData>();
  PanelParts finish, gameOver, pause;
  dl::Handle<dl::GameObject> pauseMenu;

  void SetUp() override {
    EngineTest::SetUp();
    dl::Prefs::Get().OpenInMemory();
    gdata->Coins = 120;
    // The managers live in their own scene, which is loaded once; the level scene can then be
    // loaded again without making a second set.
    engine.RegisterScene("Boot", [this](dl::Engine& e) {
      e.CreateObject("GameManager")->AddComponent<GameManager>()->Gdata = gdata;
      e.CreateObject("PersistentDataManager")->AddComponent<PersistentDataManager>()->gameData = gdata;
    });
    // Each load builds the three panels afresh and overwrites the fixture's handles, so tests must
    // fetch elements and handlers after loading.
    engine.RegisterScene("GameplayZ", [this](dl::Engine& e) {
      auto* kills = e.CreateObject("EnemyHandler")->AddComponent<EnemyHandler>();
      kills->enemies = {3, 5, 6, 8, 9, 10, 12, 14, 15, 18};
      dl::GameObject* canvas = dl::ui::CreateCanvas(e, "LevelCanvas");
      finish = BuildPanel(e, canvas, "LevelComplete", {"CoinImage", "Next", "MainMenu", "Restart"});
      auto* f = finish.root->AddComponent<FinishPannelHandler>();
      f->panel = finish.panel;
      f->CoinImage = finish.Element("CoinImage");
      f->next = finish.Element("Next");
      f->MainMenu = finish.Element("MainMenu");
      f->Restart = finish.Element("Restart");
      f->CoinText = finish.coins;
      gameOver = BuildPanel(e, canvas, "LevelFailed", {"CoinImage", "MainMenu", "Restart"});
      auto* g = gameOver.root->AddComponent<GameOverHandler>();
      g->panel = gameOver.panel;
      g->CoinImage = gameOver.Element("CoinImage");
      g->MainMenu = gameOver.Element("MainMenu");
      g->Restart = gameOver.Element("Restart");
      g->CoinText = gameOver.coins;
      pause = BuildPanel(e, canvas, "Pause", {"Resume", "MainMenu", "Restart"});
      auto* p = pause.root->AddComponent<PausePannelHandler>();
      p->panel = pause.panel;
      p->Resume = pause.Element("Resume");
      p->MainMenu = pause.Element("MainMenu");
      p->Restart = pause.Element("Restart");
      pauseMenu = dl::ui::CreateElement(e, canvas, "PauseMenu", {0.5f, 0.5f}, {0, 0}, {10, 10})->gameObject();
      e.CreateObject("BackPressPause")->AddComponent<BackPressPause>()->pauseMenu = pauseMenu;
    });
    Load("Boot");
    // Has to follow the Boot load, which creates the instance, and come before the level that is
    // played with it.
    GameManager::Instance->SelectedLevel = 4;
    Load("GameplayZ");
  }
  void Load(const char* scene) {
    engine.LoadScene(scene);
    Frames(2);
  }
  // What the level controller does: show the root, grow its content on the game clock, then
  // hand over to the handler (a frame later its own start has run, as in the game).
  template <class H>
  void Open(const PanelParts& p, void (H::*open)(), bool freezeFirst = false) {
    p.root->SetActive(true);
    // The callback fires 0.25 s later, so it holds a handle and checks it; a handler gone by then
    // is skipped instead of called.
    dl::Handle<H> h(p.root->GetComponent<H>());
    dl::Engine* e = &engine;
    panels::Entry(p.root, panels::kLevelEntrySeconds, [h, open, freezeFirst, e] {
      // The freeze waits for the entry to finish: the entry runs on the game clock, and a time
      // scale of 0 any earlier would stop it from ever reaching this callback.
      if (freezeFirst) e->SetTimeScale(0.0f);
      if (H* handler = h.Get()) (handler->*open)();
    });
  }
  static float ScaleOf(const PanelParts& p, const char* element) {
    return p.Element(element)->transform().localScale.x;
  }
  EnemyHandler& Kills() { return *EnemyHandler::instance; }
};

TEST(LevelCoinReward, FiftyPerZombieAndTheBalanceNeverWraps) {
  struct Case {
    int32_t coins, kills, after;
  };
  const int32_t kMax = std::numeric_limits<int32_t>::max();
  // Each kill adds 50, so 7 kills give 350. From kMax - 10 one kill would pass the limit and is
  // held at kMax, the largest kill count must not overflow in the multiplication either, and a
  // negative count leaves the 5 coins alone.
  const Case kCases[] = {{0, 7, 350},
                         {120, 0, 120},
                         {120, 1, 170},
                         {kMax - 10, 1, kMax},
                         {kMax, 1000000, kMax},
                         {5, std::numeric_limits<int32_t>::max(), kMax},
                         {5, -3, 5}};
  for (const auto& c : kCases) {
    GameData d;
    d.Coins = c.coins;
    // The return value and the stored balance are checked separately, since callers may use
    // either.
    EXPECT_EQ(AddLevelCoins(d, c.kills), c.after) << c.coins << " + " << c.kills;
    EXPECT_EQ(d.Coins, c.after);
  }
}

TEST_F(LevelPanelsTest, BothResultPanelsPayWhenFirstShownShowTheBalanceAndSave) {
  struct Case {
    // A pointer to member lets the table name a fixture panel whose handles are only filled in
    // when the level loads.
    PanelParts LevelPanelsTest::*panel;
    int kills;
  };
  // The balance carries over between rows: 120 becomes 470, then 820, and stays 820 for the row
  // without kills.
  const Case kCases[] = {
      {&LevelPanelsTest::finish, 7}, {&LevelPanelsTest::gameOver, 7}, {&LevelPanelsTest::finish, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kills);
    Load("GameplayZ");  // a fresh level: counters at 0
    ASSERT_EQ(Kills().enemykiled, 0);
    Kills().enemykiled = c.kills;
    Kills().enemykill = 99;  // the other count pays nothing
    const int before = gdata->Coins;
    PanelParts& p = this->*c.panel;
    // Activated directly, not through Open, so the payment has to come from the handler's own
    // start and not from its open method.
    p.root->SetActive(true);
    Frames(1);
    EXPECT_EQ(gdata->Coins, before + 50 * c.kills);
    EXPECT_EQ(p.coins->text, std::to_string(gdata->Coins)) << "the whole balance, not the reward";
    const std::string saved = dl::Prefs::Get().GetString("GameData");
    // Looks for the new balance in the saved JSON text, which shows that the save came after the
    // payment.
    EXPECT_NE(saved.find("\"Coins\":" + std::to_string(gdata->Coins)), std::string::npos) << saved;
    // Shown again in the same level: no second payment.
    p.root->SetActive(false);
    // Off and on again with the same handler, which must remember that it has paid; only a newly
    // loaded level pays again.
    p.root->SetActive(true);
    Frames(1);
    EXPECT_EQ(gdata->Coins, before + 50 * c.kills);
  }
}

TEST_F(LevelPanelsTest, LevelCompleteFreezesOnlyAfterItsFourthElementAndThawsAfterItsClose) {
  Kills().enemykiled = 3;
  Open(finish, &FinishPannelHandler::OnFinishPannelOpen);
  struct Moment {
    double at;  // since the panel was activated
    float timeScale;
    const char* grown;  // the last element at full size, or nullptr
  };
  // The entry ends at 0.25 s and four elements follow at 0.25 s each, so they are full at 0.5,
  // 0.75, 1.0 and 1.25 s. The clock must still run at 1.22 s and stand at 1.27 s.
  const Moment kMoments[] = {{0.2, 1, nullptr},
                             {0.52, 1, "CoinImage"},
                             {1.02, 1, "MainMenu"},
                             {1.22, 1, "MainMenu"},
                             {1.27, 0, "Restart"}};
  double t = 0;
  for (const auto& m : kMoments) {
    // Advances only by the gap to the next moment, 0.32 s from 0.2 to 0.52, so the rows must stay
    // in ascending order.
    Seconds(m.at - t);
    t = m.at;
    SCOPED_TRACE(m.at);
    EXPECT_EQ(engine.timeScale(), m.timeScale);
    if (m.grown) {
      EXPECT_NEAR(ScaleOf(finish, m.grown), 1.0f, 1e-4);
    }
  }
  // The close begins with the time scale at 0, so its tweens and the final thaw cannot depend on
  // the game clock.
  finish.root->GetComponent<FinishPannelHandler>()->OnFinishPannelClose();
  Seconds(0.12);
  for (const char* e : {"CoinImage", "Next", "MainMenu", "Restart"}) EXPECT_EQ(ScaleOf(finish, e), 0.0f) << e;
  EXPECT_EQ(engine.timeScale(), 0.0f);
  // 0.48 s since the close: the elements are gone but the level still stands. The next 0.04 s
  // brings it to 0.52 s, past the thaw.
  Seconds(0.36);
  EXPECT_EQ(engine.timeScale(), 0.0f);
  Seconds(0.04);
  EXPECT_EQ(engine.timeScale(), 1.0f);
  EXPECT_EQ(finish.panel->transform().localScale.x, 0.0f);
}

TEST_F(LevelPanelsTest, LevelFailedLeavesTheClockAloneUntilItsCloseSetsItRunning) {
  Open(gameOver, &GameOverHandler::OnGOverPannelOpen);
  // The 0.25 s entry and three elements at 0.25 s each end at 1.0 s, so 1.05 s is just past the
  // whole cascade.
  Seconds(1.05);
  for (const char* e : {"CoinImage", "MainMenu", "Restart"})
    EXPECT_NEAR(ScaleOf(gameOver, e), 1.0f, 1e-4) << e;
  // Unlike the level complete panel, this one does not stop the clock once its last element is up.
  EXPECT_EQ(engine.timeScale(), 1.0f);
  engine.SetTimeScale(0.0f);  // the watch-video prompt froze the level
  gameOver.root->GetComponent<GameOverHandler>()->OnGOverPannelClose();
  Seconds(0.12);
  EXPECT_EQ(ScaleOf(gameOver, "Restart"), 0.0f);
  EXPECT_GT(ScaleOf(gameOver, "CoinImage"), 0.0f) << "the coin shrinks over 0.25 s";
  // 0.47 s since the close, still frozen; the 0.05 s after it crosses the point where the clock is
  // set running.
  Seconds(0.35);
  EXPECT_EQ(engine.timeScale(), 0.0f);
  Seconds(0.05);
  EXPECT_EQ(engine.timeScale(), 1.0f);
}

TEST_F(LevelPanelsTest, PauseCascadePlaysWhileTheLevelStandsStill) {
  Open(pause, &PausePannelHandler::OnPausePannelOpen, /*freezeFirst=*/true);
  // Just past the 0.25 s entry, when the callback has frozen the level and started the cascade.
  Seconds(0.27);
  EXPECT_EQ(engine.timeScale(), 0.0f);
  // Three elements at 0.25 s each end 1.0 s after activation, and this reaches 1.02 s. They can
  // only be full size if they grow while the time scale is 0.
  Seconds(0.75);
  for (const char* e : {"Resume", "MainMenu", "Restart"}) EXPECT_NEAR(ScaleOf(pause, e), 1.0f, 1e-4) << e;
  pause.root->GetComponent<PausePannelHandler>()->OnPausePannelClose();
  pause.root->SetActive(false);  // the controller's resume hides it in the same step
  Seconds(0.12);
  // The shrink has to finish under an inactive root, or the next opening would start with the
  // buttons already grown.
  for (const char* e : {"Resume", "MainMenu", "Restart"}) EXPECT_EQ(ScaleOf(pause, e), 0.0f) << e;
  EXPECT_EQ(pause.panel->transform().localScale.x, 0.0f);
}

TEST_F(LevelPanelsTest, TheBackKeyFlipsThePauseMenuFromItsOldState) {
  struct Step {
    bool menuShown;
    float timeScale;
  };
  // The menu object starts out active, so the first press hides it and runs the clock; each later
  // press flips both together.
  const Step kSteps[] = {{false, 1}, {true, 0}, {false, 1}, {true, 0}};
  auto& input = engine.GetSystem<dl::InputSystem>();
  for (const auto& s : kSteps) {
    // Key down and key up arrive before the same frame, so even the shortest tap must count as one
    // press.
    input.OnKey(dl::Key::Escape, true);  // the phone's back key
    input.OnKey(dl::Key::Escape, false);
    Frames(1);
    EXPECT_EQ(pauseMenu->activeSelf(), s.menuShown);
    EXPECT_EQ(engine.timeScale(), s.timeScale);
    // A frame without input keeps one press apart from the next.
    Frames(1);
  }
}

}  // namespace
