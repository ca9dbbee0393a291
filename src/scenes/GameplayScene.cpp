/*
 * Turns one entry of the level file into a playable scene and keeps the parsed file cached between
 * scenes. BuildGameplayScene picks the level from GameManager's one-based SelectedLevel, then
 * passes a single Build record through the helpers, each adding the objects that later ones wire
 * up. The order matters: the player comes before the mini-map and enemies that point at it, and
 * the controllers come last because they join the rig, HUD and panels. Callbacks that outlive the
 * build capture handles, shared pointers or the engine, not the Build record itself. GameLevels
 * fills the cache on demand, and the scene refers straight into it while building.
 */
#include "scenes/GameplayScene.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "combat/EnemyHandler.h"
#include "combat/PlayerHarm.h"
#include "combat/PlayerWeaponHits.h"
#include "core/GameDataAsset.h"
#include "core/GameManager.h"
#include "level/GamePlayHandler.h"
#include "level/LevelHud.h"
#include "level/MiniMap.h"
#include "level/ObjectiveCountdown.h"
#include "level/ObjectiveHandler.h"
#include "level/PlayerHurtFeedback.h"
#include "level/TimerScript.h"
#include "level/UIManager.h"
#include "platform/engine/Assert.h"
#include "platform/engine/Content.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/fpskit/FpsPlayer.h"
#include "platform/fpskit/FpsPlayerRig.h"
#include "platform/fpskit/Weapon.h"
#include "platform/fpskit/WeaponHolder.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerCapture.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/Settings.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshParts.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "scenes/EnemyPrefabs.h"
#include "scenes/GameWeapons.h"
#include "scenes/GameplayHud.h"
#include "scenes/GameplayWorld.h"
#include "scenes/PropPrefabs.h"
#include "scenes/SoundAssets.h"
#include "scenes/art/Figures.h"

