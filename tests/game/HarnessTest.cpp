// The harness itself: the host's start-up on the first scene, what it
// records, the frames it saves, the script it plays and the fixtures it reaches.

#include "GameHarness.h"

#include "Audio/Audio.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_RenderUpdateAttr.h"
#include "Core/Core_System.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Rendering/Rendering.h"
#include "Util/Frametime.h"
#include "Util/Input.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace Vireo;
using Vireo::Test::FrameImage;
using Vireo::Test::GameHarness;

namespace
{
// Checks the harness by driving the game through it and comparing what comes back with known frame
// numbers and values. A test builds its own GameHarness, stops if that did not start, and queues
// input or sets a probe before RunFrames, because the frames run inside that call. Frames count
// from 1, and 0 marks what happened during start-up. The probe sees a frame from within, the
// callback passed to RunFrames sees it once it is over, and the recorders are read afterwards.
// Probes write into locals by reference, so those locals must outlive the frames that are run.
constexpr std::uint32_t k_GameSoundObject = 0xBACDBACD;

// The picture is judged by brightness, contrast and alpha instead of being compared with a stored
// image, so small rendering differences do not fail the test.
TEST(Harness, FirstSceneFramesSaveALitOpaqueImage)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    // The game camera comes down onto the player first; by 150 frames it frames the lit yard.
    game.RunFrames(150);
    // The counter holds the number of the last frame run, so 150 frames on a fresh harness give
    // exactly 150.
    EXPECT_EQ(game.GetFrame(), 150u);
    const std::string path = game.SaveFrame("FirstScene");
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::exists(path)) << path;
    // The path is relative, so the existence check above resolves it against the working directory
    // of the test process.
    EXPECT_EQ(path, "test-output/game/Harness/FirstScene.png");

    const FrameImage image = game.ReadFrame();
    // The size is asserted because the sampling below depends on it: row 8 must be sky, and the
    // lowest quarter must be floor.
    ASSERT_EQ(image.Width, 640u);
    ASSERT_EQ(image.Height, 360u);
    // Above the horizon: dark, and opaque as the window shows it.
    double sky = 0;
    int transparent = 0, skySamples = 0;
    // One row is enough for the sky: x runs from 0 to 632 in steps of 8, which gives 80 samples.
    for (unsigned x = 0; x < image.Width; x += 8, ++skySamples)
    {
        sky += image.Luminance(x, 8);
        transparent += image.At(x, 8)[3] != 255 ? 1 : 0;
    }
    sky /= skySamples;
    EXPECT_EQ(transparent, 0);
    EXPECT_LT(sky, 40.0);
    // The floor in the lower band is lit and shaded: brighter than the sky, not one flat value.
    double lowest = 255, highest = 0, floor = 0;
    // The extremes above start at the wrong ends, 255 and 0, so the first sample replaces both.
    int samples = 0;
    // At a height of 360 this covers rows 270 to 354 in steps of 4, so 22 rows of 160 samples. The
    // last rows at the bottom edge are left out.
    for (unsigned y = image.Height * 3 / 4; y < image.Height - 4; y += 4)
        for (unsigned x = 0; x < image.Width; x += 4, ++samples)
        {
            const double l = image.Luminance(x, y);
            lowest = std::min(lowest, l);
            highest = std::max(highest, l);
            floor += l;
        }
    floor /= samples;
    EXPECT_GT(floor, sky + 10.0);
    // The mean alone would accept a uniformly bright floor; the spread between the darkest and the
    // brightest sample shows that it is shaded.
    EXPECT_GT(highest - lowest, 10.0);
    // The missing-material colour nowhere: full red and blue, no green.
    bool magenta = false;
    // Looks at one pixel in four, 320 by 180 samples, so a single stray pixel can be missed but a
    // surface cannot.
    for (unsigned y = 0; y < image.Height; y += 2)
        for (unsigned x = 0; x < image.Width; x += 2)
        {
            const std::uint8_t* p = image.At(x, y);
            magenta = magenta || (p[0] > 200 && p[2] > 200 && p[1] < 40);
        }
    EXPECT_FALSE(magenta);
}

