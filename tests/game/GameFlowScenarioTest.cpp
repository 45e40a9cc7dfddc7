// The game as the host plays it, from its start at 1/60 s: the opening
// sequence hands over to the title screen at its "Glitch" marker, Space fades
// into the level, the camera comes down on the player, spider bots spawn on
// the soundtrack's beat and one dies to the player's orb.

#include "GameExpect.h"
#include "BeatTimes.h"
#include "GameHarness.h"
#include "TitleSequenceWatch.h"

#include "WalkKeys.h"

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_SSoundEmitter.h"
#include "Core/Core_Core.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/Core_TypeOf.h"
#include "Core/Core_VariantCast.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_GameCamera.h"
#include "Game/C_Health.h"
#include "Game/C_OrbLauncher.h"
#include "Game/C_OrbSlot.h"
#include "Game/DeathEvent.h"
#include "Game/EnemyWaveCompositionEvent.h"
#include "Game/EventAs.h"
#include "Game/GameEntityTags.h"
#include "Rendering/Rendering.h"
#include "Util/Key.h"
#include "ZRV_Engine/RenderAPI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
constexpr const char* k_SequenceScene = ".//resources//scenes//WaveCompositionTest.scene";
constexpr const char* k_TitleScene = "resources//scenes//TitleScreen.scene";
constexpr const char* k_LevelScene = ".//resources//scenes//Gameplay.scene";
// The opening runs about nine seconds; a sequence that never ends stops here.
constexpr unsigned k_SequenceLimit = 12 * 60;
constexpr unsigned k_SpaceAfterGlitch = 30;
// The title screen fades for one second of 1/60 s frames before the level.
constexpr unsigned k_Fade = 60;

std::string CurrentScene()
{
    const char* scene = Core::GetCurrentScene();
    return scene ? scene : "";
}

bool Live(const Handle<Entity>& entity)
{
    return entity.IsValid() && !entity->IsRemoved();
}

std::vector<Handle<Entity>> LiveNamed(const std::string& name)
{
    std::vector<Handle<Entity>> found;
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    if (!space.IsValid())
        return found;
    for (const Handle<Entity>& entity : space->GetEntities())
        if (Live(entity) && entity->GetName() == name)
            found.push_back(entity);
    return found;
}

// From the host's start to the level: what the run met on its way.
struct Journey
{
    std::vector<SequenceSample> samples;
    unsigned glitch = 0;  // the frame whose probe saw the marker
    unsigned space = 0;   // the frame Space went down in
    std::vector<std::string> titleScenes;  // the current scene after each frame from the glitch to the level
    FrameImage title;                      // the title screen half-way to Space
};

class GameFlow : public testing::Test
{
protected:
    // Plays the sequence to its "Glitch", taps Space 30 frames later and runs
    // the fade until the level is the current scene.
    void PlayIntoTheLevel(Journey& journey)
    {
        ASSERT_TRUE(game.IsStarted());
        game.SetProbe([&](unsigned frame) { journey.samples.push_back(LookAtSequence(frame)); });
        while (game.GetFrame() < k_SequenceLimit && journey.glitch == 0)
        {
            game.RunFrame();
            journey.glitch = MarkerFrame(journey.samples, "Glitch");
        }
        game.SetProbe(nullptr);
        ASSERT_NE(0u, journey.glitch) << "the sequence never reached its \"Glitch\"";
        journey.space = journey.glitch + k_SpaceAfterGlitch;
        game.GetInput().TapKey(journey.space, key_Space);
        journey.titleScenes.push_back(CurrentScene());
        while (game.GetFrame() < journey.space + k_Fade)
        {
            game.RunFrame();
            journey.titleScenes.push_back(CurrentScene());
            if (game.GetFrame() == journey.glitch + k_SpaceAfterGlitch / 2)
                journey.title = game.ReadFrame();
        }
        ASSERT_EQ(k_LevelScene, CurrentScene());
    }

    GameHarness game;
};

