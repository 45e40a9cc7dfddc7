// The six lights over the main visualizer: where they hang, how wide they
// reach and how their brightness follows the automation of MIDI channel 0.

#include "GameHarness.h"

#include "GameExpect.h"

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_MidiEvent.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/SceneRendering/Core_CEdgeLight.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Game/GameEntityTags.h"
#include "Game/S_VisualizerLights.h"
#include "Reflection/Class.h"
#include "Reflection/Reflection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

class VisualizerLights : public testing::Test
{
protected:
    // May be called more than once in a test, as the placement test does; space is fetched again
    // after each load. A failed ASSERT here returns from Load only, and the test body goes on.
    void Load(const char* scene)
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(scene)));
        // The visualizer arrives at the end of frame 1, its lights at the end of frame 2.
        game.RunFrames(3);
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
    }

    static SVisualizerLights& System()
    {
        // The cast below has no runtime check, so this name must stay that of the
        // SVisualizerLights class.
        const Handle<Class> type = Reflection::GetType("SVisualizerLights").DynamicCast<Class>();
        EXPECT_TRUE(type.IsValid());
        return *static_cast<SVisualizerLights*>(Core::GetSystem(*type).GetObject());
    }

    // Looks the entity up again on each call. The three getters below dereference the result
    // unchecked, so the id must name a live entity that has the component asked for.
    Handle<Entity> Light(const UniqueId& id) const { return space->GetEntity(id); }
    Vector3 PositionOf(const UniqueId& id) const { return Light(id)->GetComponent<CTransform>()->GetPosition(); }
    float PointIntensity(const UniqueId& id) const { return Light(id)->GetComponent<CPointLight>()->Intensity; }
    float EdgeIntensity(const UniqueId& id) const { return Light(id)->GetComponent<CEdgeLight>()->Intensity; }

    // Controller messages as the music's decoder hands them to the visualizer's MIDI controller.
    void SendControllers(const char* visualizer, const std::vector<std::pair<int, int>>& controllers)
    {
        const Handle<CMidiController> midi = GameHarness::GetComponent<CMidiController>("Gameplay", visualizer);
        ASSERT_TRUE(midi.IsValid());
        // Events go in by list order, which decides the outcome when two entries end up on the
        // same automation value. The tests run a frame after this before they read an intensity.
        for (const auto& [controller, value] : controllers)
        {
            MidiEvent event;
            event.SetChannel(0);
            event.SetAutomation(static_cast<unsigned char>(controller), static_cast<unsigned char>(value));
            midi->AddEvent(event);
        }
    }

    std::size_t CountNamed(const std::string& name) const
    {
        // The conditional binds looser than && and tighter than +=, so an entity adds 1 when all
        // three conditions hold and 0 otherwise. Entities already marked as removed are not
        // counted.
        std::size_t count = 0;
        for (const Handle<Entity>& entity : space->GetEntities())
            count += entity.IsValid() && !entity.IsRemoved() && entity->GetName() == name ? 1 : 0;
        return count;
    }

    // Declared before space, so the space handle is destroyed before the harness is.
    GameHarness game;
    Handle<Space> space;
};

struct Placement
{
    const char* scene;
    // Equal to 25 s: 25 stands for an x scale of 100, and 10 for an x scale of 40, where s is 0.4.
    float cornerOffset;
    // Does not follow s; it comes from the visualizer's own height and block scale.
    float height;
    // Equal to 50 s, for the point lights and the edge light alike: 50 at s = 1 and 20 at s = 0.4.
    float radius;
};