// No frame is run here, so what the recorders hold can only come from start-up and must carry
// frame 0.
TEST(Harness, StartUpRegistersTheGameSoundObjectAndHidesTheCursor)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    // The game's own sound object, registered by the module at start-up, before any frame.
    const auto registrations = game.GetSound().GetCommands(AudioCommand::ack_Register);
    // Other objects may be registered as well, so the game's own is searched for instead of being
    // expected at a fixed place.
    const auto registered = std::find_if(registrations.begin(), registrations.end(),
                                         [](const auto& command) { return command.Call.GameObject == k_GameSoundObject; });
    ASSERT_NE(registered, registrations.end());
    EXPECT_EQ(registered->Frame, 0u);
    const auto& cursor = game.GetInput().GetCursorVisibilities();
    // Exactly one change of visibility is expected; a second call, even one that hides the cursor
    // again, would fail.
    ASSERT_EQ(cursor.size(), 1u);
    EXPECT_EQ(cursor[0].Frame, 0u);
    EXPECT_FALSE(cursor[0].Visible);

}

TEST(Harness, SoundCommandsAreRecordedWithTheirFrameInCallOrder)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    // Drops what start-up recorded, so the checks below see only what happens from here on.
    game.GetSound().Clear();
    game.SetProbe([](unsigned frame) {
        if (frame == 2)
        {
            Audio::RegisterGameObject(0x51);
            Audio::PostEvent(0x5EED, 0x51, 4);
        }
    });
    game.RunFrames(2);
    // Between frames a call carries the last frame run.
    Audio::PostEvent(0x5EEE, 0x51);
    // One more frame lets the post made between frames be handed over; its message is looked for
    // at the end of the test.
    game.RunFrames(1);

    std::vector<std::string> calls;
    for (const auto& command : game.GetSound().GetCommands())
        if (command.Call.GameObject == 0x51)
            calls.push_back(std::to_string(command.Call.Type) + " " + std::to_string(command.Call.EventId) + " " +
                            std::to_string(command.Call.Flags) + " @" + std::to_string(command.Frame));
    const std::string registration = std::to_string(AudioCommand::ack_Register);
    const std::string post = std::to_string(AudioCommand::ack_Post);
    // The event ids appear in decimal: 0x5EED is 24301 and 0x5EEE is 24302. The last entry has
    // flags 0, as the call passed none, and frame 2, as frame 3 had not begun.
    EXPECT_EQ(calls, (std::vector<std::string>{registration + " 0 0 @2", post + " 24301 4 @2", post + " 24302 0 @2"}));
    // The first scene posts its own sounds (its music) beside the probe's.
    std::vector<Vireo::Test::PostRecorder::Command> posts;
    for (const auto& command : game.GetSound().GetPosts())
        if (command.Call.GameObject == 0x51)
            posts.push_back(command);
    ASSERT_EQ(posts.size(), 2u);
    EXPECT_NE(posts[0].Call.Value, 0u);
    // An unknown event is reported by the sound thread in the frame that hands it over.
    std::vector<unsigned> reportFrames;
    for (const auto& message : game.GetSound().GetMessages())
        if (message.Text.find("0x00005EED") != std::string::npos)
            reportFrames.push_back(message.Frame);
    // The list has one entry, so the message must come in frame 2 and must not be repeated in
    // frame 3.
    EXPECT_EQ(reportFrames, (std::vector<unsigned>{2}));
    EXPECT_TRUE(game.GetSound().HasMessage("0x00005EEE"));
}

// Which of the probe's frames saw the key in each state.
struct KeyTrace
{
    // The states overlap: the frame in which a key goes down is listed under both Triggered and
    // Down.
    std::vector<unsigned> Triggered, Down, Released;
};

// Runs the given number of frames and notes the key's state as game code would read it. The script
// must be queued before the call. The frame numbers are those of the harness, not counted from the
// call, so they match the script's numbers directly.
KeyTrace TraceKey(GameHarness& game, Key key, unsigned frames)
{
    KeyTrace trace;
    game.SetProbe([&trace, key](unsigned frame) {
        if (Input::KeyTriggered(key))
            trace.Triggered.push_back(frame);
        if (Input::KeyDown(key))
            trace.Down.push_back(frame);
        if (Input::KeyReleased(key))
            trace.Released.push_back(frame);
    });
    game.RunFrames(frames);
    // The probe refers to the local trace, so it has to go before this function returns; a later
    // frame would otherwise write to an object that is gone.
    game.SetProbe(nullptr);
    return trace;
}

// A tap is a press and a release one frame apart: down in frame 3 alone, released in frame 4.
TEST(Harness, ScriptedKeyTriggersInItsFrameOnly)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    game.GetInput().TapKey(3, key_K);
    const KeyTrace tapped = TraceKey(game, key_K, 10);
    EXPECT_EQ(tapped.Triggered, (std::vector<unsigned>{3}));
    EXPECT_EQ(tapped.Down, (std::vector<unsigned>{3}));
    EXPECT_EQ(tapped.Released, (std::vector<unsigned>{4}));
}

