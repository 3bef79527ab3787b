// Models in the draw list: an object with a ModelRenderer is drawn as its model, placed in
// its object's frame and posed by its animator, instead of its colliders or body; a model
// that cannot be shown leaves the object drawn as before, with one log line.

#include "front/model_poser.h"

#include <gtest/gtest.h>

#include <memory>

#include "front/scene_draw_list.h"
#include "kit/body_model.h"
#include "kit/character_health.h"
#include "platform/animation/animation_system.h"
#include "platform/animation/animator.h"
#include "platform/assets/asset_library.h"
#include "platform/assets/model.h"
#include "platform/assets/model_renderer.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/gui/gui_system.h"
#include "platform/level/content_scenes.h"
#include "platform/physics/collider.h"

namespace front {
namespace {

using platform::GameObject;

// An engine reading models from the sample content folder.
struct ModelScene : ::testing::Test {
  platform::Engine engine;
  // One poser serves every draw of a test, so the tests can check that a complaint made in one
  // draw is not repeated in the next.
  ModelPoser poser;
  std::vector<std::string> lines;

  // The scene source has to be in place before anything is drawn, because the asset library that
  // loads the models is reached through it.
  ModelScene() {
    platform::level::LevelError error;
    auto folder =
        platform::level::ContentFolder::open(std::string(MISSIONS_SOURCE_DIR) + "/content", &error);
    engine.setSceneSource(
        std::make_shared<platform::level::ContentScenes>(std::move(*folder), engine.registry()));
    platform::installAnimation(engine);
    poser.setReporter([this](const std::string& l) { lines.push_back(l); });
  }
  // Here state is the clip that the Run state plays, not the name of a state. The Animator starts
  // in Idle, so a test has to call play("Run") to see that clip.
  GameObject& npc(const char* name, const std::string& model, const std::string& state) {
    GameObject& o = engine.createObject(name);
    auto* capsule = o.addComponent<platform::CapsuleCollider>();
    capsule->center = {0, 1, 0};
    auto* a = o.addComponent<platform::Animator>();
    platform::AnimatorStateDef idle{"Idle", "idle", 2, 1, true, {}};
    platform::AnimatorStateDef run{"Run", state, 0.6f, 1, true, {}};
    a->states = {idle, run};
    a->defaultState = "Idle";
    o.addComponent<kit::CharacterHealth>();
    o.addComponent<platform::ModelRenderer>()->model = model;
    return o;
  }
  // Builds a new list from the engine as it stands, without running a frame, so a flag changed
  // between two calls shows in the second.
  DrawList draw(bool debug = false) {
    DrawOptions options{{0, 50, -30}, debug, 0};
    options.models = &poser;
    return buildDrawList(engine, options);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.runFrame(1.0 / 60);
  }
};

TEST_F(ModelScene, AnNpcWithAModelIsDrawnAsItInsteadOfItsCapsule) {
  GameObject& guard = npc("Guard", "models/humanoid.glb", "run");
  guard.setPosition({2, 0, 5});
  frames(1);
  const DrawList list = draw();
  ASSERT_EQ(list.models.size(), 1u);
  EXPECT_TRUE(list.solid.empty()) << "no capsule, no visor, no arrow";
  // The model's feet at the object's feet, its helmet's top 1.935 above them.
  EXPECT_NEAR(list.models[0].boundsMin.y, 0, 1e-4f);
  // The guard stands at height 0, so the bounds can be read directly as the heights of its feet
  // and helmet.
  EXPECT_NEAR(list.models[0].boundsMax.y, 1.935f, 1e-4f);
  // Transforming the zero point gives the place of the model's origin, which must be the x of 2
  // set on the object.
  EXPECT_NEAR(list.models[0].world.transformPoint({}).x, 2, 1e-6f);
  EXPECT_TRUE(lines.empty());
}

TEST_F(ModelScene, TheAnimatorsStatePosesTheSkeleton) {
  npc("Guard", "models/humanoid.glb", "run");
  frames(9);
  // The matrices are copied out because the draw list is a temporary that is gone at the end of
  // this statement.
  const std::vector<Mat4> idle = draw().models.at(0).skins.at(0);
  engine.findPath("/Guard")->getComponent<platform::Animator>()->play("Run");
  // Nine frames of 1/60 s are 0.15 s, a quarter of the Run state's 0.6 s.
  frames(9);
  const std::vector<Mat4> run = draw().models.at(0).skins.at(0);
  // A quarter into the run the thighs have swung far from where they hang at rest.
  float largest = 0;
  // The same point goes through both poses joint by joint, and the joint that moved furthest
  // decides, since others may hardly move between the two. If the state did not reach the
  // skeleton, every distance would be about 0.
  for (std::size_t j = 0; j < idle.size(); ++j)
    largest = std::max(largest, platform::distance(idle[j].transformPoint({0, 0.1f, 0}),
                                                   run[j].transformPoint({0, 0.1f, 0})));
  EXPECT_GT(largest, 0.3f);
}

// The Animator is still in Idle, whose clip the model has; the missing clip belongs to Run, which
// is never played here. The clips of all states therefore count, not just that of the current one,
// and a character does not turn into a capsule halfway through play.
TEST_F(ModelScene, AClipTheModelLacksLeavesTheCapsuleAndSaysSoOnce) {
  npc("Guard", "models/humanoid.glb", "sprint");
  frames(1);
  for (int i = 0; i < 3; ++i) {
    const DrawList list = draw();
    EXPECT_TRUE(list.models.empty());
    EXPECT_FALSE(list.solid.empty()) << "drawn as its body";
  }
  ASSERT_EQ(lines.size(), 1u);
  // The whole sentence is compared, so a change to the poser's wording has to be made here too.
  EXPECT_EQ(lines[0],
            "models/humanoid.glb: the Animator of /Guard plays clip \"sprint\" (state 'Run'), "
            "which the model lacks; /Guard is drawn as its colliders");
}

TEST_F(ModelScene, AMissingFileLeavesTheCollidersAndSaysSoOnce) {
  GameObject& crate = engine.createObject("Crate");
  crate.addComponent<platform::BoxCollider>();
  crate.addComponent<platform::ModelRenderer>()->model = "models/no_such.glb";
  std::vector<std::string> logged;
  // Both routes a report can take, the engine's log and the library's own reporter, write to the
  // same list, so the count of one below also rules out the same complaint arriving by both.
  engine.log().addListener([&](const platform::LogLine& l) { logged.push_back(l.text); });
  // The library reports through the log of the engine that built a scene; here directly.
  engine.sceneSource()->assetLibrary()->setReporter(
      [&](const std::string& l) { logged.push_back(l); });
  for (int i = 0; i < 2; ++i) {
    const DrawList list = draw();
    EXPECT_TRUE(list.models.empty());
    EXPECT_EQ(list.solid.size(), 1u);
  }
  ASSERT_EQ(logged.size(), 1u);
  // The reason in brackets is the system's own text for a file that does not exist.
  EXPECT_EQ(logged[0], "models/no_such.glb: cannot be read (No such file or directory)");
}

// The controller sits on the player and the model on its child, so the child's BodyModel has to
// decide for the parent's capsule as well. With visible false neither is drawn; with visible true
// the model alone is.
TEST_F(ModelScene, ThePlayersBodyShowsAsItsModelOnlyInThirdPerson) {
  GameObject& player = engine.createObject("Player");
  player.setTag("Player");
  player.addComponent<platform::CharacterController>();
  GameObject& body = engine.createObject("Body", &player);
  auto* model = body.addComponent<kit::BodyModel>();
  body.addComponent<platform::ModelRenderer>()->model = "models/humanoid.glb";
  model->visible = false;
  DrawList list = draw();
  EXPECT_TRUE(list.models.empty());
  EXPECT_TRUE(list.solid.empty()) << "neither the model nor the capsule in first person";
  model->visible = true;
  list = draw();
  EXPECT_EQ(list.models.size(), 1u);
  EXPECT_TRUE(list.solid.empty()) << "the model stands for the capsule";
}

TEST_F(ModelScene, TheDebugViewOutlinesTheCollidersOfAModel) {
  GameObject& crate = engine.createObject("Crate");
  crate.addComponent<platform::BoxCollider>();
  crate.addComponent<platform::ModelRenderer>()->model = "models/crate.glb";
  // Debug drawing is switched on in the engine first, to show that this alone outlines nothing:
  // the list must also be built with the debug option.
  platform::installGui(engine).debugDraw().setEnabled(true);
  EXPECT_TRUE(draw(false).lines.empty());
  EXPECT_EQ(draw(true).lines.size(), 12u);  // the box's twelve edges
}

}  // namespace
}  // namespace front