TEST_F(GameFlow, FromTheTitleToTheFight)
{
    ASSERT_TRUE(game.IsStarted());
    // Start-up loaded the opening sequence.
    EXPECT_EQ(k_SequenceScene, CurrentScene());
    EXPECT_TRUE(Live(GameHarness::GetEntity("TitleSequence", "Sequence")));
    EXPECT_FALSE(GameHarness::GetSpace("TitleScreen").IsValid());
    EXPECT_FALSE(GameHarness::GetSpace("Gameplay").IsValid());

    Journey journey;
    PlayIntoTheLevel(journey);
    const std::vector<SequenceSample>& samples = journey.samples;
    ASSERT_EQ(journey.glitch, samples.back().frame);

    // The whole title stood before the marker came, and still stands in its frame.
    const auto whole = std::find_if(samples.begin(), samples.end(),
                                    [](const SequenceSample& s) { return s.text == "BRIGHTVALE\n"; });
    ASSERT_NE(samples.end(), whole) << "the title was never spelt out";
    EXPECT_LT(whole->frame, journey.glitch);
    EXPECT_TRUE(samples.back().present);
    EXPECT_EQ("BRIGHTVALE\n", samples.back().text);
    for (const SequenceSample& s : samples)
    {
        SCOPED_TRACE(s.frame);
        EXPECT_EQ(k_SequenceScene, s.scene);
        EXPECT_FALSE(s.titleScreen);
    }

    // The title screen replaced the sequence at the end of the marker's frame,
    // stayed through the fade and gave way to the level 60 frames after Space.
    ASSERT_EQ(journey.space + k_Fade - journey.glitch + 1, journey.titleScenes.size());
    for (std::size_t i = 0; i + 1 < journey.titleScenes.size(); ++i)
        EXPECT_EQ(k_TitleScene, journey.titleScenes[i]) << "after frame " << journey.glitch + i;
    EXPECT_EQ(k_LevelScene, journey.titleScenes.back());
    EXPECT_FALSE(GameHarness::GetSpace("TitleSequence").IsValid());
    EXPECT_FALSE(GameHarness::GetSpace("TitleScreen").IsValid());
    EXPECT_FALSE(GameHarness::SaveImage(journey.title, "TitleScreenAfterTheSequence").empty());

    const Handle<Entity> player = GameHarness::GetEntity("Gameplay", "Player");
    const Handle<Entity> cameraEntity = GameHarness::GetEntity("Gameplay", "Camera");
    ASSERT_TRUE(Live(player));
    ASSERT_TRUE(Live(cameraEntity));
    const Handle<CGameCamera> camera = GameComponent<CGameCamera>(cameraEntity, "CGameCamera");
    ASSERT_TRUE(camera.IsValid());

    // Within two seconds the camera has come down on the player and frames him.
    const Handle<CTransform> body = player->GetComponent<CTransform>();
    unsigned framed = 0;
    while (framed < 120 && (camera->smoothedFocus - body->GetPosition()).Length() >= 1.0f)
    {
        game.RunFrame();
        ++framed;
    }
    EXPECT_LT(framed, 120u) << "the camera never came down on the player";
    game.RunFrames(120 - framed);
    const auto screen = GameHarness::WorldToScreen(body->GetWorldPosition());
    EXPECT_NEAR(320.0f, screen.x, 64.0f);
    EXPECT_NEAR(180.0f, screen.y, 72.0f);
    EXPECT_FALSE(game.SaveFrame("TheLevelAfterTheTitle").empty());

    // The read-back frame: the floor lit and shaded under a dark sky, the cube
    // field's block tops showing, and no surface drawn without its material.
    const FrameImage image = game.ReadFrame();
    ASSERT_EQ(640u, image.Width);
    double sky = 0.0, floor = 0.0, lowest = 255.0, highest = 0.0;
    unsigned floorSamples = 0;
    bool magenta = false;
    for (unsigned x = 0; x < image.Width; x += 4)
    {
        sky += image.Luminance(x, 4) / double(image.Width / 4);
        for (unsigned y = 0; y < image.Height; y += 4)
        {
            const std::uint8_t* p = image.At(x, y);
            magenta = magenta || (p[0] > 200 && p[2] > 200 && p[1] < 40);
            if (y < image.Height * 2 / 3)
                continue;
            const double l = image.Luminance(x, y);
            floor += l;
            lowest = std::min(lowest, l);
            highest = std::max(highest, l);
            ++floorSamples;
        }
    }
    EXPECT_GT(floor / floorSamples, sky + 10.0);
    EXPECT_GT(highest - lowest, 10.0);
    EXPECT_FALSE(magenta);
    double tops = 0.0;
    unsigned seen = 0;
    for (const Handle<Entity>& block : LiveNamed("GridBlock"))
    {
        const Handle<CTransform> at = block->GetComponent<CTransform>();
        const auto pixel = GameHarness::WorldToScreen(at->GetWorldPosition() +
                                                      Vector3(0.0f, at->GetWorldScale().y * 0.5f, 0.0f));
        if (pixel.x < 0.0f || pixel.y < 0.0f || pixel.x >= float(image.Width) || pixel.y >= float(image.Height))
            continue;
        tops += image.Luminance(unsigned(pixel.x), unsigned(pixel.y));
        ++seen;
    }
    ASSERT_GT(seen, 0u) << "no block of the cube field in view";
    EXPECT_GT(tops / seen, sky + 5.0);
}

