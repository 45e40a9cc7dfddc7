// The level's picture with the renderer's savings on and off: the same world,
// drawn twice from the same camera, must give the same frame. Two views of the
// fight in the yard among 30 bots: the game camera's once it has come down
// (the god-ray source is off screen there), and one that sees the shadowed
// spot light's pool and the god-ray source together.

#include <gtest/gtest.h>

#include "GameHarness.h"

#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderAPI.h"
#include "ZRV_Engine/RenderDirectionalLight.h"
#include "ZRV_Engine/ProcessManager.h"
#include "ZRV_Engine/RenderModeEnum.h"
#include "ZRV_Engine/RenderSavings.h"
#include "ZRV_Engine/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector2;
using ZRV_Math::Vector3;

namespace
{
// Where the shadowed spot light (6 above the yard's centre, pointing down) lights the floor.
const Vector3 k_SpotPool(0.0f, 0.0f, 0.0f);

struct Difference
{
    unsigned Largest = 0;
    // Pixels with a channel more than 2/255 apart.
    std::size_t Beyond2 = 0;
    std::size_t Pixels = 0;
};

Difference Compare(const FrameImage& a, const FrameImage& b)
{
    Difference d;
    d.Pixels = std::size_t(a.Width) * a.Height;
    for (std::size_t i = 0; i < d.Pixels; ++i)
    {
        unsigned largest = 0;
        for (std::size_t c = 0; c < 4; ++c)
            largest = std::max<unsigned>(largest, unsigned(std::abs(int(a.Pixels[i * 4 + c]) - int(b.Pixels[i * 4 + c]))));
        d.Largest = std::max(d.Largest, largest);
        d.Beyond2 += largest > 2 ? 1 : 0;
    }
    return d;
}

bool OnScreen(const Vector2& p, const HarnessOptions& options)
{
    return p.x >= 0.0f && p.y >= 0.0f && p.x < float(options.Width) && p.y < float(options.Height);
}

class SameImage : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadGameplay());
        const Handle<Space> space = GameHarness::GetSpace("Gameplay");
        ASSERT_TRUE(space.IsValid());
        // As the game benchmark's fight: no wave joins, 30 bots on a grid in front of the player.
        space->RemoveEntity("WaveComposition");
        const Handle<Archetype> bot = Resources::Get<Archetype>("SpiderBot");
        ASSERT_TRUE(bot.IsValid());
        const Handle<CTransform> birth = bot->GetComponent<CTransform>();
        const Vector3 kept = birth->GetPosition();
        for (unsigned i = 0; i < 30; ++i)
        {
            birth->SetPosition(Vector3(-7.5f + 3.0f * float(i % 6), 1.0f, 7.5f - 2.5f * float(i / 6)));
            Space::CreateEntity(space, "SpiderBot", *bot);
        }
        birth->SetPosition(kept);
        // The benchmark's 120 frames for the camera to come down, and some: the
        // world moves as it would, the picture is left out until the view is set.
        SetPassesActive(false);
        game.RunFrames(150);
        SetPassesActive(true);
        ASSERT_EQ(game.GetFrame(), 150u);
    }

    static void SetPassesActive(bool active)
    {
        ZRV_CORE::ProcessManager* processes = ZRV_CORE::RenderSystem::GetProcessManager();
        for (int pass = 0; pass < ZRV_CORE::pn_ProcessCount; ++pass)
            processes->SetActive(ZRV_CORE::ProcessNameEnum(pass), active);
    }

    void TearDown() override
    {
        ZRV_Engine::RenderSavings::SetEnabled(true);
        ZRV_Engine::RenderAPI* api = Rendering::GetRenderAPI().Get();
        api->UtilityAPI.SetSSAOEnable(true);
        api->UtilityAPI.SetRenderMode(ZRV_Engine::rm_Scene);
    }

    // The current world drawn again, without a step between.
    FrameImage Draw(bool savings)
    {
        ZRV_Engine::RenderSavings::SetEnabled(savings);
        ZRV_Engine::RenderAPI* api = Rendering::GetRenderAPI().Get();
        api->Render();
        api->PresentScene();
        return game.ReadFrame();
    }

    void ExpectTheSameFrame(const std::string& view)
    {
        // Without ambient occlusion every other saving leaves the frame as it is.
        ZRV_Engine::RenderAPI* api = Rendering::GetRenderAPI().Get();
        api->UtilityAPI.SetSSAOEnable(false);
        const FrameImage off = Draw(false);
        const FrameImage on = Draw(true);
        api->UtilityAPI.SetSSAOEnable(true);
        ASSERT_EQ(off.Pixels.size(), on.Pixels.size());
        ASSERT_FALSE(off.Pixels.empty());
        GameHarness::SaveImage(off, view + "_WithoutOcclusionSavingsOff");
        GameHarness::SaveImage(on, view + "_WithoutOcclusionSavingsOn");
        const Difference d = Compare(off, on);
        EXPECT_LE(d.Largest, 1u) << view << ": " << d.Beyond2 << " of " << d.Pixels << " pixels more than 2/255 apart";
        ExpectTheSameOcclusion(view);
    }

    // Ambient occlusion may differ a little: within 2/255 on 99.9 % of the
    // pixels and 8/255 everywhere, both in the occlusion map and in the frame.
    void ExpectTheSameOcclusion(const std::string& view)
    {
        ZRV_Engine::RenderAPI* api = Rendering::GetRenderAPI().Get();
        api->UtilityAPI.SetRenderMode(ZRV_Engine::rm_Occlusion);
        const FrameImage mapOff = Draw(false);
        const FrameImage mapOn = Draw(true);
        api->UtilityAPI.SetRenderMode(ZRV_Engine::rm_Scene);
        const FrameImage off = Draw(false);
        const FrameImage on = Draw(true);
        ASSERT_EQ(mapOff.Pixels.size(), mapOn.Pixels.size());
        ASSERT_EQ(off.Pixels.size(), on.Pixels.size());
        GameHarness::SaveImage(mapOff, view + "_OcclusionSavingsOff");
        GameHarness::SaveImage(mapOn, view + "_OcclusionSavingsOn");
        GameHarness::SaveImage(off, view + "_SavingsOff");
        GameHarness::SaveImage(on, view + "_SavingsOn");
        // The map holds occlusion worth comparing: dark corners under the bots and walls.
        EXPECT_GT(DarkPixels(mapOff, 160), mapOff.Pixels.size() / 4 / 100) << view;
        const std::pair<const char*, Difference> differences[] = {{"occlusion map", Compare(mapOff, mapOn)},
                                                                   {"frame", Compare(off, on)}};
        for (const auto& [name, d] : differences)
        {
            EXPECT_LE(d.Largest, 8u) << view << ", " << name;
            EXPECT_LE(d.Beyond2 * 1000, d.Pixels) << view << ", " << name << ": " << d.Beyond2 << " of " << d.Pixels
                                                  << " pixels more than 2/255 apart";
        }
    }

    static std::size_t DarkPixels(const FrameImage& image, unsigned below)
    {
        std::size_t dark = 0;
        for (std::size_t i = 0; i + 3 < image.Pixels.size(); i += 4)
            dark += image.Pixels[i] < below ? 1 : 0;
        return dark;
    }

    HarnessOptions options;
    GameHarness game{options};
};
}