TEST_F(VisualizerLights, SixLightsHangOverTheVisualizerScaledByItsWidth)
{
    // s = x scale / 100; corners at (+-25 s, y + BlockYScale / 2, +-25 s), x and z around the world origin.
    for (const Placement& c : {Placement{"VisualizerLights.scene", 25.0f, 100.0f, 50.0f},
                               Placement{"VisualizerLightsRaised.scene", 10.0f, 60.0f, 20.0f}})
    {
        SCOPED_TRACE(c.scene);
        Load(c.scene);
        const SVisualizerLights& system = System();
        ASSERT_EQ(4u, system.CornerLightIds.size());
        const float o = c.cornerOffset;
        // Same order as CornerLightIds, with the sign of z changing fastest. The controllers are
        // handed to the corners by this index too, so a change of order here also changes which
        // corner a controller drives.
        const Vector3 corners[4] = {{o, c.height, o}, {o, c.height, -o}, {-o, c.height, o}, {-o, c.height, -o}};
        for (std::size_t i = 0; i < 4; ++i)
        {
            const UniqueId& id = system.CornerLightIds[i];
            ASSERT_TRUE(Light(id).IsValid());
            EXPECT_EQ("VisualizerPointLight", Light(id)->GetName());
            EXPECT_TRUE(Light(id)->GetTags().HasTag(tag_VisualizerLight));
            ExpectNear(PositionOf(id), corners[i]);
            EXPECT_FLOAT_EQ(c.radius, Light(id)->GetComponent<CPointLight>()->Radius);
        }
        ASSERT_TRUE(Light(system.MainLightId).IsValid());
        EXPECT_EQ("VisualizerPointLightMain", Light(system.MainLightId)->GetName());
        EXPECT_TRUE(Light(system.MainLightId)->GetTags().HasTag(tag_VisualizerLight));
        // The main and edge lights share the centre point, at the same height as the corners.
        ExpectNear(PositionOf(system.MainLightId), Vector3(0, c.height, 0));
        EXPECT_FLOAT_EQ(c.radius, Light(system.MainLightId)->GetComponent<CPointLight>()->Radius);
        ASSERT_TRUE(Light(system.EdgeLightId).IsValid());
        EXPECT_EQ("VisualizerEdgeLight", Light(system.EdgeLightId)->GetName());
        EXPECT_TRUE(Light(system.EdgeLightId)->GetTags().HasTag(tag_VisualizerEdgeLight));
        ExpectNear(PositionOf(system.EdgeLightId), Vector3(0, c.height, 0));
        EXPECT_FLOAT_EQ(c.radius, Light(system.EdgeLightId)->GetComponent<CEdgeLight>()->Radius);
        // The shipped lights start dark and keep their colours.
        EXPECT_EQ(0.0f, PointIntensity(system.MainLightId));
        EXPECT_EQ(0.0f, EdgeIntensity(system.EdgeLightId));
        EXPECT_NE(Light(system.MainLightId)->GetComponent<CPointLight>()->Color,
                  Light(system.CornerLightIds[0])->GetComponent<CPointLight>()->Color);
    }
}

// Point lights reach 5 at the top controller value of 127 and the edge light reaches 1, both in
// proportion to the value.
TEST_F(VisualizerLights, EachLightFollowsItsControllerThroughTheDecoder)
{
    Load("VisualizerLights.scene");
    const SVisualizerLights& system = System();
    ASSERT_EQ(4u, system.CornerLightIds.size());
    // Controllers 1, 2, 4, 5, 91 and 93 are automations 0 to 5; 7 folds into 0 and is sent first.
    SendControllers("Visualizer", {{7, 90}, {1, 127}, {2, 64}, {4, 10}, {5, 20}, {91, 30}, {93, 40}});
    // Controllers 7 and 1 both land on automation 0. Since 1 comes later, the main light shows 127
    // and reads 5; had 7 won, it would read 5 x 90 / 127, about 3.54.
    game.RunFrame();
    EXPECT_NEAR(5.0f, PointIntensity(system.MainLightId), 1e-5f);
    EXPECT_NEAR(64.0f / 127.0f, EdgeIntensity(system.EdgeLightId), 1e-6f);
    // Corner i follows automation i + 2, so controller 4, which is automation 2, drives corner 0:
    // 5 x 10 / 127 is about 0.39.
    const int corner[4] = {10, 20, 30, 40};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(5.0f * corner[i] / 127.0f, PointIntensity(system.CornerLightIds[i]), 1e-5f) << "corner " << i;
    // A tagged light nobody made here keeps its own brightness.
    EXPECT_EQ(3.0f, space->GetEntity("Stray")->GetComponent<CPointLight>()->Intensity);

    // The last message of a controller wins; the others stay.
    SendControllers("Visualizer", {{1, 0}, {93, 127}});
    game.RunFrame();
    EXPECT_EQ(0.0f, PointIntensity(system.MainLightId));
    EXPECT_NEAR(5.0f, PointIntensity(system.CornerLightIds[3]), 1e-5f);
    // Controller 4 was not sent again, so corner 0 still shows the 10 from the first batch.
    EXPECT_NEAR(5.0f * 10.0f / 127.0f, PointIntensity(system.CornerLightIds[0]), 1e-5f);
}

TEST_F(VisualizerLights, WithoutTheVisualizerTheLightsKeepTheirLastIntensities)
{
    Load("VisualizerLights.scene");
    const SVisualizerLights& system = System();
    SendControllers("Visualizer", {{1, 127}});
    game.RunFrame();
    // Fatal, because a main light that was never lit could not show that its brightness is kept.
    ASSERT_NEAR(5.0f, PointIntensity(system.MainLightId), 1e-5f);
    space->RemoveEntity(space->GetEntity("Visualizer")->GetId());
    game.RunFrames(2);
    // Written by hand once the visualizer is gone: if the system were still driving the edge
    // light, the next two frames would replace 0.75.
    Light(system.EdgeLightId)->GetComponent<CEdgeLight>()->Intensity = 0.75f;
    game.RunFrames(2);
    EXPECT_NEAR(5.0f, PointIntensity(system.MainLightId), 1e-5f);
    EXPECT_EQ(0.75f, EdgeIntensity(system.EdgeLightId));
}

