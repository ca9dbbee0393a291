#include <gtest/gtest.h>

#include "support/EngineTest.h"

namespace {

// First instance wins and survives loads; later copies destroy themselves.
class Keeper : public dl::Component {
 public:
  // Being static, this outlasts the engine of one test; SetUp resets it so that the first Keeper
  // of the next test can claim the place.
  static inline dl::Handle<Keeper> Instance;
  void Awake() override {
    if (!Instance) {
      Instance = this;
    } else {
      engine().Destroy(gameObject());
    }
    // Reached by the surplus copy too; the mark does not rescue it from the destroy requested
    // above.
    gameObject()->DontDestroyOnLoad();
  }
  int visits = 0;
};

class Loader : public dl::Component {
 public:
  Loader() { Think(dl::ThinkUpdate); }
  void Update() override {
    if (!target.empty()) {
      engine().LoadScene(target);
      ranAfterRequest = true;  // the requesting code runs to its end
      sceneSeenAfterRequest = engine().activeScene();
      target.clear();
    }
  }
  std::string target;
  // Static because the Loader that sets it is destroyed together with scene A, before the test
  // reads the result.
  static inline bool ranAfterRequest = false;
  static inline std::string sceneSeenAfterRequest;
};

class SceneTest : public dltest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Keeper::Instance.Reset();
    engine.RegisterScene("A", [](dl::Engine& e) {
      e.CreateObject("keeper")->AddComponent<Keeper>();
      e.CreateObject("loader")->AddComponent<Loader>();
      e.CreateObject("scenery-a");
    });
    engine.RegisterScene("B", [](dl::Engine& e) {
      e.CreateObject("loader")->AddComponent<Loader>();
      e.CreateObject("scenery-b");
    });
  }
};

TEST_F(SceneTest, LoadTakesEffectAtTheSwitchPoint) {
  engine.LoadScene("A");
  Frames(1);
  ASSERT_EQ(engine.activeScene(), "A");
  engine.Find("loader")->GetComponent<Loader>()->target = "B";
  Frames(1);
  EXPECT_TRUE(Loader::ranAfterRequest);
  EXPECT_EQ(Loader::sceneSeenAfterRequest, "A") << "the scene changes only after the frame";
  EXPECT_EQ(engine.activeScene(), "B");
  EXPECT_EQ(engine.Find("scenery-a"), nullptr);
  EXPECT_NE(engine.Find("scenery-b"), nullptr);
  EXPECT_NE(engine.Find("keeper"), nullptr) << "objects marked to survive loads are kept";
}

TEST_F(SceneTest, LaterCopiesOfASurvivorAreDestroyed) {
  engine.LoadScene("A");
  Frames(1);
  dl::Handle<Keeper> first = Keeper::Instance;
  first->visits = 3;
  // Scene A is built three times in total, which makes two surplus Keepers. The last step reloads
  // the scene that is already active.
  for (const char* next : {"B", "A", "A"}) {
    engine.LoadScene(next);
    Frames(2);
  }
  EXPECT_EQ(Keeper::Instance, first);
  EXPECT_EQ(Keeper::Instance->visits, 3);
  int keepers = 0;
  // The comparison adds 1 for an object that carries a Keeper and 0 otherwise.
  for (const auto& o : engine.objects()) keepers += o->GetComponent<Keeper>() != nullptr;
  EXPECT_EQ(keepers, 1);
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndIgnored) {
  engine.LoadScene("A");
  Frames(1);
  engine.LoadScene("Nowhere");
  Frames(1);
  EXPECT_EQ(engine.activeScene(), "A");
  EXPECT_TRUE(dl::Log::Contains("Nowhere"));
}

