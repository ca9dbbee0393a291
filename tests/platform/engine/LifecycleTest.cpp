/*
 * Pins down which hooks the engine calls on components, in what order, and when creation,
 * activation, destruction and quitting take effect. Recorder components append their calls to one
 * global list; a test empties it with Take and mostly compares it whole, so an extra call fails
 * just as a missing one does. Awake and OnEnable come at once or at the end of a batch, Start
 * waits for the next frame, and destruction for that frame's end. The list is shared by the tests,
 * so the fixture clears it first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineTest.h"

namespace {

std::vector<std::string> g_calls;

// Records every hook as "<name>.<hook>".
class Recorder : public dl::Component {
 public:
  // Update and LateUpdate are called only for a component that asks for them through Think. With
  // `thinks` false the other hooks still come, which keeps the expected lists short.
  explicit Recorder(std::string name, bool thinks = true) : name_(std::move(name)) {
    if (thinks) Think(dl::ThinkUpdate | dl::ThinkLateUpdate);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override {
    Log("Update");
    // Runs after the call is logged, so an Update shows in the list even when the callback
    // destroys its own component.
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }
  void OnApplicationQuit() override { Log("OnApplicationQuit"); }

  std::function<void(Recorder&)> onUpdate;
  int value = 0;

 private:
  void Log(const char* hook) { g_calls.push_back(name_ + "." + hook); }
  std::string name_;
};

class LifecycleTest : public dltest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls.clear();
  }
  // Hands over the list and leaves it empty, so the next Take shows only what happened since.
  std::vector<std::string> Take() { return std::exchange(g_calls, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(LifecycleTest, HooksRunInOrderFromCreationToDestruction) {
  auto* obj = engine.CreateObject("a");
  auto* r = obj->AddComponent<Recorder>("a");
  // Start is missing here on purpose: it belongs to the first frame.
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));

  Frames(1);
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.Update", "a.LateUpdate"}));

  r->SetEnabled(false);
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"a.OnDisable"}));

  r->SetEnabled(true);
  Frames(1);
  // Start ran once already: re-enabling goes straight back to updating.
  EXPECT_EQ(Take(), (Calls{"a.OnEnable", "a.Update", "a.LateUpdate"}));

  // The doomed object still gets the whole next frame: Update and LateUpdate run first, then
  // OnDisable and OnDestroy.
  engine.Destroy(obj);
  EXPECT_EQ(Take(), Calls{}) << "destroy waits for the switch point";
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, BatchDefersAwakeUntilFieldsAreFilled) {
  engine.BeginBatch();
  auto* r = engine.CreateObject("a")->AddComponent<Recorder>("a");
  // Outside a batch AddComponent would already have run Awake, before this value was set.
  r->value = 7;
  EXPECT_TRUE(g_calls.empty());
  engine.EndBatch();
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesAndStartsWhenActivatedLater) {
  auto* obj = engine.CreateObject("late");
  // Has to come before AddComponent; on an active object Awake and OnEnable would run right there.
  obj->SetActive(false);
  obj->AddComponent<Recorder>("late");
  Frames(3);
  EXPECT_EQ(Take(), Calls{}) << "an inactive object costs nothing and is not even awoken";

  obj->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"late.Awake", "late.OnEnable"}));
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"late.Start", "late.Update", "late.LateUpdate"}));

  // OnDisable comes from the call itself, without a frame, and the component leaves the update
  // list at once.
  obj->SetActive(false);
  EXPECT_EQ(Take(), (Calls{"late.OnDisable"}));
  EXPECT_EQ(engine.updatingCount(), 0u);
}

TEST_F(LifecycleTest, DeactivatingAParentReachesChildrenButNotSelfInactiveOnes) {
  auto* root = engine.CreateObject("root");
  auto* kid = engine.CreateObject("kid", root);
  auto* sleeper = engine.CreateObject("sleeper", root);
  sleeper->SetActive(false);
  kid->AddComponent<Recorder>("kid");
  sleeper->AddComponent<Recorder>("sleeper");
  Frames(1);
  Take();

  // The root has no Recorder. The kid goes down and comes up with it, while the sleeper logs
  // nothing either way, since its own flag is off.
  root->SetActive(false);
  EXPECT_EQ(Take(), (Calls{"kid.OnDisable"}));
  root->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"kid.OnEnable"})) << "the sleeper stays asleep: it is inactive by itself";
}

TEST_F(LifecycleTest, ObjectSpawnedDuringUpdateStartsBeforeItsFirstFrame) {
  auto* spawner = engine.CreateObject("spawner")->AddComponent<Recorder>("spawner");
  bool spawned = false;
  spawner->onUpdate = [&](Recorder& self) {
    // Without this guard the spawner would make another child in each frame.
    if (spawned) return;
    spawned = true;
    self.engine().CreateObject("child")->AddComponent<Recorder>("child");
  };
  Take();
  Frames(1);
  EXPECT_EQ(Take(),
            (Calls{"spawner.Start", "spawner.Update", "child.Awake", "child.OnEnable", "spawner.LateUpdate"}))
      << "a component made during Update is not updated in that frame";
  Frames(1);
  // All pending Starts run before the first Update of the frame, so the child's Start precedes
  // even the spawner's Update.
  EXPECT_EQ(Take(), (Calls{"child.Start", "spawner.Update", "child.Update", "spawner.LateUpdate",
                           "child.LateUpdate"}));
}

TEST_F(LifecycleTest, StartRunsChildrenFirstAndSeparateTreesInCreationOrder) {
  // The batch lets the whole tree exist before any hook runs.
  engine.BeginBatch();
  auto* first = engine.CreateObject("first");
  first->AddComponent<Recorder>("first", false);
  auto* parent = engine.CreateObject("parent");
  parent->AddComponent<Recorder>("parent", false);
  auto* child = engine.CreateObject("child", parent);
  child->AddComponent<Recorder>("child", false);
  engine.CreateObject("grandchild", child)->AddComponent<Recorder>("grandchild", false);
  engine.CreateObject("last")->AddComponent<Recorder>("last", false);
  engine.EndBatch();
  Take();
  Frames(1);
  // Creation order is first, parent, child, grandchild, last. The tree under parent starts from
  // its deepest object upward, but keeps its place between first and last.
  EXPECT_EQ(Take(), (Calls{"first.Start", "grandchild.Start", "child.Start", "parent.Start", "last.Start"}));
}

TEST_F(LifecycleTest, DestroyDuringIterationIsSafeAndDeferred) {
  // Each of three updaters destroys the next one and itself; the frame finishes normally.
  std::vector<dl::Handle<Recorder>> rs;
  for (int i = 0; i < 3; ++i)
    rs.emplace_back(
        engine.CreateObject("r" + std::to_string(i))->AddComponent<Recorder>("r" + std::to_string(i)));
  for (int i = 0; i < 3; ++i) {
    // `i` is copied because the callback outlives the loop; `rs` can be a reference, as it lives
    // until the test ends.
    rs[i]->onUpdate = [&, i](Recorder& self) {
      // r0 marks r1 and itself, then r1, still updating, marks r2 and itself once more. Destroying
      // an object twice in one frame must therefore do no harm.
      if (i + 1 < 3 && rs[i + 1]) self.engine().Destroy(rs[i + 1]->gameObject());
      self.engine().Destroy(self.gameObject());
    };
  }
  Frames(1);
  for (auto& h : rs) EXPECT_FALSE(h) << "destroyed handles read empty after the switch point";
  Calls calls = Take();
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(std::find(calls.begin(), calls.end(), "r" + std::to_string(i) + ".Update"), calls.end())
        << "still updated in the frame it was destroyed";
  EXPECT_EQ(engine.ObjectCount(), 0u);
  Frames(1);
  EXPECT_EQ(engine.updatingCount(), 0u);
}

TEST_F(LifecycleTest, HandlesReadEmptyOnceTargetIsFreed) {
  auto* obj = engine.CreateObject("x");
  auto* child = engine.CreateObject("y", obj);
  dl::Handle<dl::GameObject> h(obj), hc(child);
  dl::Handle<Recorder> hr(child->AddComponent<Recorder>("y"));
  engine.Destroy(obj);
  // Destroy only marks the object, so all three handles still work until the frame's end.
  EXPECT_TRUE(h && hc && hr);
  Frames(1);
  EXPECT_FALSE(h);
  EXPECT_FALSE(hc) << "children die with their parent";
  EXPECT_FALSE(hr);
  // A new object may reuse the slot; the old handle must still read empty.
  auto* again = engine.CreateObject("z");
  // A handle that knew only its slot would now point at the new object.
  EXPECT_FALSE(h);
  EXPECT_EQ(dl::Handle<dl::GameObject>(again).Get(), again);
}

TEST_F(LifecycleTest, ComponentDestroyLeavesItsObject) {
  auto* obj = engine.CreateObject("o");
  dl::Handle<Recorder> r(obj->AddComponent<Recorder>("o"));
  Frames(1);
  Take();
  // Destroying a component, not an object: it still updates in this frame, then leaves the
  // object's list, and the object lives on.
  engine.Destroy(r.Get());
  Frames(1);
  EXPECT_FALSE(r);
  EXPECT_EQ(obj->components().size(), 0u);
  EXPECT_EQ(Take(), (Calls{"o.Update", "o.LateUpdate", "o.OnDisable", "o.OnDestroy"}));
}

TEST_F(LifecycleTest, TimedDestroyWaitsGameTime) {
  dl::Handle<dl::GameObject> h(engine.CreateObject("body"));
  engine.Destroy(h.Get(), 2.0);
  // At 1.9 s the delay of 2.0 has not run out; with 0.2 more the clock stands at 2.1 and the
  // object is gone.
  Seconds(1.9);
  EXPECT_TRUE(h);
  Seconds(0.2);
  EXPECT_FALSE(h);
}

TEST_F(LifecycleTest, QuitCallsEveryComponentOnceThenStops) {
  engine.CreateObject("a")->AddComponent<Recorder>("a", false);
  auto* b = engine.CreateObject("b");
  b->AddComponent<Recorder>("b", false);
  // An object kept across scene loads must be told about quitting too.
  b->DontDestroyOnLoad();
  Frames(1);
  Take();
  engine.Quit();
  // Three frames, so that a hook repeated in a later frame would show in the list.
  Frames(3);
  EXPECT_EQ(Take(), (Calls{"a.OnApplicationQuit", "b.OnApplicationQuit"}));
  EXPECT_FALSE(engine.running());
}

TEST_F(LifecycleTest, DisabledAndInactiveComponentsAreNotVisited) {
  std::vector<dl::GameObject*> objs;
  for (int i = 0; i < 10; ++i) objs.push_back(engine.CreateObject("o"));
  for (int i = 0; i < 10; ++i) objs[i]->AddComponent<Recorder>("o");
  Frames(1);
  EXPECT_EQ(engine.updatingCount(), 10u);
  // The first five are stopped through their objects, the other five through the components;
  // either way must empty the update list.
  for (int i = 0; i < 5; ++i) objs[i]->SetActive(false);
  for (int i = 5; i < 10; ++i) objs[i]->GetComponent<Recorder>()->SetEnabled(false);
  Take();
  Frames(2);
  EXPECT_EQ(engine.updatingCount(), 0u);
  // Searching for "Update" catches LateUpdate as well. The OnDisable calls are also in the list,
  // so it is not expected to be empty.
  for (const auto& c : Take()) EXPECT_EQ(c.find("Update"), std::string::npos) << c;
}

TEST_F(LifecycleTest, GetComponentInChildrenCanIncludeInactive) {
  auto* root = engine.CreateObject("root");
  auto* hidden = engine.CreateObject("hidden", root);
  hidden->SetActive(false);
  auto* r = hidden->AddComponent<Recorder>("hidden", false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
  EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 1u);
  // GetChild counts inactive children too, and an index past the last one gives null.
  EXPECT_EQ(root->GetChild(0), hidden);
  EXPECT_EQ(root->GetChild(1), nullptr);
}

}  // namespace

namespace {
TEST_F(LifecycleTest, ObjectDestroyedInAwakeNeverStarts) {
  engine.BeginBatch();
  auto* obj = engine.CreateObject("copy");
  obj->AddComponent<Recorder>("copy");
  engine.EndBatch();
  // EndBatch has already run Awake and OnEnable, but no frame has passed. An object destroyed at
  // this point gets neither Start nor Update, unlike one that has started, which still updates in
  // its last frame.
  engine.Destroy(obj);
  Take();
  Frames(1);
  EXPECT_EQ(Take(), (Calls{"copy.OnDisable", "copy.OnDestroy"}));
}
}  // namespace

namespace {
class TriggerProbe : public dl::Component {
 public:
  void OnTriggerEnter(dl::GameObject& other) override { seen.push_back(other.name()); }
  std::vector<std::string> seen;
};

TEST_F(LifecycleTest, TriggerEntryReachesEnabledComponentsOfActiveObjectsOnly) {
  auto* zone = engine.CreateObject("zone");
  auto* on = zone->AddComponent<TriggerProbe>();
  auto* off = zone->AddComponent<TriggerProbe>();
  off->SetEnabled(false);
  auto* player = engine.CreateObject("player");
  // Delivered during the call, so no frame is needed before looking at what was seen.
  engine.SendTriggerEnter(*zone, *player);
  EXPECT_EQ(on->seen, std::vector<std::string>{"player"});
  EXPECT_TRUE(off->seen.empty());
  zone->SetActive(false);
  // The component itself is still enabled; its object being inactive is enough to keep the entry
  // from it, so its count stays at 1.
  engine.SendTriggerEnter(*zone, *player);
  EXPECT_EQ(on->seen.size(), 1u);
}
}  // namespace
