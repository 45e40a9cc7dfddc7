// The level with its game camera: the camera comes down onto the
// player and shows the lit level; a death pulls it back, the player returns at the start checkpoint
// after three seconds and is framed again; a walk into a node's area eases
// into its framing and a walk out back to the default.

#include "FrameSteps.h"
#include "PlayerYard.h"
#include "StickSteering.h"

#include "Game/C_GameCamera.h"
#include "Game/C_GameCameraNode.h"
#include "Game/C_GameManager.h"
#include "Game/C_Health.h"
#include "Util/Input.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
double MeanLuminance(const FrameImage& image)
{
    double sum = 0;
    for (unsigned y = 0; y < image.Height; y += 2)
        for (unsigned x = 0; x < image.Width; x += 2)
            sum += image.Luminance(x, y);
    return sum / double(((image.Height + 1) / 2) * ((image.Width + 1) / 2));
}

void ExpectNearTheCentre(const Vector3& world, const char* what)
{
    const auto screen = GameHarness::WorldToScreen(world);
    EXPECT_NEAR(320.0f, screen.x, 64.0f) << what;
    EXPECT_NEAR(180.0f, screen.y, 72.0f) << what;
}
}

TEST(CameraScenario, DeathAndRespawnOnTheFirstScene)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    const Handle<Entity> cameraEntity = GameHarness::GetEntity("Gameplay", "Camera");
    const Handle<CGameCamera> camera = GameComponent<CGameCamera>(cameraEntity, "CGameCamera");
    const Handle<CGameManager> manager =
        GameComponent<CGameManager>(GameHarness::GetEntity("Gameplay", "GameManager"), "CGameManager");
    ASSERT_TRUE(camera.IsValid());
    ASSERT_TRUE(manager.IsValid());
    const Vector3 start = GameHarness::GetComponent<CTransform>("Gameplay", "Player")->GetWorldPosition();

    // The camera's first update flashes: channel 0 to 0.9, channel 1 to 0.5,
    // that is the scene 0.5 x 0.5 of the way to white, then x 0.9.
    unsigned first = 0;
    while (camera->frameCount == 0 && first < 5)
    {
        game.RunFrame();
        ++first;
    }
    ASSERT_EQ(1, camera->frameCount);
    {
        const FrameImage shown = game.ReadFrame();
        const FrameImage scene = game.ReadSceneBeforeEffect();
        ASSERT_EQ(shown.Width, scene.Width);
        double expected = 0;
        unsigned count = 0;
        for (unsigned y = 0; y < scene.Height; y += 2)
            for (unsigned x = 0; x < scene.Width; x += 2, ++count)
                expected += (scene.Luminance(x, y) + (255.0 - scene.Luminance(x, y)) * 0.25) * 0.9;
        expected /= count;
        EXPECT_NEAR(MeanLuminance(shown), expected, 2.0);
        EXPECT_GT(MeanLuminance(shown), MeanLuminance(scene) + 20.0) << "the first frame flashes";
        EXPECT_FALSE(GameHarness::SaveImage(shown, "FirstFrameFlash").empty());
    }
    game.RunFrames(59 - first);
    // The camera has come down onto the player and frames him.
    Handle<CTransform> player = GameHarness::GetComponent<CTransform>("Gameplay", "Player");
    ASSERT_TRUE(player.IsValid());
    EXPECT_LT((camera->smoothedFocus - player->GetPosition()).Length(), 1.0f);

    // Frame 60: a hit takes the rest of his health before the health system's turn, which ends him.
    manager->PodsRemaining = 3;
    const Handle<CHealth> health = GameHarness::GetComponent<CHealth>("Gameplay", "Player");
    ASSERT_TRUE(health.IsValid());
    game.SetBeforeFrame([&](unsigned frame) {
        if (frame == 60)
            health->ApplyDamage(health->Health);
    });
    StepWith(game, [&] {
        EXPECT_EQ(0.0f, health->Health);
        const Handle<Entity> dead = GameHarness::GetEntity("Gameplay", "Player");
        EXPECT_TRUE(!dead.IsValid() || dead->IsRemoved());
    });
    game.SetBeforeFrame(nullptr);
    StepWith(game, [&] {
        EXPECT_EQ(300.0f, camera->dataFinal.DistFromFocus);
        EXPECT_EQ(10.0f, camera->dataTweenTime);
        EXPECT_EQ(0.1f, camera->shaderChannels[0].target);
    });
    // A second after the death the screen is dimmed towards a tenth.
    game.RunFrames(59);
    {
        const FrameImage shown = game.ReadFrame();
        const double scene = MeanLuminance(game.ReadSceneBeforeEffect());
        EXPECT_LT(MeanLuminance(shown), 0.35 * scene) << "dimmed a second after the death";
        EXPECT_FALSE(GameHarness::SaveImage(shown, "DimmedAfterDeath").empty());
    }
    // No player until the frame times since the death reach 3 s.
    unsigned waited = 60;
    while (!GameHarness::GetEntity("Gameplay", "Player").IsValid() && waited < 400)
    {
        game.RunFrame();
        ++waited;
    }
    // 180 frames of 1/60 s; the count-down's float sum may need one more.
    EXPECT_GE(waited, 180u);
    EXPECT_LE(waited, 181u);
    player = GameHarness::GetComponent<CTransform>("Gameplay", "Player");
    ASSERT_TRUE(player.IsValid());
    ExpectNear(player->GetWorldPosition(), start, 1e-3f);
    EXPECT_EQ(2, manager->PodsRemaining);
    // The announcement is read the frame after: the camera follows the new player, back to its default.
    StepWith(game, [&] {
        EXPECT_EQ(player.Get(), camera->focusTarget.Get());
        ASSERT_EQ(1u, camera->nodeRequests.size());
        EXPECT_EQ(-1, camera->nodeRequests[0].nodeType);
        EXPECT_EQ(-1.0f, camera->nodeRequests[0].time);
    });
    unsigned framed = 0;
    while ((camera->smoothedFocus - player->GetPosition()).Length() >= 1.0f && framed < 120)
    {
        game.RunFrame();
        ++framed;
    }
    EXPECT_LT(framed, 120u);
    game.RunFrames(120);
    ExpectNearTheCentre(player->GetWorldPosition(), "the player after his return");
    EXPECT_FALSE(game.SaveFrame("Respawned").empty());
}