// The level switches the renderer's god rays on. The title screen, which has
// no source of its own, turns them off, or the level's glow would hang where
// the rays' source was left.
TEST_F(GameFlow, TheTitleScreenTurnsOffTheGodRaysTheLevelLeftOn)
{
    ASSERT_TRUE(game.IsStarted());
    const Handle<ZRV_Engine::RenderAPI> api = Rendering::GetRenderAPI();
    ASSERT_TRUE(api.IsValid());
    ASSERT_TRUE(game.LoadGameplay());
    EXPECT_TRUE(api->UtilityAPI.GetGodRayEnable());
    // Replaced before its first frame, the level leaves the source at the world's
    // origin, in the middle of the title camera's view.
    ASSERT_TRUE(game.LoadScene("resources\\scenes\\TitleScreen.scene"));
    EXPECT_FALSE(api->UtilityAPI.GetGodRayEnable());
    game.RunFrames(20);
    const FrameImage image = game.ReadFrame();
    ASSERT_EQ(640u, image.Width);
    // The bands above and below the credits' line, clear of the logo and the prompt, stay black.
    double brightest = 0.0;
    for (const auto& [top, bottom] : {std::pair{130u, 172u}, std::pair{205u, 262u}})
        for (unsigned y = top; y < bottom; ++y)
            for (unsigned x = 0; x < image.Width; ++x)
                brightest = std::max(brightest, image.Luminance(x, y));
    EXPECT_LT(brightest, 1.0);
    EXPECT_FALSE(GameHarness::SaveImage(image, "TitleScreenAfterTheLevel").empty());
}
}