namespace {

// A bit index into the cameras' 32-bit culling masks, so it must stay below 32. The plan, the
// markers and the mini-map camera share it, and BuildPlayer clears the same bit on the eye camera.
constexpr int kMiniMapLayer = 20;
// The health bar formula in BuildPlayer repeats this as a literal 200, so the two must change
// together.
constexpr float kPlayerHitPoints = 200.0f;
constexpr float kPlayerHeight = 1.8f;

// Empty until a load succeeds. Being a function-local static, it is created at the first call and
// then lasts for the whole run.
std::optional<leveldata::LevelSet>& Cache() {
  static std::optional<leveldata::LevelSet> cache;
  return cache;
}

// Working state for one scene build, filled in step by step. It lives on the stack of
// BuildGameplayScene, and set and level refer into the level cache, so no callback may keep a
// reference to it.
struct Build {
  dl::Engine& e;
  const leveldata::LevelSet& set;
  const leveldata::Level& level;
  std::shared_ptr<GameData> data;
  dl::FpsRig rig;
  gameplay::Hud hud;
  gameplay::Panels panels;
  UIManager* ui = nullptr;
};

void BuildPlayer(Build& b) {
  dl::FpsRigOptions o;
  // Half the height plus a small gap: 0.9 + 0.05 puts the rig 0.95 above the level's spawn point.
  o.position = b.level.spawn + glm::vec3(0.0f, kPlayerHeight * 0.5f + 0.05f, 0.0f);
  o.height = kPlayerHeight;
  b.rig = dl::BuildFpsPlayer(b.e, o);
  b.rig.weapons->transform().localPosition = {0.2f, -0.22f, 0.32f};
  dl::FpsPlayer& p = *b.rig.player;
  p.hitPoints = p.maxHitPoints = kPlayerHitPoints;
  // Before each hit: (hit points - 10) / 200, whatever the hit's damage.
  p.healthBarFill = [](float before, float) { return (before - 10.0f) / 200.0f; };

  // One spawn point and one scenery object per level; only the level being played has content.
  for (int i = 0; i < static_cast<int>(b.set.levels.size()); ++i) {
    // Objects are made for every level, not just the one played, so that both lists can be indexed
    // by level number minus one, as levelIndex does.
    dl::GameObject* spawn = b.e.CreateObject("PlayerSpawn " + std::to_string(i + 1));
    dl::GameObject* scenery = b.e.CreateObject("Level " + std::to_string(i + 1));
    if (i == b.level.number - 1) {
      spawn->transform().localPosition = o.position;
      spawn->transform().localRotation = glm::angleAxis(glm::radians(b.level.spawnYaw), glm::vec3(0, 1, 0));
      gameplay::BuildLevelWorld(b.e, b.level, scenery);
    }
    // The played level's scenery starts inactive too, with its world already built under it.
    scenery->SetActive(false);
    p.playerSpawnPos.emplace_back(spawn);
    p.levels.emplace_back(scenery);
  }
  // Read at each call, not fixed at build time. Level 1 gives index 0.
  p.levelIndex = [] { return GameManager::Instance->SelectedLevel - 1; };
  p.onDeath = [] {
    if (UIManager::Instance) UIManager::Instance->OnLevelFailedPannelShow();
  };
  // The enemies ask before they strike; this holds for any hit, the kit's soldiers' included.
  dl::Engine* engine = &b.e;
  // Captures the engine pointer, because b is gone by the time a hit lands.
  p.hurtAllowed = [engine] { return PlayerMayBeHurt(*engine); };

  // Every weapon of data/weapons.json, carried when the record owns it; the record's choice first.
  dl::WeaponHolder& holder = *b.rig.holder;
  const dl::SoundBank& sounds = GameSounds();
  const WeaponCatalog& catalog = SharedWeapons();
  // Unowned weapons are added as well, with the ownership flag false. The catalogue index is the
  // weapon's identity in the record, so skipping an entry would shift the ones after it.
  for (size_t i = 0; i < catalog.weapons.size(); ++i) {
    const WeaponEntry& s = catalog.weapons[i];
    dl::WeaponData d;
    d.name = "Weapon " + std::to_string(i);
    d.damage = s.damage;
    d.fireInterval = s.fireInterval;
    d.automatic = s.automatic;
    d.magazineSize = s.magazine;
    d.reserveAmmo = s.reserve;
    d.reloadTime = s.reloadTime;
    d.range = s.range;
    d.spread = s.spread;
    d.recoil = s.recoil;
    dl::Weapon* w = dl::AddWeapon(b.e, holder, d, b.data->IsWeaponOwned(static_cast<int>(i)));
    w->fireSound = sounds.Get(s.sound);
    w->emptySound = sounds.Get("DryFire");
    w->reloadSound = sounds.Get("Reload");
    const auto kind = art::WeaponKindNamed(s.model);
    DL_ASSERT(kind, "weapon models are checked when data/weapons.json is loaded");
    dl::GameObject* model = art::BuildWeapon(b.e, *kind, w->gameObject());
    model->transform().localScale = glm::vec3(0.55f);
  }
  holder.hitSound = sounds.Get("HitConfirm");
  holder.killSound = sounds.Get("KillConfirm");
  // The lambda below takes its own shared pointer, so the record stays alive after b is gone.
  std::shared_ptr<GameData> data = b.data;
  // A press on a button or a panel is for the screen, not the trigger.
  holder.holdFire = [engine] {
    // Without both systems there is nothing to test a press against, so firing is not held back.
    const auto* in = engine->FindSystem<dl::InputSystem>();
    const auto* ui = engine->FindSystem<dl::UiSystem>();
    if (!in || !ui) return false;
    // A click that closed its panel: the element is gone and the cursor may already be captured.
    if (in->GetButtonDown("Fire1") && in->pressWentToUi()) return true;
    // The hit test further down runs for as long as the button is down, so dragging onto an
    // element also holds fire, not just pressing on one.
    if (!in->GetButton("Fire1")) return false;
    // Must come before the hit test: a captured cursor still has a position, and an element lying
    // under it would block the trigger.
    if (dl::PointerCaptured(*engine)) return false;  // looking around: the cursor is hidden
    return ui->HitTest(in->mousePosition()).object != nullptr;
  };
  holder.chooseFirstWeapon = [data] {
    // The preference is read only for the log line, with 0 when nothing is stored; the weapon
    // itself comes from the record.
    dl::Log::Write("WeaponSelected " + std::to_string(dl::Prefs::Get().GetInt("WeaponSelected", 0)));
    return data->WeaponSelected;
  };

  // The mini-map sees a marker over the player; the eye never does.
  if (auto* eye = b.rig.camera->GetComponent<dl::Camera>()) eye->cullingMask &= ~(1u << kMiniMapLayer);
  // A child of the rig, so it follows the player. It is longer along z than x (3.2 against 1.8),
  // which lets the map show which way the player faces.
  dl::GameObject* marker = dl::MakePart(b.e, b.rig.root, "MiniMapMarker", dl::PrimitiveKind::Box, {0, 4, 0},
                                        {1.8f, 0.1f, 3.2f}, [] {
                                          dl::Material m = dl::Material::Colored(dl::Rgb(0x40D0FF));
                                          m.unlit = true;
                                          return m;
                                        }());
  marker->layer = kMiniMapLayer;
  // The eye camera cannot see the box, but its shadow could still fall on the street.
  marker->GetComponent<dl::MeshRenderer>()->castShadows = false;
}

// The mini-map draws a plan of the level, not the level itself: flat unlit shapes under the
// ground on a layer only its camera sees, so fog never greys it and it costs a handful of draws.
void BuildMiniMapPlan(Build& b, dl::GameObject* root) {
  // Size is the footprint: its x goes to the shape's local x and its y to local z. Yaw is in
  // degrees about the vertical axis.
  auto flat = [&](const char* name, glm::vec3 at, glm::vec2 size, float yaw, glm::vec4 colour) {
    dl::Material m = dl::Material::Colored(colour);
    m.unlit = true;
    dl::GameObject* o = b.e.CreateObject(name, root);
    o->layer = kMiniMapLayer;
    o->transform().localPosition = at;
    o->transform().localRotation = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
    o->transform().localScale = {size.x, 1.0f, size.y};
    o->AddComponent<dl::MeshRenderer>(dl::PrimitiveKind::Plane, m)->castShadows = false;
  };
  const leveldata::Level& l = b.level;
  constexpr float kDepth = -6.0f;  // under the ground, out of every other camera's way
  // Seen from above, the higher shape wins, so the layers are stacked 0.1 apart: ground at -6,
  // streets at -5.9, cover and decor at -5.8 plus their own height, buildings at -5.7. Equal
  // heights would flicker where shapes overlap.
  flat("PlanGround", {0, kDepth, 0}, l.groundSize, 0.0f,
       glm::mix(l.groundColor, glm::vec4(0.1f, 0.1f, 0.1f, 1), 0.5f));
  for (const auto& s : l.streets)
    flat("PlanStreet", {s.center.x, kDepth + 0.1f, s.center.y}, s.size, s.yaw, {0.32f, 0.32f, 0.34f, 1});
  for (const auto& c : l.cover)
    flat("PlanCover", c.position + glm::vec3(0, kDepth + 0.2f, 0), {c.size.x, c.size.z}, c.yaw,
         {0.55f, 0.5f, 0.4f, 1});
  for (const auto& h : l.buildings)
    flat("PlanBuilding", glm::vec3(h.position.x, kDepth + 0.3f, h.position.z), {h.size.x, h.size.z}, h.yaw,
         {0.78f, 0.76f, 0.7f, 1});
  for (const auto& d : l.decor) {
    const glm::vec3 size = leveldata::DecorSize(d.kind);
    // Small decor is left off the plan by footprint: 1 by 1.5 gives 1.5 and is skipped, while 1 by
    // 2 gives exactly 2 and is drawn.
    if (size.x * size.z >= 2.0f)
      flat("PlanDecor", d.position + glm::vec3(0, kDepth + 0.2f, 0), {size.x, size.z}, d.yaw,
           {0.55f, 0.5f, 0.4f, 1});
  }
}

// The map comes back without its canvas, which does not exist yet; BuildGameplayScene sets it once
// the canvas is made.
MiniMap* BuildMiniMap(Build& b) {
  dl::GameObject* obj = b.e.CreateObject("MiniMapCamera");
  obj->transform().localPosition = b.level.spawn + glm::vec3(0.0f, 18.0f, 0.0f);
  obj->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0));
  auto* cam = obj->AddComponent<dl::Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 20.0f;
  cam->nearClipPlane = 0.5f;
  // The range must cover both plan and markers. With a spawn at height 0 the camera starts at 18
  // and sees down to -22, which takes in the plan near -6 and the player's marker near 5.
  cam->farClipPlane = 40.0f;
  BuildMiniMapPlan(b, b.e.CreateObject("MiniMapPlan"));
  cam->depth = 1.0f;
  cam->cullingMask = 1u << kMiniMapLayer;
  cam->clearFlags = dl::Camera::Clear::SolidColor;
  cam->backgroundColor = {0.05f, 0.06f, 0.07f, 1.0f};
  // The frame on the HUD: 204 of 1280 x 720 canvas units, 16 in from the top-left corner (MiniMap
  // keeps it there at every window size).
  cam->viewport = {16.0f / 1280.0f, 1.0f - (16.0f + 204.0f) / 720.0f, 204.0f / 1280.0f, 204.0f / 720.0f};
  auto* map = obj->AddComponent<MiniMap>();
  map->player = b.rig.root;
  return map;
}