namespace
{
void ExpectFraming(const CGameCameraData& expected, const CGameCameraData& actual, const char* what)
{
    EXPECT_EQ(expected.DistFromFocus, actual.DistFromFocus) << what;
    EXPECT_EQ(expected.AngleWithGround, actual.AngleWithGround) << what;
    ExpectNear(expected.ViewDirection.Normalized(), actual.ViewDirection.Normalized(), 1e-6f);
    EXPECT_EQ(expected.HeightOffset, actual.HeightOffset) << what;
}
}

TEST(CameraScenario, WalkingIntoTheCornerNodeAndOutAgain)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    const Handle<CGameCamera> camera =
        GameComponent<CGameCamera>(GameHarness::GetEntity("Gameplay", "Camera"), "CGameCamera");
    const Handle<CGameCameraNode> node =
        GameComponent<CGameCameraNode>(GameHarness::GetEntity("Gameplay", "CameraNodeCorner"), "CGameCameraNode");
    const Handle<CTransform> nodeAt = GameHarness::GetComponent<CTransform>("Gameplay", "CameraNodeCorner");
    // The yard's own node holds the whole yard; the corner's, later in the list, wins inside it.
    const Handle<CGameCameraNode> yard =
        GameComponent<CGameCameraNode>(GameHarness::GetEntity("Gameplay", "CameraNodeYard"), "CGameCameraNode");
    ASSERT_TRUE(yard.IsValid());
    const Handle<CTransform> player = GameHarness::GetComponent<CTransform>("Gameplay", "Player");
    ASSERT_TRUE(camera.IsValid());
    ASSERT_TRUE(node.IsValid());
    ASSERT_TRUE(player.IsValid());
    const float radius = node->data.AreaofInfluence;
    ASSERT_GT(radius, 0.0f);
    game.GetInput().ConnectGamepad(1, 0);
    game.RunFrames(150);

    // Walks the legs one after the other, steering every frame, until the
    // check of a frame says stop; returns the frame it did.
    auto walk = [&](const std::vector<Vector3>& legs, const std::function<bool()>& stop) -> unsigned {
        std::size_t leg = 0;
        for (unsigned i = 0; i < 600; ++i)
        {
            const Vector3 at = player->GetPosition();
            if (leg + 1 < legs.size() && Vector3(at.x - legs[leg].x, 0.0f, at.z - legs[leg].z).Length() < 0.5f)
                ++leg;
            PushTowards(game, at, legs[leg]);
            bool stopped = false;
            StepWith(game, [&] { stopped = stop(); });
            if (stopped)
                return game.GetFrame();
        }
        return 0;
    };
    // The camera takes the player raised by 5 as its focus when it tests the areas.
    auto inside = [&] {
        return (player->GetPosition() + Vector3(0.0f, 5.0f, 0.0f)).Distance(nodeAt->GetPosition()) < radius;
    };
    auto halt = [&] {
        game.GetInput().SetGamepadAxis(game.GetFrame() + 1, ga_LeftX, 0.0f);
        game.GetInput().SetGamepadAxis(game.GetFrame() + 1, ga_LeftY, 0.0f);
    };

    // Round the pillar: along the near side, then up towards the node.
    const Vector3 corner = nodeAt->GetPosition();
    const Vector3 beside(corner.x, player->GetPosition().y, -5.0f);
    bool queued = false;
    const unsigned entered = walk({beside, corner}, [&] {
        if (!inside())
            return false;
        queued = !camera->dataQueue.empty();
        return true;
    });
    ASSERT_NE(0u, entered) << "never reached the node's area";
    EXPECT_TRUE(queued) << "the switch queues the node's framing in the frame the player enters";
    halt();
    StepWith(game, [&] {
        ExpectFraming(node->data, camera->dataFinal, "the frame after entering");
        EXPECT_EQ(node->data.TweenTime, camera->dataTweenTime);
    });
    game.RunFrames(60);

    // Out again: the yard's framing comes back over its tween time from what is on screen.
    const unsigned left = walk({beside}, [&] { return !inside(); });
    ASSERT_NE(0u, left) << "never left the node's area";
    halt();
    const CGameCameraData& back = yard->data;
    ASSERT_EQ(0.5f, back.TweenTime);
    StepWith(game, [&] {
        ExpectFraming(back, camera->dataFinal, "the frame after leaving");
        EXPECT_EQ(0.5f, camera->dataTweenTime);
        EXPECT_NE(back.DistFromFocus, camera->dataLastFrame.DistFromFocus);
    });
    // 0.5 s of 1/60 is 30 frames, the starting one included.
    game.RunFrames(28);
    EXPECT_NE(back.DistFromFocus, camera->dataLastFrame.DistFromFocus);
    game.RunFrame();
    ExpectFraming(back, camera->dataLastFrame, "half a second after leaving");
}