// The release frame no longer counts as down, so a press at 5 and a release at 8 give three down
// frames: 5, 6 and 7.
TEST(Harness, HeldKeyTriggersOnceAndStaysDownUntilReleased)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    game.GetInput().PressKey(5, key_J);
    game.GetInput().ReleaseKey(8, key_J);
    const KeyTrace held = TraceKey(game, key_J, 10);
    EXPECT_EQ(held.Triggered, (std::vector<unsigned>{5}));
    EXPECT_EQ(held.Down, (std::vector<unsigned>{5, 6, 7}));
    EXPECT_EQ(held.Released, (std::vector<unsigned>{8}));
}

TEST(Harness, GamepadAndMouseScriptReachInputInTheirFrames)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    Vireo::Test::ScriptInputBackend& script = game.GetInput();
    // The second argument is the pad's index. The later calls and the queries in the probe use the
    // same 1, so input that landed on another pad would not be seen.
    script.ConnectGamepad(2, 1);
    script.TapGamepadButton(3, btn_A, 1);
    script.SetGamepadAxis(3, ga_LeftX, -0.5f, 1);
    script.SetGamepadAxis(4, ga_RightTrigger, 0.25f, 1);
    // Script positions are absolute while the game reads differences: from the origin to (100, 50)
    // is a move of 100,50, and on to (110, 40) a move of 10,-10.
    script.MoveMouse(2, 100, 50);
    script.MoveMouse(3, 110, 40);
    script.ClickMouseButton(4, mb_Left);
    std::vector<std::string> seen;
    game.SetProbe([&seen](unsigned frame) {
        const std::string at = " " + std::to_string(frame);
        if (Input::GamepadConnected(1))
            seen.push_back("pad" + at);
        if (Input::GamepadButtonTriggered(btn_A, 1))
            seen.push_back("A" + at);
        if (Input::GamepadLeftXAxis(1) != 0.0f)
            seen.push_back("leftX " + std::to_string(Input::GamepadLeftXAxis(1)) + at);
        if (Input::GamepadRightTrigger(1) != 0.0f)
            seen.push_back("right " + std::to_string(Input::GamepadRightTrigger(1)) + at);
        if (Input::MouseXPosDelta() != 0 || Input::MouseYPosDelta() != 0)
            seen.push_back("move " + std::to_string(Input::MouseXPosDelta()) + "," +
                           std::to_string(Input::MouseYPosDelta()) + at);
        if (Input::MouseLeftClickTriggered())
            seen.push_back("click" + at);
    });
    game.RunFrames(4);
    // Within a frame the entries follow the order of the checks in the probe. The stick keeps its
    // value, so leftX shows up in frames 3 and 4, whereas the tapped button and the mouse move
    // show up only once.
    EXPECT_EQ(seen, (std::vector<std::string>{"pad 2", "move 100,50 2", "pad 3", "A 3", "leftX -0.500000 3",
                                              "move 10,-10 3", "pad 4", "leftX -0.500000 4", "right 0.250000 4",
                                              "click 4"}));
}

TEST(Harness, FixtureSceneIsReachedBesideTheShippedContent)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("Harness.scene")));
    game.RunFrames(1);
    // Entities by space and name, and by name in any space.
    const Handle<CTransform> marker = GameHarness::GetComponent<CTransform>("Gameplay", "Marker");
    ASSERT_TRUE(marker.IsValid());
    EXPECT_EQ(marker->GetPosition().x, 3.0f);
    // Label exists, but in the Overlay space, so a lookup that ignored the space would wrongly
    // find it here.
    EXPECT_FALSE(GameHarness::GetEntity("Gameplay", "Label").IsValid());
    const Handle<Entity> label = GameHarness::FindEntity("Label");
    ASSERT_TRUE(label.IsValid());
    EXPECT_EQ(label, GameHarness::GetEntity("Overlay", "Label"));
    EXPECT_FALSE(GameHarness::FindEntity("Nobody").IsValid());
    // The fixture's archetype comes from the fixture folder; the game's own stay the shipped ones.
    const Handle<Archetype> fixture = Resources::Get<Archetype>("HarnessMarker");
    ASSERT_TRUE(fixture.IsValid());
    EXPECT_EQ(fixture->GetResourceFile(), "resources\\fixtures\\game\\HarnessMarker.archetype");
    const Handle<Archetype> shipped = Resources::Get<Archetype>("PauseMenu_Text");
    ASSERT_TRUE(shipped.IsValid());
    EXPECT_EQ(shipped->GetResourceFile(), "resources\\archetypes\\PauseMenuText.archetype");
}