// Whether the level's target is its shooters: every enemy it wakes is one, so it completes when
// they are all down. Elsewhere the kill label counts zombies only, and a shooter's kill written
// over it would send it backwards.
bool ShootersAreTheTarget(const leveldata::Level& level) {
  // Only the first woken entries of the list are examined, so the file's order matters. With 3
  // woken of 5 listed, a zombie in fourth place still gives true, but one in second place gives
  // false. A count of zero or one beyond the list also gives false, which keeps the loop inside
  // the array.
  const int woken = level.enemiesWoken;
  if (woken <= 0 || static_cast<size_t>(woken) > level.enemies.size()) return false;
  for (size_t i = 0; i < static_cast<size_t>(woken); ++i)
    if (CountsAsZombie(level.enemies[i].kind)) return false;
  return true;
}

void BuildEnemies(Build& b, GamePlayHandler& gp) {
  const EnemyWiring wiring{b.rig.root, b.hud.killCount};
  // An empty text handle keeps shooters from writing to the kill label in levels where zombies are
  // the target.
  const EnemyWiring shooterWiring{b.rig.root,
                                  ShootersAreTheTarget(b.level) ? b.hud.killCount : dl::Handle<dl::Text>()};
  // Only the group chosen here receives enemies; nothing is added to the other one.
  auto& group = b.level.usesFirstGroup() ? gp.EnemyMode1 : gp.EnemyMode2;
  dl::Material dot = dl::Material::Colored(dl::Rgb(0xFF3030));
  dot.unlit = true;
  for (const leveldata::Enemy& en : b.level.enemies) {
    const EnemyWiring& w = CountsAsZombie(en.kind) ? wiring : shooterWiring;
    dl::GameObject* enemy = BuildEnemy(b.e, {en.kind, en.position, en.yaw, en.name}, w);
    DL_ASSERT(enemy, "the level data names only enemy kinds the prefabs build");
    dl::GameObject* m = dl::MakePart(b.e, enemy, "MiniMapMarker", dl::PrimitiveKind::Sphere, {0, 3.5f, 0},
                                     glm::vec3(2.2f), dot);
    m->layer = kMiniMapLayer;
    m->GetComponent<dl::MeshRenderer>()->castShadows = false;
    // Appended in file order, the same order in which ShootersAreTheTarget counts the woken
    // enemies.
    group.emplace_back(enemy);
  }
  for (const leveldata::Pickup& p : b.level.props) BuildProp(b.e, {p.kind, p.position, p.yaw}, b.rig.root);
}