// One archetype missing altogether stops the whole set: without the edge light's, neither the
// corner lights nor the main light are made. An archetype that exists but lacks its light
// component costs only its own lights, as the next test shows.
TEST_F(VisualizerLights, AMissingArchetypeMakesNoLight)
{
    // Checked here as well as in Load because the unload below comes before Load.
    ASSERT_TRUE(game.IsStarted());
    // The first scene may have loaded it: the registry keeps resources across scenes.
    Resources::Unload(ResourceType::Archetype, SVisualizerLights::k_EdgeLightName);
    Load("VisualizerLightsNoEdge.scene");
    // Makes sure that loading the scene did not bring the archetype back, since the expectations
    // below would then be testing the ordinary case.
    ASSERT_FALSE(Resources::Get<Archetype>(SVisualizerLights::k_EdgeLightName).IsValid());
    // Two frames beyond the three in Load, to give lights that should not appear time to do so.
    game.RunFrames(2);
    const SVisualizerLights& system = System();
    EXPECT_TRUE(system.CornerLightIds.empty());
    EXPECT_EQ(0u, CountNamed("VisualizerPointLight"));
    EXPECT_EQ(0u, CountNamed("VisualizerPointLightMain"));
    SendControllers("Visualizer", {{1, 127}});
    game.RunFrames(2);
    EXPECT_EQ(3.0f, space->GetEntity("Stray")->GetComponent<CPointLight>()->Intensity);
}

TEST_F(VisualizerLights, AnArchetypeWithoutItsLightIsSkippedAndTheOthersAreMade)
{
    ASSERT_TRUE(game.IsStarted());
    // Dropped so that a point light archetype kept from an earlier scene cannot supply the corners
    // here.
    Resources::Unload(ResourceType::Archetype, SVisualizerLights::k_PointLightName);
    Load("VisualizerLightsLightless.scene");
    game.RunFrames(2);
    const SVisualizerLights& system = System();
    // Skipped lights leave no ids behind, so the list is empty rather than holding four ids that
    // lead nowhere.
    EXPECT_TRUE(system.CornerLightIds.empty());
    EXPECT_EQ(0u, CountNamed("VisualizerPointLight"));
    ASSERT_TRUE(Light(system.MainLightId).IsValid());
    ASSERT_TRUE(Light(system.EdgeLightId).IsValid());
    // The remaining lights must still answer to their own controllers although the corner list is
    // empty: at 127 the main light reads 5 and the edge light 1.
    SendControllers("Visualizer", {{1, 127}, {2, 127}});
    game.RunFrame();
    EXPECT_NEAR(5.0f, PointIntensity(system.MainLightId), 1e-5f);
    EXPECT_NEAR(1.0f, EdgeIntensity(system.EdgeLightId), 1e-5f);
}

TEST_F(VisualizerLights, ASecondVisualizersCornersAreLeftAloneAndItsMainAndEdgeLightsAreDriven)
{
    Load("VisualizerLightsPair.scene");
    game.RunFrames(2);
    const SVisualizerLights& system = System();
    // Corner ids of both visualizers gather in one list, four each, while MainLightId and
    // EdgeLightId have room for one light only. Two main lights therefore exist, but just one of
    // them is recorded.
    ASSERT_EQ(8u, system.CornerLightIds.size());
    EXPECT_EQ(2u, CountNamed("VisualizerPointLightMain"));
    // Both visualizers drive the recorded lights; the second one's corners would read values 6 to 9.
    SendControllers("Visualizer", {{4, 127}, {5, 127}, {91, 127}, {93, 127}, {1, 127}});
    // Both get the same values, so the recorded main light reads 5 whichever visualizer is handled
    // last.
    SendControllers("SecondVisualizer", {{4, 127}, {5, 127}, {91, 127}, {93, 127}, {1, 127}});
    // A marker value that no message here produces: a driven corner would read 5 at 127 or 0 at 0,
    // so 2.5 surviving the frame shows that corners 4 to 7 were not written.
    for (std::size_t i = 4; i < 8; ++i)
        Light(system.CornerLightIds[i])->GetComponent<CPointLight>()->Intensity = 2.5f;
    game.RunFrame();
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(5.0f, PointIntensity(system.CornerLightIds[i]), 1e-5f) << "corner " << i;
    for (std::size_t i = 4; i < 8; ++i)
        EXPECT_EQ(2.5f, PointIntensity(system.CornerLightIds[i])) << "corner " << i;
    // The recorded main light is the second visualizer's, as its height shows: 50 instead of 100.
    EXPECT_NEAR(5.0f, PointIntensity(system.MainLightId), 1e-5f);
    // The second visualizer hangs its lights 50 lower.
    ExpectNear(PositionOf(system.MainLightId), Vector3(0, 50, 0));
}
}
}
