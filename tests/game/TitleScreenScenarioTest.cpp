// The shipped title screen as a player meets it: the theme starts, the
// prompt pulses 1 -> 0 -> 1 over two seconds, the credits roll, and Space
// fades to black into the gameplay scene, loaded once. The prompt is read
// back at full and at no opacity, the logo before and through the fade.

#include <gtest/gtest.h>

#include "GameHarness.h"

#include "Core/Core_Core.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Core/Sprites/Core_CText.h"
#include "Game/C_CreditsData.h"
#include "Util/Key.h"

#include <map>
#include <string>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
constexpr uint32_t k_TitleTheme = 0xED528E44u;

bool SceneIs(const char* name)
{
    const char* scene = Core::GetCurrentScene();
    return scene && std::string(scene).find(name) != std::string::npos;
}

// Mean luminance of a window-pixel box.
double Brightness(const FrameImage& image, unsigned x0, unsigned y0, unsigned x1, unsigned y1)
{
    double sum = 0;
    for (unsigned y = y0; y < y1; ++y)
        for (unsigned x = x0; x < x1; ++x)
            sum += image.Luminance(x, y);
    return sum / double((x1 - x0) * (y1 - y0));
}

TEST(TitleScreenScenario, PulsingPromptRollingCreditsAndSpaceIntoTheGame)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadScene("resources\\scenes\\TitleScreen.scene"));
    ASSERT_TRUE(SceneIs("TitleScreen.scene"));
    for (const char* name : {"TitleCamera", "TitleMusic", "TitleLogo", "TitlePrompt", "Credits"})
        EXPECT_TRUE(GameHarness::GetEntity("TitleScreen", name).IsValid()) << name;

    const Handle<Space> title = GameHarness::GetSpace("TitleScreen");
    ASSERT_TRUE(title.IsValid());
    const Handle<CCreditsData> credits =
        GameComponent<CCreditsData>(GameHarness::GetEntity("TitleScreen", "Credits"), "CCreditsData");
    ASSERT_TRUE(credits.IsValid());
    struct Seen
    {
        float opacity = -1;
        float line1 = 99, line2 = 99;
        int index = -1;
    };
    std::map<unsigned, Seen> seen;
    game.SetProbe([&](unsigned frame) {
        Seen s;
        const Handle<CSprite> prompt = GameHarness::GetComponent<CSprite>("TitleScreen", "TitlePrompt");
        if (prompt.IsValid())
            s.opacity = prompt->Opacity;
        if (credits.IsValid() && credits->LineIds.size() == 9)
        {
            const auto x = [&](size_t i) {
                const Handle<Entity> line = title->GetEntity(credits->LineIds[i]);
                return line.IsValid() ? line->GetComponent<CTransform>()->GetPosition().x : 99.0f;
            };
            s.line1 = x(0), s.line2 = x(1), s.index = credits->LineIndex;
        }
        seen[frame] = s;
    });
    // The prompt sits at (0, -0.3) of the screen, 0.36 x 0.16 of it: rows 259-317, columns 205-435.
    const unsigned x0 = 250, x1 = 390, y0 = 275, y1 = 300;
    double opaque = -1, clear = -1;
    unsigned first = 0;
    // The scene shows the prompt clear until the screen's first update makes it opaque.
    game.RunFrames(160, [&](unsigned frame) {
        if (first == 0 && seen.count(frame) && seen[frame].opacity == 1.0f)
        {
            first = frame;
            const FrameImage image = game.ReadFrame();
            opaque = Brightness(image, x0, y0, x1, y1);
            EXPECT_FALSE(GameHarness::SaveImage(image, "TitlePromptOpaque").empty());
        }
        if (first != 0 && frame == first + 60)
        {
            const FrameImage image = game.ReadFrame();
            clear = Brightness(image, x0, y0, x1, y1);
            EXPECT_FALSE(GameHarness::SaveImage(image, "TitlePromptClear").empty());
        }
    });
    ASSERT_NE(first, 0u) << "the prompt was never shown";
    ASSERT_GT(first, 1u);
    EXPECT_FLOAT_EQ(seen.at(first - 1).opacity, 0.0f);
    // Frames of 1/60 s: a triangle of 120 frames.
    EXPECT_NEAR(seen.at(first + 30).opacity, 0.5f, 1e-4f);
    EXPECT_NEAR(seen.at(first + 60).opacity, 0.0f, 1e-4f);
    EXPECT_NEAR(seen.at(first + 90).opacity, 0.5f, 1e-4f);
    EXPECT_NEAR(seen.at(first + 120).opacity, 1.0f, 1e-4f);
    // The white words show at full opacity and are gone at none.
    EXPECT_GT(opaque, clear + 20.0) << opaque << " against " << clear;

    // The theme started once, on the title entity.
    size_t themes = 0;
    for (const auto& post : game.GetSound().GetPosts())
        themes += post.Call.EventId == k_TitleTheme ? 1 : 0;
    EXPECT_EQ(themes, 1u);
    for (const auto& message : game.GetSound().GetMessages())
        EXPECT_EQ(message.Text.find("no loaded sound bank has the event"), std::string::npos) << message.Text;

    // Credits: the first line rests a second in the middle and leaves in the next; the second then slides in.
    ASSERT_EQ(credits->LineIds.size(), 9u);
    EXPECT_FLOAT_EQ(seen.at(first + 30).line1, 0.0f);
    EXPECT_EQ(seen.at(first + 30).index, 0);
    EXPECT_LT(seen.at(first + 90).line1, 0.0f);
    EXPECT_GT(seen.at(first + 90).line1, -1.0f);
    EXPECT_FLOAT_EQ(seen.at(first + 90).line2, -1.0f);
    EXPECT_EQ(seen.at(game.GetFrame()).index, 1);
    EXPECT_GT(seen.at(game.GetFrame()).line2, -1.0f) << "the second line slides in";
    EXPECT_NE(title->GetEntity(credits->LineIds[1])->GetComponent<CText>()->Text.find(" | Composer, Gameplay"),
              std::string::npos);

    // Space: sixty frames of fade to black, then the game. The logo stands
    // still: x 160-480, rows 60-140 of its 0.6 x 0.27 of the screen about (0, 0.22).
    const auto logo = [](const FrameImage& image) { return Brightness(image, 160, 60, 480, 140); };
    const double before = logo(game.ReadFrame());
    ASSERT_GT(before, 20.0) << "the logo shows before Space";
    const unsigned press = game.GetFrame() + 1;
    game.GetInput().TapKey(press, key_Space);
    // The fade's factor in frame press + k is 1 - (k + 1) / 60.
    std::map<unsigned, double> fading;
    game.RunFrames(60, [&](unsigned frame) {
        if (frame == press + 29 || frame == press + 59)
        {
            const FrameImage image = game.ReadFrame();
            fading[frame - press] = logo(image);
            EXPECT_FALSE(GameHarness::SaveImage(image, "TitleFade" + std::to_string(frame - press)).empty());
        }
    });
    ASSERT_EQ(fading.size(), 2u);
    EXPECT_NEAR(fading[29] / before, 0.5, 0.025) << fading[29] << " against " << before;
    EXPECT_LE(fading[59], 0.05 * before) << "black at the fade's end";
    EXPECT_TRUE(SceneIs("TitleScreen.scene")) << "still fading after frame " << game.GetFrame();
    game.RunFrame();
    ASSERT_TRUE(SceneIs("Gameplay.scene")) << Core::GetCurrentScene();
    EXPECT_EQ(game.GetFrame(), press + 60);
    EXPECT_FALSE(GameHarness::GetSpace("TitleScreen").IsValid());
    const Handle<Space> gameplay = GameHarness::GetSpace("Gameplay");
    ASSERT_TRUE(gameplay.IsValid());
    Archetype witness;
    witness.AddComponent<CTransform>();
    const UniqueId witnessId = Space::CreateEntity(gameplay, "ReloadWitness", witness);
    game.RunFrames(60);
    EXPECT_TRUE(SceneIs("Gameplay.scene"));
    ASSERT_TRUE(GameHarness::GetSpace("Gameplay").IsValid());
    EXPECT_TRUE(GameHarness::GetSpace("Gameplay")->GetEntity(witnessId).IsValid()) << "loaded more than once";
}
}