// A scene that cannot be loaded must be reported as a test failure, return false and leave the
// loaded scene in place.
TEST(Harness, RefusedSceneFailsTheTestAndKeepsTheWorld)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    game.RunFrames(1);
    // Starts as true so that the check below proves the call really returned false.
    bool loaded = true;
    // The macro catches the failure the harness raises, and passes only if there is exactly one
    // and its text contains the file name.
    EXPECT_NONFATAL_FAILURE(loaded = game.LoadScene(GameHarness::FixturePath("NoSuch.scene")), "NoSuch.scene");
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(GameHarness::GetEntity("Gameplay", "Floor").IsValid());
}

TEST(Harness, WorldToScreenFindsTheCubeInTheReadBackFrame)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    // On a frame where the game camera has come down onto the yard.
    game.RunFrames(150);
    const FrameImage image = game.ReadFrame();
    ASSERT_EQ(image.Width, 640u);
    // The cube's centre and the sphere's: the amber cube is red over blue, the teal sphere blue over red.
    const ZRV_Math::Vector2 cube = GameHarness::WorldToScreen(ZRV_Math::Vector3(-3.0f, 0.5f, 0.0f));
    const ZRV_Math::Vector2 sphere = GameHarness::WorldToScreen(ZRV_Math::Vector3(-1.0f, 0.5f, 0.0f));
    for (const ZRV_Math::Vector2& point : {cube, sphere})
    {
        // The bounds come first because the coordinates are then cast to unsigned and used as a
        // pixel index, which a negative or too large value would break.
        ASSERT_GE(point.x, 0.0f);
        ASSERT_LT(point.x, float(image.Width));
        ASSERT_GE(point.y, 0.0f);
        ASSERT_LT(point.y, float(image.Height));
    }
    const std::uint8_t* amber = image.At(unsigned(cube.x), unsigned(cube.y));
    // The sum is computed as int, so adding 60 cannot wrap a byte. The casts in the message print
    // numbers where the raw bytes would print as characters.
    EXPECT_GT(amber[0], amber[2] + 60) << int(amber[0]) << " " << int(amber[1]) << " " << int(amber[2]);
    const std::uint8_t* teal = image.At(unsigned(sphere.x), unsigned(sphere.y));
    EXPECT_GT(teal[2], teal[0] + 60) << int(teal[0]) << " " << int(teal[1]) << " " << int(teal[2]);
}

TEST(Harness, DebugLinesOfAFrameAreKeptPastItsPresent)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    game.SetProbe([](unsigned frame) {
        if (frame == 2)
            Rendering::DrawLine(ZRV_Math::Vector3(-1.0f, 2.0f, 3.0f), ZRV_Math::Vector3(4.0f, 5.0f, 6.0f),
                                ZRV_Math::Vector4(1.0f, 0.5f, 0.25f, 1.0f), 0);
    });
    std::vector<std::size_t> counts;
    // This callback runs after the frame has been presented, which is the moment at which the
    // lines must still be readable.
    game.RunFrames(3, [&](unsigned frame) {
        const auto& lines = game.GetDebugLines();
        counts.push_back(lines.size());
        // Guards the indexing below. A wrong count does not slip through, since the comparison of
        // counts after the run catches it.
        if (frame != 2 || lines.size() != 2)
            return;
        EXPECT_EQ(lines[0].Position.x, -1.0f);
        EXPECT_EQ(lines[0].Position.z, 3.0f);
        EXPECT_EQ(lines[1].Position.y, 5.0f);
        EXPECT_EQ(lines[1].Color.y, 0.5f);
        EXPECT_TRUE(game.GetDebugLines(ZRV_Engine::DebugSpaceOverlay).empty());
    });
    // One line is stored as two vertices, and the zero after it shows that lines do not carry over
    // into the next frame.
    EXPECT_EQ(counts, (std::vector<std::size_t>{0, 2, 0}));
}

