// The god-ray source on tagged entities in the running game: the world
// position of the last one in the frame, kept when none is left, and the
// rays drawn where it stands.

#include <gtest/gtest.h>

#include "FrameSteps.h"
#include "GameHarness.h"

#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/SceneRendering/Core_SLighting.h"
#include "Reflection/Reflection.h"
#include "ZRV_Engine/RenderDirectionalLight.h"

#include <string>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// The source as the renderer's occlusion pass reads it.
Vector3 RendererSource()
{
    return ZRV_Engine::RenderDirectionalLight::GetGodRayPosition();
}

void ExpectAt(const Vector3& expected, const std::string& what)
{
    const Vector3 actual = RendererSource();
    EXPECT_NEAR(expected.x, actual.x, 1e-5f) << what;
    EXPECT_NEAR(expected.y, actual.y, 1e-5f) << what;
    EXPECT_NEAR(expected.z, actual.z, 1e-5f) << what;
}

// Mean luminance of a column band of the frame.
double BandLuminance(const FrameImage& image, unsigned x0, unsigned x1)
{
    double sum = 0.0;
    for (unsigned y = 0; y < image.Height; ++y)
        for (unsigned x = x0; x < x1; ++x)
            sum += image.Luminance(x, y);
    return sum / double((x1 - x0) * image.Height);
}

class GodRays : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("GodRayYard.scene")));
        space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
        game.RunFrame();
    }

    GameHarness game;
    Handle<Space> space;
};
}

TEST_F(GodRays, TheLastTaggedEntityHoldsTheSourceAtItsWorldPosition)
{
    game.RunFrame();
    // The child of (10, 0, 30), 5 above it; later in the list than the first source.
    ExpectAt(Vector3(10, 5, 30), "child");
    StepWith(game, [] { GameHarness::GetComponent<CTransform>("Gameplay", "RayParent")->SetPosition(0, 0, 30); });
    game.RunFrame();
    ExpectAt(Vector3(0, 5, 30), "moved with its parent");

    space->RemoveEntity("RaySource");
    game.RunFrames(2);
    ExpectAt(Vector3(-6, 2, 30), "the first, now the last");
    space->RemoveEntity("RayFirst");
    game.RunFrames(3);
    ExpectAt(Vector3(-6, 2, 30), "kept with none left");
}

TEST_F(GodRays, TheDrawnRaysFollowTheirSource)
{
    game.RunFrames(2);
    // The camera at (0, 3, 0) looks along +z: (10, 5, 30) is left of the view's centre.
    const FrameImage before = game.ReadFrame();
    game.SaveFrame("SourceLeft");
    StepWith(game, [] { GameHarness::GetComponent<CTransform>("Gameplay", "RayParent")->SetPosition(-20, 0, 30); });
    game.RunFrames(2);
    const FrameImage after = game.ReadFrame();
    game.SaveFrame("SourceRight");
    const unsigned w = before.Width, third = w / 3;
    const double leftBefore = BandLuminance(before, 0, third), rightBefore = BandLuminance(before, w - third, w);
    const double leftAfter = BandLuminance(after, 0, third), rightAfter = BandLuminance(after, w - third, w);
    EXPECT_GT(leftBefore, 2.0 * rightBefore + 1.0);
    EXPECT_GT(rightAfter, 2.0 * leftAfter + 1.0);
}
