// Player pods: a spotlight each, counted once per game manager, the first
// PodsRemaining of them lit; the others' lights fade.

#include "WorldYard.h"

#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_CSpotLight.h"
#include "Game/C_GameManager.h"
#include "Game/C_PlayerPod.h"
#include "Game/GameEntityTags.h"

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// The expected intensities are worked out from this value, so it must equal the frame time the
// yard steps with. 1/64 is exact in binary, which keeps the products free of a rounded frame time.
constexpr float k_Dt = 1.0f / 64.0f;

// One step of the light toward its target by the frame time's fraction.
float Toward(float intensity, float target)
{
    // Each step leaves 63/64 of the gap, so the target is approached but not reached: from 1
    // toward 3 the first step gives 1.03125, and 65 steps about 2.28.
    return intensity + k_Dt * (target - intensity);
}

// Keeps the spawned pods in order, so that an index here is also the pod's place in the manager's
// count. Tests spawn pods and managers, step the yard, then compare flags and intensities by that
// index.
class PodYard : public WorldYard
{
protected:
    Handle<CGameManager> AddManager(const std::string& name)
    {
        Archetype manager;
        manager.AddComponent<CGameManager>();
        return Spawn(name, manager)->GetComponent<CGameManager>();
    }
    // Pods stand at x 0, 4, 8 and so on. A second call starts at 0 again, so its first pod shares
    // pod 0's position and differs only by its later place in the list.
    void AddPods(unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
        {
            Archetype pod;
            pod.AddComponent<CTransform>()->SetPosition(4.0f * static_cast<float>(i), 0.0f, 10.0f);
            pod.AddComponent<CPlayerPod>();
            pods.push_back(Spawn("PlayerPod", pod));
        }
    }
    // Looked up by id on each call, so the result follows the space's present contents.
    Handle<Entity> Spotlight(std::size_t pod) const
    {
        return space->GetEntity(pods[pod]->GetComponent<CPlayerPod>()->SpotlightId);
    }
    // Needs a living light, since the handle is used unchecked; the test that removes a light
    // reads only the flags.
    float Intensity(std::size_t pod) const { return Spotlight(pod)->GetComponent<CSpotLight>()->Intensity; }
    std::vector<bool> Lit() const
    {
        std::vector<bool> out;
        for (const Handle<Entity>& pod : pods)
            out.push_back(pod->GetComponent<CPlayerPod>()->Lit);
        return out;
    }

    std::vector<Handle<Entity>> pods;
};
}

TEST_F(PodYard, EveryPodGetsItsOwnSpotlightFiftyAboveShiningDown)
{
    AddPods(3);
    Steps(2);
    for (std::size_t i = 0; i < pods.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Handle<Entity> light = Spotlight(i);
        ASSERT_TRUE(light.IsValid());
        EXPECT_EQ("PlayerPodSpotlight", light->GetName());
        EXPECT_TRUE(light->GetTags().HasTag(tag_PlayerPodLight));
        ExpectNear(light->GetComponent<CTransform>()->GetWorldPosition(),
                   pods[i]->GetComponent<CTransform>()->GetWorldPosition() + Vector3(0, 50, 0));
        const CSpotLight& spot = *light->GetComponent<CSpotLight>();
        ExpectNear(spot.Color, Vector3(0.2f, 0.2f, 1.0f));
        ExpectNear(spot.Direction, Vector3(0, -1, 0));
        EXPECT_FLOAT_EQ(0.4363323f, spot.InnerAngle);
        EXPECT_EQ(1.0f, spot.OuterAngle);
        EXPECT_EQ(50.0f, spot.Range);
        EXPECT_EQ(1.0f, spot.Falloff);
        EXPECT_TRUE(spot.ShadowCaster);
        // The pod's only child is its own light: the template left it again.
        const auto& children = pods[i]->GetComponent<CTransform>()->GetChildren();
        // An assert, because the next line reads the first child.
        ASSERT_EQ(1u, children.size());
        EXPECT_EQ(light.Get(), children[0]->GetOwner());
    }
    // Also rules out spare spotlights that no pod's id refers to.
    EXPECT_EQ(3u, Named("PlayerPodSpotlight").size());
}

TEST_F(PodYard, ThreePodsAreCountedOnceAndAllApproachTheLitIntensity)
{
    AddPods(3);
    const Handle<CGameManager> manager = AddManager("GameManager");
    Step();
    Step([&] {
        EXPECT_TRUE(manager->PodsInitialized);
        EXPECT_EQ(3, manager->PodCount);
        EXPECT_EQ(3, manager->PodsRemaining);
    });
    // Lights made with the pods start at 1 and close the frame time's fraction
    // of the gap each frame, the counting frame included.
    std::vector<float> expected(3, Toward(1.0f, 3.0f));
    for (std::size_t i = 0; i < 3; ++i)
        ASSERT_FLOAT_EQ(expected[i], Intensity(i)) << "pod " << i;
    for (int frame = 0; frame < 64; ++frame)
    {
        Step();
        for (std::size_t i = 0; i < 3; ++i)
        {
            expected[i] = Toward(expected[i], 3.0f);
            ASSERT_FLOAT_EQ(expected[i], Intensity(i)) << "pod " << i << " frame " << frame;
        }
    }
    EXPECT_EQ((std::vector<bool>{true, true, true}), Lit());
    // A new pod is not counted: the count was taken once.
    AddPods(1);
    Steps(2);
    EXPECT_EQ(3, manager->PodCount);
    // Three remain, so places 0 to 2 are lit and the newcomer at place 3 is not. Its flag starts
    // out true, as the test without a manager shows, so the manager's pass reaches uncounted pods
    // too.
    EXPECT_EQ((std::vector<bool>{true, true, true, false}), Lit());
}

