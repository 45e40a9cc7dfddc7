// The title screen on a small fixture: two title entities, two prompts (and
// an entity with neither tag), frames of 1/64 s so the pulse and the fade
// land on exact binary fractions. Expected values are the triangle wave
// |(t / 2 - 0.5) x 2| and the fade's t / 1 s, worked by hand.

#include <gtest/gtest.h>

#include "GameHarness.h"

#include "Core/Core_Core.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Resources/Core_Texture.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Rendering/Rendering.h"
#include "Util/Button.h"
#include "Util/Key.h"
#include "ZRV_Engine/RenderAPI.h"

#include <map>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
// Runs the title screen in the game harness and checks what it does to the prompt sprites, the
// camera's shader data, the sound posts and the current scene. A probe stores one Seen per frame
// in a map keyed by the harness's frame number, and the tests look values up there once the frames
// have run. Load comes first in each test, because the frame it notes is the base for scheduling
// input and for finding the screen's first update.
constexpr double k_Dt = 1.0 / 64.0;
constexpr uint32_t k_TitleTheme = 0xED528E44u;
// A fade time is never negative, so the w of -5 tells a frame in which the screen left the shader
// data alone from one in which it wrote 0 or more.
const ZRV_Math::Vector4 k_Untouched(0.0f, 0.0f, 0.0f, -5.0f);

// What the probe saw of the prompts and the renderer in one frame.
struct Seen
{
    // Stays at -1 when the prompt's sprite is not found, which keeps a missing prompt apart from
    // one that has pulsed down to a real 0.
    float opacityA = -1, opacityB = -1;
    const Texture* textureA = nullptr;
    const Texture* textureB = nullptr;
    float toyW = 0;
    bool toyTouched = false;
    std::string scene;
};

class TitlescreenTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        Rendering::GetRenderAPI()->CameraAPI.SetShaderToyData(k_Untouched);
        // Set before any Load, so the first frames of a scene are recorded too.
        game.SetProbe([this](unsigned frame) { Record(frame); });
    }

    void Load(const char* fixture)
    {
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath(fixture)));
        loadedAt = game.GetFrame();
    }

    void Record(unsigned frame)
    {
        Seen s;
        const Handle<CSprite> a = GameHarness::GetComponent<CSprite>("Title", "PromptA");
        const Handle<CSprite> b = GameHarness::GetComponent<CSprite>("Title", "PromptB");
        if (a.IsValid())
            s.opacityA = a->Opacity, s.textureA = a->GetTexture().IsValid() ? &*a->GetTexture() : nullptr;
        if (b.IsValid())
            s.opacityB = b->Opacity, s.textureB = b->GetTexture().IsValid() ? &*b->GetTexture() : nullptr;
        const ZRV_Math::Vector4 toy = Rendering::GetRenderAPI()->CameraAPI.GetShaderToyData();
        s.toyW = toy.w;
        // z is not compared, so a write that changed z alone would not count as a touch.
        s.toyTouched = !(toy.x == k_Untouched.x && toy.y == k_Untouched.y && toy.w == k_Untouched.w);
        s.scene = Core::GetCurrentScene() ? Core::GetCurrentScene() : "";
        seen[frame] = s;
    }

    // The first frame in which the screen wrote the prompt (the fixture starts it at 0.5).
    unsigned FirstUpdate() const
    {
        // The map iterates in frame order, so the first match is the earliest. Frames up to
        // loadedAt belong to whatever ran before the load, and the test against 0.5 finds the
        // first write because that write sets the opacity to 1.
        for (const auto& [frame, s] : seen)
            if (frame > loadedAt && s.opacityA >= 0 && s.opacityA != 0.5f)
                return frame;
        ADD_FAILURE() << "the title screen never wrote its prompt";
        // A match always lies above loadedAt, so 0 cannot be a real answer and callers can assert
        // against it.
        return 0;
    }

    static const Texture* Named(const char* name)
    {
        const Handle<Texture> texture = Resources::Get<Texture>(name);
        return texture.IsValid() ? &*texture : nullptr;
    }

    size_t ThemePosts()
    {
        // Counts over all posts logged so far. A scene load does not empty that log, so the number
        // after a reload includes the earlier posts.
        size_t count = 0;
        for (const auto& post : game.GetSound().GetPosts())
            count += post.Call.EventId == k_TitleTheme ? 1 : 0;
        return count;
    }

    static bool GameplayCurrent()
    {
        const char* scene = Core::GetCurrentScene();
        return scene && std::string(scene).find("Gameplay.scene") != std::string::npos;
    }

    GameHarness game{HarnessOptions{640, 360, k_Dt, 1}};
    std::map<unsigned, Seen> seen;
    unsigned loadedAt = 0;
};

