// Materializers on the headless renderer: one sphere renderable each, its
// centre, radius and id rewritten every frame, and a floor drawn only inside
// the sphere of its id.

#include "FrameSteps.h"
#include "GameExpect.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Game/C_Materializer.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderModelMaterializer.h"

#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Engine::RenderModelMaterializer;
using ZRV_Math::Vector3;

namespace
{
// The size of this list is also the number of renderables expected after a load.
const std::vector<std::string> k_Spheres = {"Reveal", "ScaleOnly", "ScalePlusRadius", "Turned", "Held"};

// Every live materializer renderable, by the component id it carries.
std::map<UniqueId, RenderModelMaterializer*> Renderables()
{
    std::map<UniqueId, RenderModelMaterializer*> out;
    const Handle<ZRV_Engine::RenderAPI>& api = Rendering::GetRenderAPI();
    if (!api.IsValid())
        return out;
    // Asks for each handle in turn. An empty one is skipped and does not end the search, since
    // removing a renderable can leave a gap before the others. Handles from 256 up would not be
    // seen.
    for (int handle = 0; handle < 256; ++handle)
    {
        ZRV_Engine::Renderable* r = api->ModelAPI.GetRenderable(ZRV_Engine::rt_ModelMaterializer, handle);
        if (r == nullptr)
            continue;
        const auto* id = static_cast<const UniqueId*>(r->GetUserData());
        // Renderables without user data share the default id and overwrite one another here, so
        // the size of the map falls short of the number of renderables and the size checks fail.
        out[id != nullptr ? *id : UniqueId()] = static_cast<RenderModelMaterializer*>(r);
    }
    return out;
}

Handle<CMaterializer> SphereOf(const std::string& name)
{
    return GameComponent<CMaterializer>(GameHarness::GetEntity("Gameplay", name), "CMaterializer");
}

// Goes from the entity's name to its component and from the component's id to the renderable. Null
// means that either of the two is absent.
RenderModelMaterializer* RenderableOf(const std::string& name)
{
    const Handle<CMaterializer> sphere = SphereOf(name);
    if (!sphere.IsValid())
        return nullptr;
    const auto all = Renderables();
    const auto found = all.find(sphere->GetId());
    return found == all.end() ? nullptr : found->second;
}

struct Expected
{
    const char* Name;
    Vector3 Centre;
    float Radius;
    int Id;
};

// A missing renderable ends this helper at that row, because ASSERT returns only from the function
// it stands in; the calling test goes on.
void ExpectSpheres(const std::vector<Expected>& table)
{
    for (const Expected& e : table)
    {
        SCOPED_TRACE(e.Name);
        const RenderModelMaterializer* r = RenderableOf(e.Name);
        ASSERT_NE(nullptr, r);
        ExpectNear(r->GetPosition(), e.Centre, 1e-5f);
        EXPECT_NEAR(e.Radius, r->GetRadius(), 1e-6f);
        EXPECT_EQ(e.Id, r->GetMaterializerID());
    }
}

// From the fixture: a default sphere of scale 3, Radius 10 plus scale 1, an
// offset straight up on a turned entity, and a child's own values.
const std::vector<Expected> k_Loaded{
    {"Reveal", Vector3(0, 0, 0), 6, 3},
    {"ScaleOnly", Vector3(100, 0, 0), 3, 0},
    {"ScalePlusRadius", Vector3(100, 0, 50), 11, 1},
    {"Turned", Vector3(5, 3, 2), 1, 2},
    {"Held", Vector3(1, 1, 2), 0.5f, 4},
};

// Each test starts from the loaded fixture after two frames. A failed ASSERT in SetUp keeps the
// test body from running.
class Materializers : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("Materializers.scene")));
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
        game.RunFrames(2);
    }

    GameHarness game;
    Handle<Space> space;
};
}

TEST_F(Materializers, EachSphereGetsOneRenderableWithItsCentreRadiusAndId)
{
    const auto all = Renderables();
    // The equal count together with the lookup of each id makes the match one to one: no sphere
    // without a renderable and no renderable to spare.
    EXPECT_EQ(k_Spheres.size(), all.size());
    for (const std::string& name : k_Spheres)
        EXPECT_EQ(1u, all.count(SphereOf(name)->GetId())) << name;
    ExpectSpheres(k_Loaded);
}