TEST_F(SameImage, TheGameCamerasViewOfTheFightLooksTheSameWithAndWithout)
{
    // The view of the game benchmark's fight: the god-ray source is not in it.
    EXPECT_FALSE(OnScreen(GameHarness::WorldToScreen(ZRV_Engine::RenderDirectionalLight::GetGodRayPosition()), options));
    ExpectTheSameFrame("Fight");
}

TEST_F(SameImage, TheSpotLightsPoolAndTheGodRaySourceLookTheSameWithAndWithout)
{
    ZRV_Engine::RenderAPI* api = Rendering::GetRenderAPI().Get();
    // Outside the far wall, east of the middle: the source shows through the
    // opening at the east end of the near wall.
    const Vector3 eye(7.0f, 5.0f, 12.0f);
    const float pitch = -0.162f, yaw = 0.272f;
    const Vector3 look(-std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch));
    api->CameraAPI.SetPosition(eye);
    api->CameraAPI.SetLookAt(look);
    api->CameraAPI.SetUp(Vector3(0.0f, 1.0f, 0.0f));
    Draw(true);
    EXPECT_TRUE(OnScreen(GameHarness::WorldToScreen(ZRV_Engine::RenderDirectionalLight::GetGodRayPosition()), options));
    EXPECT_TRUE(OnScreen(GameHarness::WorldToScreen(k_SpotPool), options));
    ExpectTheSameFrame("SpotAndRays");
}