namespace
{
constexpr double k_Dt = 1.0 / 60.0;
constexpr std::uint32_t k_PlaySoundtrack = 0x0E5D4C0Au;
constexpr std::uint32_t k_SpiderBotSpawnSound = 0x8C529BFDu;
constexpr std::uint32_t k_WaveChannels = 0x2000;
constexpr std::uint32_t k_DeathChannels = 1;
// Far enough beyond the yard that its dummies lie farther than bots circling him.
constexpr float k_OutAt = -30.0f;
// The yard's near wall (z -10.25) is open from x 4 to 10 only.
constexpr float k_OpeningX = 7.0f;
constexpr float k_InsideZ = -8.0f;

Handle<Entity> Tagged(unsigned tag)
{
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    if (space.IsValid())
        for (const Handle<Entity>& entity : space->GetEntities())
            if (Live(entity) && entity->GetTags().HasTag(tag))
                return entity;
    return Handle<Entity>();
}

// A composition event as the probe saw it, with the frame it was sent in.
struct SentWave
{
    unsigned type;
    int beat;
    unsigned frame;
};

// A spider bot as the probe saw it in the frame it came.
struct Spawn
{
    unsigned frame = 0;
    UniqueId id;
    Vector3 position, forward, player;
};

// The world position of a cell of the 24 x 24 grid laid on the tag-29
// entity: corner (0, 0) at its forward-left, columns along its right, rows
// against its forward, the square as wide as its x scale.
Vector3 CellOnTheFloor(const CTransform& floor, int column, int row)
{
    const float half = floor.GetWorldScale().x * 0.5f;
    const Vector3 forward = floor.GetWorldForward();
    const Vector3 right = floor.GetWorldRight();
    const Vector3 corner = floor.GetWorldPosition() + forward * half - right * half;
    return corner + right * (2.0f * half * float(column) / 24.0f) - forward * (2.0f * half * float(row) / 24.0f);
}

unsigned CountNamed(const std::string& name)
{
    return unsigned(LiveNamed(name).size());
}
}