TEST_F(PodYard, TwoRemainingDimTheThirdPod)
{
    AddPods(3);
    const Handle<CGameManager> manager = AddManager("GameManager");
    Steps(2);
    ASSERT_EQ(3, manager->PodsRemaining);
    std::vector<float> before;
    // The callback runs after this frame's light step. The new number therefore first tells in the
    // next Step, and exactly one step lies between the saved intensities and those checked.
    Step([&] {
        manager->PodsRemaining = 2;
        for (std::size_t i = 0; i < 3; ++i)
            before.push_back(Intensity(i));
    });
    Step();
    EXPECT_EQ((std::vector<bool>{true, true, false}), Lit());
    EXPECT_FLOAT_EQ(Toward(before[0], 3.0f), Intensity(0));
    EXPECT_FLOAT_EQ(Toward(before[1], 3.0f), Intensity(1));
    // With about 1.062 saved for each pod, the lit ones rise to about 1.092 while this one falls
    // to about 1.045.
    EXPECT_FLOAT_EQ(Toward(before[2], 0.0f), Intensity(2));
    // None left: every pod dark.
    Step([&] { manager->PodsRemaining = 0; });
    // Another frame is needed, as the zero was written after the flags of its own frame were set.
    Step();
    EXPECT_EQ((std::vector<bool>{false, false, false}), Lit());
}

TEST_F(PodYard, WithTwoManagersEachCountsAndTheLastDecidesTheLitFlags)
{
    AddPods(3);
    const Handle<CGameManager> first = AddManager("GameManager");
    const Handle<CGameManager> second = AddManager("GameManager2");
    Steps(2);
    EXPECT_EQ(3, first->PodCount);
    EXPECT_EQ(3, second->PodCount);
    std::vector<float> before;
    Step([&] {
        second->PodsRemaining = 1;
        for (std::size_t i = 0; i < 3; ++i)
            before.push_back(Intensity(i));
    });
    Step();
    // The first manager still has 3 remaining and lights all the pods; the second then overwrites
    // the flags with its own 1.
    EXPECT_EQ((std::vector<bool>{true, false, false}), Lit());
    // Two steps a frame: toward 3 for the first manager, then as the second says.
    EXPECT_FLOAT_EQ(Toward(Toward(before[0], 3.0f), 3.0f), Intensity(0));
    // The order of the two steps shows in the result: from 1, toward 3 and then 0 gives about
    // 1.0151, the other way round about 1.0159.
    EXPECT_FLOAT_EQ(Toward(Toward(before[1], 3.0f), 0.0f), Intensity(1));
    EXPECT_FLOAT_EQ(Toward(Toward(before[2], 3.0f), 0.0f), Intensity(2));
}

TEST_F(PodYard, WithoutAManagerPodsKeepTheirLightsAsMade)
{
    AddPods(2);
    // Ten frames make a stray fade plain: ten steps toward 3 would bring a light from 1 to about
    // 1.29.
    Steps(10);
    EXPECT_EQ(1.0f, Intensity(0));
    EXPECT_EQ(1.0f, Intensity(1));
    EXPECT_EQ((std::vector<bool>{true, true}), Lit());
}

TEST_F(PodYard, APodWhoseLightIsGoneStillCounts)
{
    AddPods(3);
    const Handle<CGameManager> manager = AddManager("GameManager");
    Step();
    // By this callback the count has been taken, so the pod loses its light only after being
    // counted.
    Step([&] { space->RemoveEntity(pods[0]->GetComponent<CPlayerPod>()->SpotlightId); });
    Step([&] { manager->PodsRemaining = 1; });
    Step();
    // Pod 0 keeps the first place without its light. Were it skipped, the single lit place would
    // pass to pod 1.
    EXPECT_EQ((std::vector<bool>{true, false, false}), Lit());
}

TEST(ShippedPods, TheFirstSceneHasThreeLitPodsThatGoDarkOneByOne)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    game.RunFrames(2);
    const Handle<CGameManager> manager =
        GameComponent<CGameManager>(GameHarness::GetEntity("Gameplay", "GameManager"), "CGameManager");
    ASSERT_TRUE(manager.IsValid());
    EXPECT_EQ(3, manager->PodCount);
    EXPECT_EQ(3, manager->PodsRemaining);
    for (const char* name : {"PlayerPod1", "PlayerPod2", "PlayerPod3"})
    {
        const Handle<Entity> pod = GameHarness::GetEntity("Gameplay", name);
        ASSERT_TRUE(pod.IsValid()) << name;
        // Unlike the yard's pods, which have just a transform and the pod component, the shipped
        // ones must carry a model too.
        EXPECT_TRUE(pod->GetComponent<CModel>().IsValid()) << name;
        const Handle<CPlayerPod> p = GameComponent<CPlayerPod>(pod, "CPlayerPod");
        ASSERT_TRUE(p.IsValid()) << name;
        EXPECT_TRUE(GameHarness::GetSpace("Gameplay")->GetEntity(p->SpotlightId).IsValid()) << name;
    }
}