// Needs the rig, HUD, panels and UIManager in b to be filled already, since it dereferences them
// without checks.
void BuildControllers(Build& b) {
  dl::Engine& e = b.e;
  dl::GameObject* timerObj = e.CreateObject("Timer");
  auto* timer = timerObj->AddComponent<TimerScript>();
  timer->text = b.hud.timer;
  timerObj->SetActive(false);
  // The timer object has just been switched off, so the label is written by hand to show the
  // level's full time until the countdown runs.
  b.hud.timer->text = TimerScript::Format(static_cast<float>(b.level.time));

  auto* eh = e.CreateObject("EnemyHandler")->AddComponent<EnemyHandler>();
  // One target per level in file order, not just the current one, so a position in the list is the
  // level number minus one.
  for (const leveldata::Level& l : b.set.levels) eh->enemies.push_back(l.killTarget);
  eh->total = b.hud.killTarget;

  auto* objectives = b.panels.objectives->AddComponent<ObjectiveHandler>();
  for (const leveldata::Level& l : b.set.levels) objectives->ObjectiveDescriptions.push_back(l.objective);
  objectives->_text = b.panels.objectiveText;
  objectives->OkButton = b.panels.objectiveOk;
  auto* countdown = b.panels.objectives->AddComponent<ObjectiveCountdown>();
  countdown->label = b.panels.objectiveOk->GetComponentInChildren<dl::Text>(true);
  countdown->coveredBy = {b.panels.pause};
  // The button's listener holds a handle and tests it, so a press after the countdown is destroyed
  // does nothing.
  dl::Handle<ObjectiveCountdown> cd(countdown);
  b.panels.objectiveOk->GetComponent<dl::Button>()->onClick.AddListener([cd] {
    if (cd) cd->Cancel();
  });

  auto* gp = e.CreateObject("GamePlayHandler")->AddComponent<GamePlayHandler>();
  for (const leveldata::Level& l : b.set.levels)
    gp->GameLevel.push_back({static_cast<float>(l.time), {}, l.enemiesWoken});
  gp->Player1 = b.rig.root;
  gp->TimerObject = timerObj;
  // Comes after gp is created because the enemies are put straight into its groups.
  BuildEnemies(b, *gp);

  UIManager& ui = *b.ui;
  // Level numbers start at one, so the count is also the last level's number.
  ui.lastLevel = static_cast<int>(b.set.levels.size());
  ui.ObjectivePannel = b.panels.objectives;
  ui.LevelCompletePannel = b.panels.complete;
  ui.LevelFailedPannel = b.panels.failed;
  ui.PausePannel = b.panels.pause;
  ui.WatchVideoPannel = b.panels.watchVideo;
  ui.ContinueButton = b.panels.continueButton;
  ui.CompleteDetails = b.panels.completeDetails;
  ui.FailedDetails = b.panels.failedDetails;
  ui.Gdata = b.data;
  ui.TimerObject = timerObj;
  ui.hud = b.hud.root;
  ui.cf = b.hud.controls;
  ui.fpsMain = b.rig.root;
  ui.fpsPlayer = b.rig.root;
  ui.fpsweapon = b.rig.weapons;
  ui.visiblBody = e.CreateObject("VisibleBody", b.rig.root);
  ui.victoryReplacement = [](dl::Engine& en) { return art::BuildFigure(en, art::FigureLook::Soldier()); };
  // Looks the handler up at each call and reports 0 when there is none.
  ui.zombieKills = [] { return EnemyHandler::instance ? EnemyHandler::instance->enemykiled : 0; };
  dl::Handle<dl::FpsPlayer> body(b.rig.player);
  ui.playerDead = [body] { return body && body->dead(); };

  auto* readout = b.hud.root->AddComponent<LevelHud>();
  readout->player = b.rig.player;
  readout->ammo = b.hud.ammo;
  readout->hitMarker = b.hud.hitMarker;
  readout->touchControls = b.hud.touchContent;
  readout->moveStick = b.hud.moveStick;
  readout->moveKnob = b.hud.moveKnob;
  readout->lookArea = b.hud.lookArea;
  readout->fireButton = b.hud.fireButton;
  readout->panels = {b.panels.objectives, b.panels.pause, b.panels.complete, b.panels.failed,
                     b.panels.watchVideo};
  // Set here rather than in BuildPlayer because the HUD is built after the player.
  b.rig.player->healthBar = b.hud.healthBar;

  auto* hurt = b.hud.hurtOverlay->AddComponent<PlayerHurtFeedback>();
  hurt->player = b.rig.player;
  hurt->edgeFlash = b.hud.edgeFlash;
  hurt->lowHealthVignette = b.hud.lowHealthVignette;
  hurt->hitDirection = b.hud.hitDirection;
  hurt->hurtSound = GameSounds().Get("PlayerHurt");
  hurt->heartbeatSound = GameSounds().Get("Heartbeat");
  // The setting is copied once, as the scene is built; this line does not follow later changes to
  // it.
  b.rig.player->viewKicks = dl::Settings::Get().screenShake();
}

