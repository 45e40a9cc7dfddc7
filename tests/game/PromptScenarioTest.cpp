// The prompt volumes of the shipped level: the player walks into the throw
// prompt, its picture fades in on screen, he walks out and it fades away.

#include "GameExpect.h"
#include "GameHarness.h"
#include "WalkKeys.h"

#include "Core/Core_CTransform.h"
#include "Core/PhysicsIntegration/Core_CBoxCollider.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Game/C_PromptVolume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
// The frames the game camera takes to come down onto the player.
constexpr unsigned k_Settled = 150;

struct Volume
{
    Handle<Entity> entity;
    Handle<CPromptVolume> prompt;
    Handle<CSprite> sprite;
    Vector3 centre;
    Vector3 half;
};

Volume Find(const char* name)
{
    Volume v;
    v.entity = GameHarness::GetEntity("Gameplay", name);
    if (!v.entity.IsValid())
        return v;
    v.prompt = GameComponent<CPromptVolume>(v.entity, "CPromptVolume");
    v.sprite = v.entity->GetComponent<CSprite>();
    const Handle<CTransform> transform = v.entity->GetComponent<CTransform>();
    const Handle<CBoxCollider> box = v.entity->GetComponent<CBoxCollider>();
    if (transform.IsValid() && box.IsValid())
    {
        const Vector3 scale = transform->GetWorldScale();
        v.centre = transform->GetWorldPosition() + box->GetOffset();
        v.half = box->GetExtents() * scale;
    }
    return v;
}

bool Inside(const Volume& v, const Vector3& at)
{
    return std::fabs(at.x - v.centre.x) < v.half.x && std::fabs(at.y - v.centre.y) < v.half.y &&
           std::fabs(at.z - v.centre.z) < v.half.z;
}
}

TEST(PromptScenario, TheThrowPromptFadesInWhileThePlayerStandsInItAndOutWhenHeLeaves)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    const Handle<Entity> player = GameHarness::GetEntity("Gameplay", "Player");
    ASSERT_TRUE(player.IsValid());
    const Handle<CTransform> transform = player->GetComponent<CTransform>();
    const Handle<CTransform> camera = GameHarness::GetComponent<CTransform>("Gameplay", "Camera");
    ASSERT_TRUE(transform.IsValid() && camera.IsValid());
    const Volume throwing = Find("Prompt_Throw");
    const Volume recall = Find("Prompt_Recall");
    const Volume dive = Find("Prompt_Dive");
    for (const Volume* v : {&throwing, &recall, &dive})
        ASSERT_TRUE(v->prompt.IsValid() && v->sprite.IsValid());
    ASSERT_FALSE(Inside(throwing, transform->GetWorldPosition()));
    auto& script = game.GetInput();

    // The pictures start hidden and stay so while the player stands still.
    game.RunFrames(k_Settled);
    for (const Volume* v : {&throwing, &recall, &dive})
    {
        EXPECT_EQ(CPromptVolume::fs_Hidden, v->prompt->State);
        EXPECT_EQ(0.0f, v->sprite->Opacity);
    }

    // Towards the throw prompt's middle until the player is well inside, then stand.
    const std::vector<Key> in =
        KeysToward(Flat(camera->GetWorldForward()), Flat(throwing.centre - transform->GetWorldPosition()));
    ASSERT_FALSE(in.empty());
    for (const Key key : in)
        script.PressKey(game.GetFrame() + 1, key);
    unsigned walked = 0;
    while (Flat(throwing.centre - transform->GetWorldPosition()).Length() > 0.6f && walked < 120)
    {
        game.RunFrame();
        ++walked;
    }
    for (const Key key : in)
        script.ReleaseKey(game.GetFrame() + 1, key);
    ASSERT_LT(walked, 120u);
    game.RunFrames(3);
    ASSERT_TRUE(Inside(throwing, transform->GetWorldPosition()));
    EXPECT_TRUE(throwing.prompt->Occupied);
    EXPECT_NE(CPromptVolume::fs_Hidden, throwing.prompt->State);

    // Standing inside: ten steps of 0.1 show it whole, the others stay hidden.
    game.RunFrames(15);
    EXPECT_EQ(CPromptVolume::fs_Shown, throwing.prompt->State);
    EXPECT_NEAR(1.0f, throwing.sprite->Opacity, 1e-5f);
    EXPECT_EQ(0.0f, recall.sprite->Opacity);
    EXPECT_EQ(0.0f, dive.sprite->Opacity);
    EXPECT_FALSE(game.SaveFrame("ThrowPromptShown").empty());
    const FrameImage shown = game.ReadFrame();

    // Back the way he came: once he is out, the floor's record clears occupied and it fades.
    const std::vector<Key> out = KeysToward(Flat(camera->GetWorldForward()),
                                            Flat(transform->GetWorldPosition() - throwing.centre));
    for (const Key key : out)
        script.PressKey(game.GetFrame() + 1, key);
    walked = 0;
    while (Inside(throwing, transform->GetWorldPosition()) && walked < 120)
    {
        game.RunFrame();
        ++walked;
    }
    for (const Key key : out)
        script.ReleaseKey(game.GetFrame() + 1, key);
    ASSERT_LT(walked, 120u);
    // The capsule's contact ends a little after its middle leaves the box.
    unsigned waited = 0;
    while (throwing.prompt->State != CPromptVolume::fs_FadingOut && waited < 30)
    {
        game.RunFrame();
        ++waited;
    }
    ASSERT_EQ(CPromptVolume::fs_FadingOut, throwing.prompt->State);
    EXPECT_FALSE(throwing.prompt->Occupied);
    // Leaving the shown state takes no step; then 0.1 a frame for ten frames.
    EXPECT_NEAR(1.0f, throwing.sprite->Opacity, 1e-5f);
    game.RunFrame();
    EXPECT_NEAR(0.9f, throwing.sprite->Opacity, 1e-5f);
    game.RunFrames(9);
    if (throwing.prompt->State != CPromptVolume::fs_Hidden)
        game.RunFrame();
    EXPECT_EQ(CPromptVolume::fs_Hidden, throwing.prompt->State);
    EXPECT_LE(throwing.sprite->Opacity, 1e-5f);
    EXPECT_GT(throwing.sprite->Opacity, -0.1f);
    EXPECT_FALSE(game.SaveFrame("ThrowPromptGone").empty());
    const FrameImage gone = game.ReadFrame();

    // The picture sits low in the middle of the screen: its pane darkens that
    // place and its words brighten some of it, and both go with the fade.
    ASSERT_EQ(shown.Width, gone.Width);
    const int middle = int(shown.Width) / 2;
    const int row = int(shown.Height * (0.5f + 0.32f));
    int changed = 0;
    for (int x = middle - 100; x <= middle + 100; x += 4)
        for (int y = row - 30; y <= row + 30; y += 4)
            if (std::fabs(shown.Luminance(x, y) - gone.Luminance(x, y)) > 20.0f)
                ++changed;
    EXPECT_GT(changed, 200);
}