// The level as the window shows it once the camera has come down, at the
// program's own size: a dark sky, a lit and shaded floor, a coloured light.
TEST(CameraScenario, TheLevelIsLitOnceTheCameraHasComeDown)
{
    HarnessOptions options;
    options.Width = 1920;
    options.Height = 1080;
    GameHarness game(options);
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    game.RunFrames(150);
    ASSERT_FALSE(game.SaveFrame("LitLevel").empty());
    const FrameImage image = game.ReadFrame();
    const int width = int(image.Width), height = int(image.Height);
    ASSERT_EQ(width, 1920);
    ASSERT_EQ(height, 1080);
    auto at = [&](int x, int y) { return image.At(unsigned(x), unsigned(y)); };
    auto luminance = [&](int x, int y) { return image.Luminance(unsigned(x), unsigned(y)); };
    // Above the horizon: dark, and opaque as the window shows it.
    double sky = 0;
    int transparent = 0;
    for (int x = 0; x < width; x += 16)
    {
        sky += luminance(x, 20);
        transparent += at(x, 20)[3] != 255 ? 1 : 0;
    }
    EXPECT_EQ(transparent, 0);
    sky /= width / 16;
    EXPECT_LT(sky, 40.0);
    // The floor in the lower band is lit and shaded: brighter than the sky, not one flat value.
    double lowest = 255, highest = 0, floor = 0;
    int samples = 0;
    for (int x = 0; x < width; x += 8)
        for (int y = height * 3 / 4; y < height - 8; y += 8)
        {
            const double l = luminance(x, y);
            lowest = std::min(lowest, l);
            highest = std::max(highest, l);
            floor += l;
            ++samples;
        }
    floor /= samples;
    EXPECT_GT(floor, sky + 10.0);
    EXPECT_GT(highest - lowest, 10.0);
    // A coloured light shows: some pixel clearly dominated by one channel.
    bool coloured = false, magenta = false;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4)
        {
            const std::uint8_t* p = at(x, y);
            coloured = coloured || (p[0] > 2 * p[2] + 40 && p[0] > 80) || (p[2] > 2 * p[0] + 40 && p[2] > 80);
            // The missing-material colour: full red and blue, no green.
            magenta = magenta || (p[0] > 200 && p[2] > 200 && p[1] < 40);
        }
    EXPECT_TRUE(coloured);
    EXPECT_FALSE(magenta);
}