// A failed bake or an off-mesh spawn is only logged, and the scene is still built.
void BakeNavMesh(const leveldata::Level& level, dl::Engine& e) {
  auto& nav = e.GetSystem<dl::NavigationSystem>();
  // Every enemy walks as a crowd agent: a crowd too small leaves the last ones standing.
  nav.SetMaxAgents(std::max(nav.maxAgents(), static_cast<int>(level.enemies.size())));
  // The geometry comes from the level data, not from scene objects, so baking can run before
  // BuildPlayer creates the world.
  const dl::NavBuildResult r = nav.Build(gameplay::LevelNavGeometry(level), gameplay::LevelNavSettings());
  if (!r.ok()) {
    dl::Log::Write("level " + std::to_string(level.number) +
                   ": the navigation mesh did not bake: " + r.message);
    return;
  }
  dl::NavHit hit;
  // Accepts a mesh point within 1 unit of the spawn. The result is used only for the log; the
  // spawn is not moved.
  if (!nav.SamplePosition(level.spawn, 1.0f, hit))
    dl::Log::Write("level " + std::to_string(level.number) + ": spawn: not on the navigation mesh");
}

}  // namespace

leveldata::Kinds BuildableKinds() {
  return {IsKnownEnemyKind, CountsAsZombie, IsKnownPropKind};
}