TEST_F(TitlescreenTest, ThePromptPulsesOpaqueClearOpaqueOverTwoSecondsOnBothPrompts)
{
    Load("TitlePrompts.scene");
    // The last loop reads up to first + 249, so 260 frames work as long as the first update comes
    // no later than loadedAt + 11.
    game.RunFrames(260);
    const unsigned first = FirstUpdate();
    ASSERT_GT(first, 0u);
    struct Case
    {
        unsigned offset; // updates after the first
        float opacity;
        const char* why;
    };
    // With t = offset / 64, 16 updates give t = 0.25 and |0.125 - 0.5| x 2 = 0.75. At 128, t is
    // exactly 2 and still gives 1; the wrap needs t above 2 and comes at 129. From there t counts
    // from 0 again, so 130 gives 63/64 = 0.984375 and 193 is t = 1, fully clear.
    const Case cases[] = {
        {0, 1.0f, "the first update wraps the timer to 0"},
        {16, 0.75f, "a quarter second in"},
        {32, 0.5f, "half a second"},
        {64, 0.0f, "one second: clear"},
        {96, 0.5f, "on the way back"},
        {128, 1.0f, "exactly on the period: not wrapped"},
        {129, 1.0f, "past it: wrapped to 0"},
        {130, 0.984375f, "1/64 s into the next pulse"},
        {193, 0.0f, "the next pulse's middle"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.why);
        const Seen& s = seen.at(first + c.offset);
        EXPECT_FLOAT_EQ(s.opacityA, c.opacity);
        EXPECT_FLOAT_EQ(s.opacityB, c.opacity);
    }
    // No pad: the keyboard picture, the same on both, and no fade ever.
    const Texture* keyboard = Named("Titlescreen_Prompt_Keyboard");
    ASSERT_NE(keyboard, nullptr);
    for (unsigned frame = first; frame < first + 250; ++frame)
    {
        ASSERT_EQ(seen.at(frame).textureA, keyboard) << frame;
        ASSERT_EQ(seen.at(frame).textureB, keyboard) << frame;
        ASSERT_FALSE(seen.at(frame).toyTouched) << frame;
    }
    EXPECT_TRUE(GameHarness::GetSpace("Title").IsValid());
    EXPECT_FALSE(GameplayCurrent());
}

TEST_F(TitlescreenTest, ThePromptShowsThePictureOfTheDeviceInUseFromTheSameFrame)
{
    Load("TitlePrompts.scene");
    const unsigned plug = loadedAt + 10, unplug = loadedAt + 20;
    // Both events are set by frame number before the run. The expected picture changes in the
    // frames plug and unplug themselves, so a screen that reacted one frame late would fail.
    game.GetInput().ConnectGamepad(plug);
    game.GetInput().DisconnectGamepad(unplug);
    game.RunFrames(30);
    const Texture* keyboard = Named("Titlescreen_Prompt_Keyboard");
    const Texture* controller = Named("Titlescreen_Prompt_Controller");
    ASSERT_TRUE(keyboard && controller && keyboard != controller);
    const unsigned first = FirstUpdate();
    // The prompt has to be written before the pad arrives, or the change from keyboard to
    // controller would go unchecked.
    ASSERT_LT(first, plug);
    for (unsigned frame = first; frame <= loadedAt + 30; ++frame)
    {
        const Texture* expected = frame >= plug && frame < unplug ? controller : keyboard;
        EXPECT_EQ(seen.at(frame).textureA, expected) << frame;
        EXPECT_EQ(seen.at(frame).textureB, expected) << frame;
    }
}

struct StartCase
{
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    bool pad;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.name;
}

class TitlescreenStartTest : public TitlescreenTest, public testing::WithParamInterface<StartCase>
{
};

TEST_P(TitlescreenStartTest, APressFadesForOneSecondThenLoadsTheGameplaySceneOnce)
{
    Load("TitlePrompts.scene");
    const unsigned press = loadedAt + 20;
    if (GetParam().pad)
    {
        // Connected 19 frames ahead of the press, so the tap comes from a pad that is already in
        // use.
        game.GetInput().ConnectGamepad(loadedAt + 1);
        game.GetInput().TapGamepadButton(press, btn_Start);
    }
    else
    {
        game.GetInput().TapKey(press, key_Space);
    }
    // Stops one frame short of the press, so the loop below steps through the fade from its start:
    // i = 0 runs frame press and expects 1/64, i = 62 expects 63/64.
    game.RunFrames(press - loadedAt - 1);
    EXPECT_FALSE(seen.at(press - 1).toyTouched);
    // w = fade time each frame: 1/64, 2/64, ... and the 64th frame reaches 1 s.
    for (unsigned i = 0; i < 63; ++i)
    {
        game.RunFrame();
        const Seen& s = seen.at(press + i);
        ASSERT_TRUE(s.toyTouched) << i;
        ASSERT_FLOAT_EQ(s.toyW, float(i + 1) / 64.0f) << i;
        ASSERT_TRUE(GameHarness::GetSpace("Title").IsValid()) << i;
    }
    EXPECT_FALSE(GameplayCurrent());
    const ZRV_Math::Vector4 during = Rendering::GetRenderAPI()->CameraAPI.GetShaderToyData();
    EXPECT_FLOAT_EQ(during.x, 1.0f);
    EXPECT_FLOAT_EQ(during.y, 1.0f);
    EXPECT_FLOAT_EQ(during.z, 1.0f);
    // The 64th fade frame. The probe still sees w = 1 in it, and the scene has changed by the time
    // RunFrame returns.
    game.RunFrame();
    EXPECT_FLOAT_EQ(seen.at(press + 63).toyW, 1.0f);
    // Loaded at the end of that frame.
    ASSERT_TRUE(GameplayCurrent()) << Core::GetCurrentScene();
    EXPECT_FALSE(GameHarness::GetSpace("Title").IsValid());
    const Handle<Space> gameplay = GameHarness::GetSpace("Gameplay");
    ASSERT_TRUE(gameplay.IsValid());
    // A witness only a reload would take away.
    Archetype witness;
    witness.AddComponent<CTransform>();
    const UniqueId witnessId = Space::CreateEntity(gameplay, "ReloadWitness", witness);
    // 90 frames are more than the 64 of a whole fade, so a fade that kept running or started over
    // would have loaded the scene again and removed the witness.
    game.RunFrames(90);
    ASSERT_TRUE(GameHarness::GetSpace("Gameplay").IsValid());
    EXPECT_TRUE(GameHarness::GetSpace("Gameplay")->GetEntity(witnessId).IsValid()) << "the gameplay scene was loaded again";
}