TEST_F(Materializers, TheRadiusRuleReadsOnlyTheXScale)
{
    // Radius unused while the flag is clear.
    SphereOf("ScaleOnly")->Radius = 50;
    // Only x keeps its value, so the radius must stay 3; a rule that took the largest axis would
    // give 9, and one that added Radius 53.
    GameHarness::GetComponent<CTransform>("Gameplay", "ScaleOnly")->SetScale(3, 7, 9);
    // Radius alone once the x scale is 0.
    GameHarness::GetComponent<CTransform>("Gameplay", "ScalePlusRadius")->SetScale(0, 1, 1);
    game.RunFrame();
    // ScalePlusRadius goes from 1 + 10 = 11 to 0 + 10 = 10.
    ExpectSpheres({{"ScaleOnly", Vector3(100, 0, 0), 3, 0}, {"ScalePlusRadius", Vector3(100, 0, 50), 10, 1}});
}

TEST_F(Materializers, RemovingTheFirstLeavesTheOthersTheirOwnValues)
{
    StepWith(game, [&] { space->RemoveEntity("Reveal"); });
    game.RunFrame();
    const auto all = Renderables();
    EXPECT_EQ(k_Spheres.size() - 1, all.size());
    // Without Reveal the rows move up by one, so rest[2] below is Turned.
    std::vector<Expected> rest(k_Loaded.begin() + 1, k_Loaded.end());
    ExpectSpheres(rest);
    // They still follow their entities.
    GameHarness::GetComponent<CTransform>("Gameplay", "Turned")->SetPosition(-5, 1, 2);
    game.RunFrame();
    // The sphere sits 2 above its entity: y 1 becomes 3, while x and z are taken over as they are.
    rest[2].Centre = Vector3(-5, 3, 2);
    ExpectSpheres(rest);
}

TEST_F(Materializers, SpheresFollowTheirEntitiesWhileThePlayIsPaused)
{
    // The longest pause a float can hold, so that it does not run out during the test.
    StepWith(game, [] { Core::PauseScene(std::numeric_limits<float>::max()); });
    GameHarness::GetComponent<CTransform>("Gameplay", "Turned")->SetPosition(7, 0, 0);
    SphereOf("Turned")->ID = 9;
    game.RunFrame();
    ExpectSpheres({{"Turned", Vector3(7, 2, 0), 1, 9}});
}

TEST_F(Materializers, AReloadedSceneMakesFreshRenderablesAndLeavesNoneBehind)
{
    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("Materializers.scene")));
    game.RunFrames(2);
    // Had the first load's renderables stayed behind, there would be ten.
    EXPECT_EQ(k_Spheres.size(), Renderables().size());
    ExpectSpheres(k_Loaded);
    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("Gallery.scene")));
    game.RunFrames(2);
    EXPECT_TRUE(Renderables().empty());
    // Back again, and the harness shuts down with them alive: the system frees them.
    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("Materializers.scene")));
    game.RunFrames(2);
    EXPECT_EQ(k_Spheres.size(), Renderables().size());
}

TEST_F(Materializers, TheFloorShowsOnlyInsideTheSphereOfItsId)
{
    // Projects a world point to the screen and reads the pixel it falls in; the casts cut off the
    // fraction, so the point has to be in view.
    const auto luminance = [&](const FrameImage& image, const Vector3& at) {
        const ZRV_Math::Vector2 p = GameHarness::WorldToScreen(at);
        return image.Luminance(static_cast<unsigned>(p.x), static_cast<unsigned>(p.y));
    };
    game.RunFrames(3);
    const FrameImage first = game.ReadFrame();
    ASSERT_FALSE(first.Pixels.empty());
    GameHarness::SaveImage(first, "RevealedAtTheCentre");
    // Reveal has radius 6 around the origin. This point is about 2.2 away and so inside, the next
    // one is 12 away and outside.
    const double inside = luminance(first, Vector3(2, 0.1f, 1));
    const double outside = luminance(first, Vector3(12, 0.1f, 0));
    EXPECT_GT(inside, outside + 30.0) << inside << " " << outside;

    // The sphere moved: the revealed disc goes with it.
    GameHarness::GetComponent<CTransform>("Gameplay", "Reveal")->SetPosition(12, 0, 0);
    game.RunFrames(2);
    const FrameImage moved = game.ReadFrame();
    GameHarness::SaveImage(moved, "RevealedAside");
    // The two points have changed roles: x 12 is now the centre, and the former inside point is
    // about 10 away, beyond the radius of 6.
    EXPECT_GT(luminance(moved, Vector3(12, 0.1f, 0)), luminance(moved, Vector3(2, 0.1f, 1)) + 30.0);
    // A point outside in both pictures must look as the hidden floor did before, so the move did
    // not simply brighten everything.
    EXPECT_NEAR(outside, luminance(moved, Vector3(-12, 0.1f, 0)), 5.0);
}