// The pointer leads into the cache and stays good until ForgetGameLevels. A failed load leaves the
// cache empty, so the next call reads the file again.
const leveldata::LevelSet* GameLevels(std::string* error) {
  auto& cache = Cache();
  if (!cache) {
    std::string why;
    cache = leveldata::LoadFile(dl::ContentPath("levels.json").string(), BuildableKinds(), &why);
    if (!cache) {
      if (error) *error = why;
      return nullptr;
    }
  }
  return &*cache;
}

int GameLevelCount() {
  const leveldata::LevelSet* set = GameLevels();
  return set ? static_cast<int>(set->levels.size()) : 0;
}

// Pointers and references obtained through GameLevels dangle after this, so it must not run while
// a scene is being built.
void ForgetGameLevels() {
  Cache().reset();
}

void BuildGameplayScene(dl::Engine& e) {
  std::string error;
  const leveldata::LevelSet* set = GameLevels(&error);
  DL_ASSERT(set, "the level scene needs data/levels.json, checked when the program starts");
  DL_ASSERT(GameManager::Instance, "the level scene needs the flow object of the first scene");
  const int n = GameManager::Instance->SelectedLevel;
  // Checked before the one-based number becomes an index, since 0 would wrap to a huge size_t.
  DL_ASSERT(n >= 1 && n <= static_cast<int>(set->levels.size()),
            "the level scene needs a level the level file holds");
  const leveldata::Level& level = set->levels[static_cast<size_t>(n - 1)];

  // Paired with EndBatch at the bottom, so an early return must not be added in between.
  e.BeginBatch();
  Build b{e, *set, level, GameDataAsset::Shared(), {}, {}, {}, nullptr};
  // Created first because the HUD and panel buttons need a handle to it; BuildControllers fills in
  // its fields at the end.
  b.ui = e.CreateObject("UIManager")->AddComponent<UIManager>();
  dl::Handle<UIManager> ui(b.ui);
  gameplay::BuildAtmosphere(e, level);
  BakeNavMesh(level, e);
  BuildPlayer(b);
  MiniMap* map = BuildMiniMap(b);
  dl::GameObject* canvas = dl::ui::CreateCanvas(e, "LevelCanvas");
  map->canvas = canvas->GetComponent<dl::Canvas>();
  b.hud = gameplay::BuildHud(e, canvas, ui, level.name);
  b.panels = gameplay::BuildPanels(e, canvas, ui, n, level.name);
  BuildControllers(b);
  e.EndBatch();
}