TEST(Harness, FrameTimeDrivesTheFrameClockAndTheSoundClock)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    std::vector<double> steps;
    game.SetProbe([&steps](unsigned) { steps.push_back(Frametime::GetDeltaTime()); });
    game.RunFrames(2);
    // Takes effect from the next frame on: steps 0 and 1 keep the default sixtieth, steps 2 to 65
    // use the new value.
    game.SetFrameTime(1.0 / 64.0);
    EXPECT_EQ(game.GetFrameTime(), 1.0 / 64.0);
    game.RunFrames(64);
    ASSERT_EQ(steps.size(), 66u);
    EXPECT_EQ(steps[0], 1.0 / 60.0);
    EXPECT_EQ(steps[1], 1.0 / 60.0);
    EXPECT_EQ(steps[2], 1.0 / 64.0);
    EXPECT_EQ(steps[65], 1.0 / 64.0);
    // Sixty-fourths add up exactly: two sixtieths and one second.
    EXPECT_DOUBLE_EQ(game.GetSoundClock().Now(), 2.0 / 60.0 + 1.0);
}

TEST(Harness, SecondHarnessRefusesToStartAndLeavesTheFirstRunning)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    ASSERT_TRUE(game.LoadGameplay());
    unsigned probed = 0;
    game.SetProbe([&probed](unsigned) { ++probed; });
    // Exactly one failure may arise in the block, the refusal itself. If one of the inner checks
    // failed too, the macro would see two and fail the test. The second harness is also destroyed
    // inside the block, so the checks after it cover its clean-up as well.
    EXPECT_NONFATAL_FAILURE(
        {
            GameHarness second;
            EXPECT_FALSE(second.IsStarted());
            second.RunFrames(2);
            EXPECT_EQ(second.GetFrame(), 0u);
        },
        "one at a time");
    game.RunFrames(2);
    // Frames run through the refused harness would have reached this probe too and raised the
    // count to 4.
    EXPECT_EQ(probed, 2u);
    EXPECT_TRUE(GameHarness::GetEntity("Gameplay", "Floor").IsValid());
    EXPECT_FALSE(game.SaveFrame("AfterSecond").empty());
}

TEST(Harness, ProbeRunsAfterEveryGameSystemAndBeforeTheEngineOnes)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    const std::vector<RefVariant> systems = Core::GetSystems();
    std::vector<std::pair<std::string, std::uint32_t>> order;
    std::vector<bool> renderUpdate;
    // An index past the end means not found; the assertion after the loop relies on it.
    size_t probe = systems.size();
    for (const RefVariant& entry : systems)
    {
        const System* system = VariantCast<System>(entry);
        ASSERT_NE(system, nullptr) << entry.GetDataType()->GetName();
        if (entry.GetDataType()->GetName() == "SHarnessProbe")
            probe = order.size();
        order.emplace_back(entry.GetDataType()->GetName(), system->GetUpdateOrder());
        const Handle<Class> type = entry.GetDataType().DynamicCast<Class>();
        renderUpdate.push_back(type.IsValid() && type->HasAttribute<RenderUpdateAttr>());
    }
    ASSERT_LT(probe, order.size());
    EXPECT_EQ(order[probe].second, 2000u);
    // Game orders run 0 to 1000; the engine's negative orders (sound at -401), physics, render
    // updates (a game system's too) and transforms come after the positive ones.
    bool engineAfter = false;
    // The update orders are unsigned, so a negative order wraps to the top half: -401 becomes
    // 4294966895. Anything from 0x80000000 up is therefore an engine order and must come after the
    // probe. Systems marked for render updates are exempt from the first check, because they run
    // late even with a small order.
    for (size_t i = 0; i < order.size(); ++i)
    {
        const std::uint32_t update = order[i].second;
        if (update <= 1000u && !renderUpdate[i])
        {
            EXPECT_LT(i, probe) << order[i].first;
        }
        if (update >= 0x80000000u)
        {
            EXPECT_GT(i, probe) << order[i].first;
        }
        engineAfter = engineAfter || i > probe;
    }
    // Without this the loop could pass with the probe in last place, where nothing would be left
    // to compare.
    EXPECT_TRUE(engineAfter);
    EXPECT_EQ(order.back().first, "STransform");
}

TEST(Harness, ProbeKeepsRunningWhileTheSceneIsPaused)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    std::vector<unsigned> probed;
    game.SetProbe([&probed](unsigned frame) { probed.push_back(frame); });
    game.RunFrames(1);
    Core::PauseScene(10.0f);
    game.RunFrames(2);
    // Confirms that the two frames really ran while paused; otherwise the list of probed frames
    // would prove nothing about pausing.
    EXPECT_TRUE(Core::IsPaused());
    Core::ResumeScene();
    game.RunFrames(1);
    EXPECT_EQ(probed, (std::vector<unsigned>{1, 2, 3, 4}));
}
}