TEST_F(SceneTest, InstantiateCopiesATemplateAtAPlace) {
  dl::Prefab crate = [](dl::Engine& e) {
    auto* root = e.CreateObject("crate");
    e.CreateObject("lid", root)->transform().localPosition = {0, 1, 0};
    return root;
  };
  auto* a = engine.Instantiate(crate, {5, 0, 0});
  // The lid's offset (0, 1, 0) lies on the rotation axis, so the quarter turn leaves its height at
  // 1.
  auto* b = engine.Instantiate(crate, {-5, 0, 0}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  EXPECT_NE(a, b);
  EXPECT_FLOAT_EQ(a->GetChild(0)->transform().position().x, 5.0f);
  EXPECT_NEAR(b->GetChild(0)->transform().position().y, 1.0f, 1e-5);
}

TEST_F(SceneTest, FindWithTagSeesActiveObjectsOnly) {
  auto* a = engine.CreateObject("a");
  a->tag = "Enemy";
  auto* b = engine.CreateObject("b");
  b->tag = "Enemy";
  b->SetActive(false);
  EXPECT_EQ(engine.FindWithTag("Enemy"), a);
  EXPECT_EQ(engine.FindGameObjectsWithTag("Enemy").size(), 1u);
}

// Look-ups by name keep their answers between calls: each change of the object list must show.
TEST_F(SceneTest, FindByNameFollowsCreationRenamingAndDestruction) {
  auto* first = engine.CreateObject("door");
  EXPECT_EQ(engine.Find("door"), first);
  EXPECT_EQ(engine.Find("gate"), nullptr);
  auto* gate = engine.CreateObject("gate");  // asked for (and missed) before it existed
  EXPECT_EQ(engine.Find("gate"), gate);
  auto* second = engine.CreateObject("door");
  EXPECT_EQ(engine.ObjectsNamed("door"), (std::vector<dl::GameObject*>{first, second}));
  first->SetActive(false);
  EXPECT_EQ(engine.Find("door"), second) << "an inactive one is passed over";
  first->SetActive(true);
  first->SetName("hatch");
  EXPECT_EQ(engine.Find("door"), second);
  EXPECT_EQ(engine.Find("hatch"), first);
  engine.Destroy(second);
  EXPECT_EQ(engine.Find("door"), nullptr) << "one waiting to be destroyed is not found";
  Frames(1);
  EXPECT_TRUE(engine.ObjectsNamed("door").empty());
  // The destroyed object's place in the list went to another: answers follow the new order.
  auto* third = engine.CreateObject("door");
  EXPECT_EQ(engine.Find("door"), third);
  EXPECT_EQ(engine.Find("gate"), gate);
  // The last object takes a destroyed one's place: a name it shares with others now answers in
  // the new order, as a fresh look through the list would, though no object of it came or went.
  auto* wallA = engine.CreateObject("wall");
  auto* wallB = engine.CreateObject("wall");
  EXPECT_EQ(engine.ObjectsNamed("wall"), (std::vector<dl::GameObject*>{wallA, wallB}));
  engine.Destroy(first);  // "hatch", earliest in the list
  Frames(1);
  EXPECT_EQ(engine.ObjectsNamed("wall"), (std::vector<dl::GameObject*>{wallB, wallA}));
  EXPECT_EQ(engine.Find("wall"), wallB);
}

// Scale applies first, then rotation, then the parent's offset: (0, 0, 1) doubles to (0, 0, 2),
// the quarter turn about Y makes it (2, 0, 0), and adding (1, 0, 0) gives (3, 0, 0).
TEST(TransformTest, WorldPositionFollowsParentRotationAndScale) {
  dl::Engine engine;
  auto* parent = engine.CreateObject("p");
  parent->transform().localPosition = {1, 0, 0};
  parent->transform().localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
  parent->transform().localScale = glm::vec3(2.0f);
  auto* child = engine.CreateObject("c", parent);
  child->transform().localPosition = {0, 0, 1};
  const glm::vec3 p = child->transform().position();
  EXPECT_NEAR(p.x, 3.0f, 1e-5);
  EXPECT_NEAR(p.z, 0.0f, 1e-5);
  // SetPosition takes a world position, so the local one has to become (0, 0, -0.5) under this
  // parent.
  child->transform().SetPosition({0, 0, 0});
  EXPECT_NEAR(glm::length(child->transform().position()), 0.0f, 1e-5);
  // With true the world position is kept when the parent goes away.
  child->SetParent(nullptr, true);
  EXPECT_NEAR(glm::length(child->transform().position()), 0.0f, 1e-5);
}

// The physics pull writes each moved body through SetPose and compares the pose it reads back with
// later reads: it must be the four calls' answer to the bit, under a turned, scaled, moved parent
// chain and at the root.
TEST(TransformTest, SetPoseIsTheFourCallsToTheBit) {
  dl::Engine engine;
  auto* root = engine.CreateObject("root");
  root->transform().localPosition = {1.3f, -0.7f, 4.1f};
  root->transform().localRotation = glm::normalize(glm::quat(0.9f, 0.1f, -0.3f, 0.2f));
  root->transform().localScale = {1.5f, 0.8f, 2.2f};
  auto* mid = engine.CreateObject("mid", root);
  mid->transform().localPosition = {0.2f, 1.1f, -0.4f};
  mid->transform().localRotation = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)));
  auto* viaPose = engine.CreateObject("pose", mid);
  auto* viaCalls = engine.CreateObject("calls", mid);
  auto* loose = engine.CreateObject("loose");
  const glm::vec3 worldPos(3.7f, 0.25f, -8.9f);
  const glm::quat worldRot = glm::normalize(glm::quat(0.3f, -0.8f, 0.4f, 0.1f));
  for (auto [pose, calls] : {std::pair{viaPose, viaCalls}, std::pair{loose, loose}}) {
    glm::vec3 readPos;
    glm::quat readRot;
    pose->transform().SetPose(worldPos, worldRot, readPos, readRot);
    const glm::vec3 poseLocalPos = pose->transform().localPosition;
    const glm::quat poseLocalRot = pose->transform().localRotation;
    calls->transform().SetPosition(worldPos);
    calls->transform().SetRotation(worldRot);
    EXPECT_EQ(poseLocalPos, calls->transform().localPosition);
    EXPECT_EQ(poseLocalRot, calls->transform().localRotation);
    EXPECT_EQ(readPos, calls->transform().position());
    EXPECT_EQ(readRot, calls->transform().rotation());
  }
}

}  // namespace