// Beats on the soundtrack spawn the first track's two spider bots at their
// cells; the player, invulnerable, locks on to the nearer with the pad and
// kills it with three throws of his orb into its slot; once the other dies
// the composition moves on to its next track.
TEST_F(GameFlow, AWaveOnTheBeatAndTheOrbKillsASpiderBot)
{
    const std::vector<double> beats = BeatTimes("resources/sounds/music/Soundtrack.mid");
    ASSERT_GE(beats.size(), 2u) << "the soundtrack has no two beats";
    Journey journey;
    PlayIntoTheLevel(journey);
    ASSERT_EQ(k_LevelScene, CurrentScene());
    const unsigned level = game.GetFrame();
    const Handle<Space> space = GameHarness::GetSpace("Gameplay");
    const Handle<Entity> player = GameHarness::GetEntity("Gameplay", "Player");
    const Handle<Entity> floor = Tagged(29);
    const Handle<Entity> visualizer = Tagged(21);
    ASSERT_TRUE(Live(player));
    ASSERT_TRUE(Live(floor));
    ASSERT_TRUE(Live(visualizer));
    const Handle<CTransform> body = player->GetComponent<CTransform>();

    // What the probe saw, frame by frame from the level's first.
    std::map<unsigned, double> clock;
    std::vector<SentWave> waves;
    std::vector<Spawn> spawns;
    std::map<UniqueId, float> closest;
    // The frames whose probe first saw the beat note down on the tag-21 emitter's controller.
    const Handle<CMidiController> midi = visualizer->GetComponent<CMidiController>();
    ASSERT_TRUE(midi.IsValid());
    std::vector<unsigned> strikes;
    bool struck = false;
    // A check of one frame, run after the recording.
    std::function<void()> check;
    // Holds a bot in place from the probe, after the game's systems and before physics.
    std::function<void()> pin;
    const auto stepWith = [&](const std::function<void()>& then) {
        check = then;
        game.RunFrame();
        check = nullptr;
    };
    game.SetProbe([&](unsigned frame) {
        for (const Handle<Entity>& bot : LiveNamed("SpiderBot"))
        {
            const float d = Flat(bot->GetComponent<CTransform>()->GetWorldPosition() - body->GetWorldPosition()).Length();
            closest[bot->GetId()] = closest.count(bot->GetId()) ? std::min(closest[bot->GetId()], d) : d;
        }
        clock[frame] = game.GetSoundClock().Now();
        const bool down = midi->GetChannel(1).notes[0].on;
        if (down && !struck)
            strikes.push_back(frame);
        struck = down;
        for (const Event* record : EventDispatcher::GetEvents("Gameplay", k_WaveChannels))
            if (const auto* wave = EventAs<EnemyWaveCompositionEvent>(record))
                waves.push_back({wave->Id, wave->BeatId, frame - 1});
        for (const Handle<Entity>& bot : LiveNamed("SpiderBot"))
        {
            if (std::any_of(spawns.begin(), spawns.end(), [&](const Spawn& s) { return s.id == bot->GetId(); }))
                continue;
            const Handle<CTransform> at = bot->GetComponent<CTransform>();
            spawns.push_back({frame, bot->GetId(), at->GetWorldPosition(), at->GetForward(), body->GetWorldPosition()});
        }
        if (check)
            check();
        if (pin)
            pin();
    });

    // The pad, and F1 for a player no blast can hurt.
    auto& input = game.GetInput();
    input.ConnectGamepad(level + 1, 0);
    input.TapKey(level + 2, key_F1);
    // While the music comes to its beats the player walks out of the yard's
    // opened near side onto the wave field, where the bots can reach him.
    const Handle<CTransform> view = GameHarness::GetComponent<CTransform>("Gameplay", "Camera");
    ASSERT_TRUE(view.IsValid());
    const auto push = [&](unsigned frame, const Vector3& way) {
        const auto [x, y] = StickToward(view->GetWorldForward(), way);
        input.SetGamepadAxis(frame, ga_LeftX, x);
        input.SetGamepadAxis(frame, ga_LeftY, y);
    };
    const auto letGo = [&](unsigned frame) {
        input.SetGamepadAxis(frame, ga_LeftX, 0.0f);
        input.SetGamepadAxis(frame, ga_LeftY, 0.0f);
    };
    game.RunFrames(2);
    // First to the opening's middle inside the yard, then straight out through it.
    for (unsigned walked = 0; walked < 300 && body->GetWorldPosition().z > k_OutAt; ++walked)
    {
        const Vector3 at = body->GetWorldPosition();
        const bool lined = std::abs(at.x - k_OpeningX) < 0.5f;
        push(game.GetFrame() + 1, lined ? Vector3(k_OpeningX - at.x, 0.0f, k_OutAt - 2.0f - at.z)
                                        : Vector3(k_OpeningX - at.x, 0.0f, k_InsideZ - at.z));
        game.RunFrame();
    }
    letGo(game.GetFrame() + 1);
    EXPECT_LE(body->GetWorldPosition().z, k_OutAt) << "the player never left the yard";
    const auto musicFrames = [&](double seconds) { return unsigned(seconds / k_Dt) + 120; };
    while (spawns.size() < 2 && game.GetFrame() < level + musicFrames(beats[1]))
        game.RunFrame();
    // The probe reads a frame's events in the next.
    game.RunFrame();
    ASSERT_EQ(2u, spawns.size()) << "the beats brought " << spawns.size() << " spider bots";

    // The soundtrack of the tag-21 emitter: its music time counts from the clock of the frame that posted it.
    const SSoundEmitter* emitters = VariantCast<SSoundEmitter>(Core::GetSystem(*KindOf<SSoundEmitter>()));
    ASSERT_NE(nullptr, emitters);
    const auto object = emitters->GameObjectIds.find(visualizer->GetId());
    ASSERT_NE(emitters->GameObjectIds.end(), object);
    unsigned posted = 0;
    for (const auto& post : game.GetSound().GetPosts())
        if (posted == 0 && post.Call.EventId == k_PlaySoundtrack && post.Call.GameObject == object->second)
            posted = post.Frame;
    ASSERT_NE(0u, posted);
    ASSERT_EQ(1u, clock.count(posted));
    const double start = clock[posted];

    const struct
    {
        int column, row;
    } cells[2] = {{6, 18}, {18, 18}};
    for (int beat = 0; beat < 2; ++beat)
    {
        SCOPED_TRACE(beat);
        // The frame whose sound pass reaches the beat hands it to the emitter; the next
        // frame's emitter update sets the note, which the frame after reads.
        const double due = start + beats[std::size_t(beat)];
        unsigned reached = 0, surely = 0;
        for (const auto& [frame, now] : clock)
        {
            if (frame >= posted && reached == 0 && now + k_Dt >= due - 1e-6)
                reached = frame;
            if (frame >= posted && surely == 0 && now + k_Dt >= due + 1e-6)
                surely = frame;
        }
        ASSERT_NE(0u, reached);
        ASSERT_GT(strikes.size(), std::size_t(beat));
        EXPECT_GE(strikes[std::size_t(beat)], reached + 2);
        EXPECT_LE(strikes[std::size_t(beat)], surely + 2);
        // The composition spawns in the frame that first reads the note down.
        const Spawn& spawn = spawns[std::size_t(beat)];
        EXPECT_EQ(strikes[std::size_t(beat)], spawn.frame);

        const Vector3 cell = CellOnTheFloor(*floor->GetComponent<CTransform>(), cells[beat].column, cells[beat].row);
        ExpectNear(spawn.position, Vector3(cell.x, 1.0f, cell.z), 1e-3f);
        // Facing the player: its forward lies along the flat way to him.
        ExpectNear(spawn.forward, Flat(spawn.player - spawn.position).Normalized(), 1e-3f);

        const auto sent = std::find_if(waves.begin(), waves.end(), [&](const SentWave& w) {
            return w.type == 30 && w.beat == beat;
        });
        ASSERT_NE(waves.end(), sent);
        EXPECT_EQ(spawn.frame, sent->frame);
        unsigned sounds = 0;
        for (const auto& post : game.GetSound().GetPosts())
            if (post.Call.EventId == k_SpiderBotSpawnSound)
            {
                EXPECT_EQ(object->second, post.Call.GameObject);
                sounds += post.Frame == spawn.frame ? 1 : 0;
            }
        EXPECT_EQ(1u, sounds);
    }
    EXPECT_EQ(0u, std::count_if(waves.begin(), waves.end(), [](const SentWave& w) { return w.type == 29; }));

    std::vector<Handle<Entity>> bots;
    for (const Spawn& spawn : spawns)
    {
        bots.push_back(space->GetEntity(spawn.id));
        ASSERT_TRUE(Live(bots.back()));
    }
    EXPECT_FALSE(game.SaveFrame("TwoSpiderBotsOnTheBeat").empty());

    // Left Shoulder locks on to the nearer bot once the player faces it.
    const auto away = [&](const Handle<Entity>& bot) {
        return Flat(bot->GetComponent<CTransform>()->GetWorldPosition() - body->GetWorldPosition());
    };
    const std::size_t nearer = away(bots[0]).Length() <= away(bots[1]).Length() ? 0 : 1;
    const Handle<Entity> target = bots[nearer];
    const Handle<Entity> other = bots[1 - nearer];
    // The stick pushed towards the bot for a few frames turns the player to it.
    const auto turnTo = [&](const Handle<Entity>& bot) {
        for (unsigned i = 0; i < 3; ++i)
        {
            push(game.GetFrame() + 1, away(bot));
            game.RunFrame();
        }
        letGo(game.GetFrame() + 1);
        game.RunFrame();
    };
    turnTo(target);
    input.PressGamepadButton(game.GetFrame() + 1, btn_LeftShoulder, 0);
    game.RunFrame();
    const Handle<Entity> marker = space->GetEntity("PlayerTargetLock");
    ASSERT_TRUE(Live(marker));
    EXPECT_EQ(target->GetComponent<CTransform>().Get(), marker->GetComponent<CTransform>()->GetParent().Get());

    // The bot is held 9 ahead of the player for the throws: the chain under test is
    // the orb, the slot and the damage, and a hunting bot dodges throws at random
    // (physics steps on worker threads, so no two runs move it alike).
    {
        Vector3 at = body->GetWorldPosition() + away(target).Normalized() * 9.0f;
        at.y = target->GetComponent<CTransform>()->GetWorldPosition().y;
        const Handle<CTransform> place = target->GetComponent<CTransform>();
        const Handle<CRigidBody> rigid = target->GetComponent<CRigidBody>();
        pin = [=] {
            if (!place.IsValid())
                return;
            place->SetPosition(at);
            if (rigid.IsValid())
                rigid->SetLinearVelocity(Vector3(0.0f, 0.0f, 0.0f));
        };
    }
    const Handle<COrbLauncher> launcher = GameComponent<COrbLauncher>(player, "COrbLauncher");
    const Handle<COrbSlot> slot = target->GetComponent<COrbSlot>();
    const Handle<CHealth> health = target->GetComponent<CHealth>();
    ASSERT_TRUE(launcher.IsValid() && slot.IsValid() && health.IsValid());
    ASSERT_EQ(30.0f, health->Health);
    const Handle<CGameCamera> camera = GameComponent<CGameCamera>(GameHarness::GetEntity("Gameplay", "Camera"), "CGameCamera");
    ASSERT_TRUE(camera.IsValid());
    const auto held = [&] { return launcher->OrbId != k_ObjectInvalid && slot->HeldOrbId == launcher->OrbId; };
    const auto orbBack = [&] {
        return player->GetComponent<CStateMachineManager>()->GetStateMachine(k_OrbLauncherMachine)->GetState() ==
               ols_Ready;
    };
    // A press of the trigger while the orb is out calls it back; a player
    // thrown about by a blast may miss the press, so he presses again until
    // done() holds (at most four presses, 30 frames apart).
    const auto recall = [&](const std::function<bool()>& done) {
        for (unsigned press = 0; press < 4 && !done(); ++press)
        {
            input.SetGamepadAxis(game.GetFrame() + 1, ga_RightTrigger, 1.0f);
            input.SetGamepadAxis(game.GetFrame() + 4, ga_RightTrigger, 0.0f);
            for (unsigned i = 0; i < 30 && !done(); ++i)
                game.RunFrame();
        }
    };
    // Each throw: a full draw (the trigger held past its 0.75 s) and let go,
    // the orb into the bot's slot, then the recall and the slot lets it go.
    // Ten health a release; the third kills. A bot on the move may dodge a
    // throw: the orb is called back and thrown again.
    unsigned death = 0;
    unsigned misses = 0;
    for (int throwing = 1; throwing <= 3 && death == 0; ++throwing)
    {
        SCOPED_TRACE(throwing);
        for (unsigned attempt = 0; attempt < 4 && !held(); ++attempt)
        {
            if (attempt > 0)
            {
                ++misses;
                recall(orbBack);
                ASSERT_TRUE(orbBack()) << "the orb never came back";
            }
            turnTo(target);
            // The draw is held full (the aim follows the bot) until the bot comes at
            // the player from ahead within 12, as it does when it dives; then let go.
            input.SetGamepadAxis(game.GetFrame() + 1, ga_RightTrigger, 1.0f);
            game.RunFrames(50);
            for (unsigned waited = 0; waited < 360; ++waited)
            {
                const Vector3 way = away(target);
                if (way.Length() < 12.0f && way.Normalized().Dot(Flat(body->GetWorldForward()).Normalized()) > 0.7f)
                    break;
                game.RunFrame();
            }
            input.SetGamepadAxis(game.GetFrame() + 1, ga_RightTrigger, 0.0f);
            for (unsigned flown = 0; flown < 40 && !held(); ++flown)
                game.RunFrame();
        }
        ASSERT_TRUE(held()) << "four throws missed the bot's slot";
        game.RunFrames(2);
        const float before = health->Health;
        EXPECT_EQ(40.0f - 10.0f * float(throwing), before);

        // The recall: the frame the slot lets go costs the bot ten, or its life.
        unsigned released = 0;
        float after = -1.0f;
        unsigned orbs = 0, remains = 0;
        check = [&] {
            if (released != 0)
                return;
            if (!Live(target))
            {
                released = death = game.GetFrame() + 1;
                orbs = CountNamed("ExpObj");
                remains = CountNamed("DeathObject");
            }
            else if (slot->HasFlag(osf_Released))
            {
                released = game.GetFrame() + 1;
                after = health->Health;
            }
        };
        recall([&] { return released != 0; });
        check = nullptr;
        ASSERT_NE(0u, released) << "the slot never let the orb go";
        if (throwing < 3)
        {
            EXPECT_EQ(0u, death) << "died of " << before << " health";
            EXPECT_EQ(before - 10.0f, after);
            for (unsigned back = 0; back < 120 && !orbBack(); ++back)
                game.RunFrame();
            recall(orbBack);
            ASSERT_TRUE(orbBack()) << "the orb never came back";
        }
        else
        {
            ASSERT_NE(0u, death) << "alive after three releases";
            EXPECT_EQ(6u, orbs);
            EXPECT_EQ(1u, remains);
        }
    }
    pin = nullptr;
    ASSERT_NE(0u, death);
    // Throws that missed cost frames only; a bot that dodges most is not the game we know.
    EXPECT_LE(misses, 3u);

    // The frame after: the death is announced, the burst comes, the camera shakes
    // and the world holds still for 0.08 s.
    bool announced = false;
    stepWith([&] {
        for (const Event* record : EventDispatcher::GetEvents("Gameplay", k_DeathChannels))
            if (const DeathEvent* dead = record->Id == 15 ? EventAs<DeathEvent>(record) : nullptr)
                announced = announced || dead->EntityTags.HasTag(tag_SpiderBot);
        EXPECT_EQ(1u, CountNamed("Explosion_Small"));
        EXPECT_EQ(0.5f, camera->shakeFrequency);
        EXPECT_EQ(0.5f, camera->shakeAmplitude);
        EXPECT_EQ(0.1f, camera->shakeDuration);
        EXPECT_EQ(0.0f, camera->shakeElapsed);
        EXPECT_TRUE(Core::IsPaused());
    });
    EXPECT_TRUE(announced);
    // Whole frames of 1/60 s that fit before 0.08 s have passed stand still.
    unsigned still = 0;
    while (double(still + 1) * k_Dt < 0.08)
        ++still;
    std::vector<bool> paused;
    for (unsigned i = 0; i <= still; ++i)
        stepWith([&] { paused.push_back(Core::IsPaused()); });
    std::vector<bool> expected(still, true);
    expected.push_back(false);
    EXPECT_EQ(expected, paused);
    EXPECT_FALSE(game.SaveFrame("TheSpiderBotBursts").empty());
    EXPECT_EQ(0, std::count_if(waves.begin(), waves.end(), [](const SentWave& w) { return w.type == 29; }))
        << "one bot of two completed the track";

    // The other bot dies too: the first track is complete and the next begins, in that frame.
    const Handle<CHealth> last = other->GetComponent<CHealth>();
    ASSERT_TRUE(last.IsValid());
    const unsigned end = game.GetFrame() + 1;
    game.SetBeforeFrame([&](unsigned frame) {
        if (frame == end)
            last->ApplyDamage(last->Health);
    });
    game.RunFrames(2);
    game.SetBeforeFrame(nullptr);
    std::vector<unsigned> types;
    for (const SentWave& w : waves)
        if (w.type == 29 || w.type == 28)
            if (w.frame == end)
                types.push_back(w.type);
    EXPECT_EQ(std::vector<unsigned>({29, 28}), types);
    // Both bots woke and closed in on the player during the fight.
    for (const Spawn& spawn : spawns)
        EXPECT_LT(closest[spawn.id], Flat(spawn.player - spawn.position).Length() - 2.0f)
            << "the bot of frame " << spawn.frame << " never closed in";
    // No blast hurt the invulnerable player.
    EXPECT_EQ(100.0f, player->GetComponent<CHealth>()->Health);
    game.SetProbe(nullptr);
}