INSTANTIATE_TEST_SUITE_P(Starts, TitlescreenStartTest,
                         testing::Values(StartCase{"Space", false}, StartCase{"Start", true}),
                         [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(TitlescreenTest, APressMidFadeStartsTheFullSecondAgain)
{
    Load("TitlePrompts.scene");
    // The second press lands in the 41st fade frame. The first press alone would load the scene in
    // frame press + 63, which is again + 23.
    const unsigned press = loadedAt + 20, again = press + 40;
    game.GetInput().TapKey(press, key_Space);
    game.GetInput().TapKey(again, key_Space);
    // Runs up to and including frame again, so both the last value of the old fade and the first
    // of the new one are recorded.
    game.RunFrames(again - loadedAt);
    EXPECT_FLOAT_EQ(seen.at(again - 1).toyW, 40.0f / 64.0f);
    EXPECT_FLOAT_EQ(seen.at(again).toyW, 1.0f / 64.0f);
    game.RunFrames(62);
    // Past the first press's second, still on the title.
    EXPECT_FLOAT_EQ(seen.at(again + 62).toyW, 63.0f / 64.0f);
    EXPECT_TRUE(GameHarness::GetSpace("Title").IsValid());
    EXPECT_FALSE(GameplayCurrent());
    game.RunFrame();
    EXPECT_TRUE(GameplayCurrent());
}

TEST_F(TitlescreenTest, EachEnteringTitleEntityStartsTheThemeAlsoAfterAReload)
{
    Load("TitlePrompts.scene");
    game.RunFrames(5);
    EXPECT_EQ(ThemePosts(), 2u) << "one post per title entity, none for the untagged one";
    std::vector<uint64_t> objects;
    for (const auto& post : game.GetSound().GetPosts())
        if (post.Call.EventId == k_TitleTheme)
            objects.push_back(post.Call.GameObject);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_NE(objects[0], objects[1]);
    // The theme is posted on entering only: another 60 frames must add nothing.
    game.RunFrames(60);
    EXPECT_EQ(ThemePosts(), 2u);
    Load("TitlePrompts.scene");
    game.RunFrames(5);
    EXPECT_EQ(ThemePosts(), 4u);
}

TEST_F(TitlescreenTest, MissingPromptTexturesLeaveTheSpriteBareAndTheScreenRuns)
{
    // Capturing starts before the load, so messages printed while loading are caught as well as
    // those of the running screen.
    testing::internal::CaptureStdout();
    Load("TitlePromptsBare.scene");
    game.RunFrames(70);
    const std::string out = testing::internal::GetCapturedStdout();
    for (const char* name : {"Titlescreen_Prompt_Controller", "Titlescreen_Prompt_Keyboard"})
    {
        const std::string message = std::string("the texture \"") + name + "\" is not loaded";
        const size_t at = out.find(message);
        EXPECT_NE(at, std::string::npos) << out;
        // Searching on from the first hit shows that 70 frames of updates do not repeat the
        // message. If the first search failed, at + 1 wraps to 0 and this check passes, leaving
        // the failure to the line above.
        EXPECT_EQ(out.find(message, at + 1), std::string::npos) << "one message each: " << out;
    }
    const unsigned first = FirstUpdate();
    ASSERT_GT(first, 0u);
    // A missing sprite would give a null texture too; the opacity of 1 on the next line proves
    // that the sprite is there and being updated.
    EXPECT_EQ(seen.at(first).textureA, nullptr);
    EXPECT_FLOAT_EQ(seen.at(first).opacityA, 1.0f);
    EXPECT_FLOAT_EQ(seen.at(first + 64).opacityA, 0.0f);
}
}
