// The shipped level in mid-fight at the host's 1/60 s: Escape holds the
// spider bots, the player and the soundtrack while the sound clock runs on;
// "Resume Game" lets the next beat come when the music reaches it; "Quit
// Game" and "Yes" close the window, the loop ends and the shut-down leaves
// nothing allocated. "Restart Game" and "Yes" load the level again running,
// as it was first loaded, its waves starting over on the new music.
// Beat times come from the soundtrack file's bytes, entity names from the
// scene file.

#include "BeatTimes.h"
#include "PauseYard.h"

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Core_Space.h"
#include "Game/C_EnemyWaveComposition.h"
#include "Game/EnemyWaveCompositionEvent.h"
#include "Game/EventAs.h"
#include "Util/JSONSerializer.h"
#include "Util/Key.h"
#include "Util/Object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;

namespace
{
constexpr double k_Dt = 1.0 / 60.0;
constexpr std::uint32_t k_PlaySoundtrack = 0x0E5D4C0A;
constexpr unsigned k_BeatEvent = 30;
// The soundtrack's beat: note 0 on channel byte 1.
constexpr int k_BeatChannel = 1;
constexpr int k_BeatNote = 0;
const char* const k_SoundtrackFile = "resources/sounds/music/Soundtrack.mid";
const char* const k_SceneFile = "resources/scenes/Gameplay.scene";
const char* const k_Screens[] = {"__pause_menu", "__prompt_pause_menu", "__help_pause_screen"};

unsigned FramesTo(double seconds)
{
    return static_cast<unsigned>(seconds / k_Dt);
}

void CollectEntityNames(const Object& node, std::map<std::string, unsigned>& names)
{
    if (node.IsComposition())
    {
        const auto serialized = node.FindChild(CStrRef("__serialized"));
        if (serialized != node.ChildrenEnd())
        {
            const auto name = serialized->GetValue().FindChild(CStrRef("EntityName"));
            if (name != serialized->GetValue().ChildrenEnd() && name->GetValue().IsString())
                ++names[name->GetValue().GetString()];
        }
        for (auto child = node.ChildrenBegin(); child != node.ChildrenEnd(); ++child)
            CollectEntityNames(child->GetValue(), names);
    }
    else if (node.IsArray())
        for (auto element = node.ArrayBegin(); element != node.ArrayEnd(); ++element)
            CollectEntityNames(*element, names);
}

// The entities the scene file lists in its space "Gameplay", by name.
std::map<std::string, unsigned> SceneEntityNames()
{
    std::map<std::string, unsigned> names;
    Object scene;
    if (!JSONSerializer::DeserializeObject(scene, k_SceneFile))
        return names;
    const auto spaces = scene.FindChild(CStrRef("Spaces"));
    if (spaces == scene.ChildrenEnd())
        return names;
    const auto play = spaces->GetValue().FindChild(CStrRef("Gameplay"));
    if (play != spaces->GetValue().ChildrenEnd())
        CollectEntityNames(play->GetValue(), names);
    return names;
}

// The live entities of the level by name.
std::map<std::string, unsigned> LevelEntityNames()
{
    std::map<std::string, unsigned> names;
    for (const Handle<Entity>& entity : PauseWatch::Entities(GameHarness::GetSpace("Gameplay")))
        ++names[entity->GetName()];
    return names;
}

// "name: had of wanted" for each name whose count differs; with
// wantedOnly, only the names of wanted are compared.
std::vector<std::string> CountsDiffer(const std::map<std::string, unsigned>& wanted,
                                      const std::map<std::string, unsigned>& had, bool wantedOnly)
{
    std::map<std::string, std::pair<unsigned, unsigned>> both;
    for (const auto& [name, count] : wanted)
        both[name].second = count;
    if (!wantedOnly)
        for (const auto& [name, count] : had)
            both[name];
    for (auto& [name, counts] : both)
        if (const auto found = had.find(name); found != had.end())
            counts.first = found->second;
    std::vector<std::string> differ;
    for (const auto& [name, counts] : both)
        if (counts.first != counts.second)
            differ.push_back(name + ": " + std::to_string(counts.first) + " of " + std::to_string(counts.second));
    return differ;
}

struct MidiSnapshot
{
    bool Notes[CMidiController::k_ChannelCount][MidiChannel::k_NoteCount] = {};
    float Automations[CMidiController::k_ChannelCount][MidiChannel::k_AutomationCount] = {};

    explicit MidiSnapshot(const CMidiController& midi)
    {
        for (int c = 0; c < CMidiController::k_ChannelCount; ++c)
        {
            for (int n = 0; n < MidiChannel::k_NoteCount; ++n)
                Notes[c][n] = midi.GetChannel(c).notes[n].on;
            for (int a = 0; a < MidiChannel::k_AutomationCount; ++a)
                Automations[c][a] = midi.GetChannel(c).automations[a].value;
        }
    }
    bool operator==(const MidiSnapshot& other) const
    {
        return std::equal(&Notes[0][0], &Notes[0][0] + sizeof(Notes) / sizeof(bool), &other.Notes[0][0]) &&
               std::equal(&Automations[0][0], &Automations[0][0] + sizeof(Automations) / sizeof(float),
                          &other.Automations[0][0]);
    }
};

// The level as the title screen loads it, at the host's frame time, the
// player invulnerable; the sound clock at each frame's start, the music's
// starts and holds, the beat as the level's MIDI state shows it and the
// composition's beats are recorded.
class GameMenuScenario : public PauseSession
{
protected:
    void SetUp() override
    {
        // Each frame is rasterized in software: a quarter of the harness's
        // usual pixels keeps the long runs short; no check reads pixels.
        HarnessOptions options;
        options.Width = 320;
        options.Height = 180;
        Game = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(Game->IsStarted());
        ASSERT_EQ(Game->GetFrameTime(), k_Dt);
        ASSERT_TRUE(Game->LoadGameplay());
        Beats = BeatTimes(k_SoundtrackFile);
        ASSERT_GE(Beats.size(), 2u) << k_SoundtrackFile;
        Game->SetBeforeFrame([this](unsigned frame) {
            ClockAt.resize(frame + 1, 0.0);
            ClockAt[frame] = Game->GetSoundClock().Now();
        });
        Game->SetProbe([this](unsigned frame) { Probe(frame); });
        Game->GetInput().TapKey(Next(), key_F1);
    }
    void TearDown() override
    {
        Game->SetBeforeFrame(nullptr);
        PauseSession::TearDown();
    }

    void Probe(unsigned frame)
    {
        const Handle<CMidiController> midi = GameHarness::GetComponent<CMidiController>("Gameplay", "Visualizer");
        const bool on = midi.IsValid() && midi->GetChannel(k_BeatChannel).notes[k_BeatNote].on;
        if (on && !BeatOn)
            BeatSeen.push_back(frame);
        BeatOn = on;
        for (const Event* record : EventDispatcher::GetEvents("Gameplay", 0x2000))
            if (const auto* wave = EventAs<EnemyWaveCompositionEvent>(record); wave && wave->Id == k_BeatEvent)
                BeatEvents.push_back({wave->BeatId, frame});
    }

    // Clock seconds at which the music started, once for each frame that
    // started it (the level's visualizers each play it on their own emitter).
    std::vector<double> MusicStarts() const
    {
        std::vector<double> starts;
        unsigned last = 0;
        for (const auto& post : Game->GetSound().GetPosts())
            if (post.Call.EventId == k_PlaySoundtrack && post.Frame < ClockAt.size() &&
                (starts.empty() || post.Frame != last))
            {
                starts.push_back(ClockAt[post.Frame]);
                last = post.Frame;
            }
        return starts;
    }

    // Seconds of the latest music at the start of the frame: the clock since
    // its start less the time the game held it (from the frame a hold was
    // posted to the frame its release was).
    double MusicTime(unsigned frame) const
    {
        const std::vector<double> starts = MusicStarts();
        if (starts.empty() || frame >= ClockAt.size())
            return -1.0;
        const double start = starts.back();
        double held = 0.0;
        double heldFrom = -1.0;
        for (const auto& post : Game->GetSound().GetPosts())
        {
            if (post.Call.GameObject != k_SoundObject || post.Frame >= ClockAt.size() || ClockAt[post.Frame] < start)
                continue;
            if (post.Call.EventId == k_PauseAll && heldFrom < 0.0)
                heldFrom = ClockAt[post.Frame];
            else if (post.Call.EventId == k_ResumeAll && heldFrom >= 0.0)
            {
                held += std::min(ClockAt[post.Frame], ClockAt[frame]) - std::min(heldFrom, ClockAt[frame]);
                heldFrom = -1.0;
            }
        }
        if (heldFrom >= 0.0 && ClockAt[frame] > heldFrom)
            held += ClockAt[frame] - heldFrom;
        return ClockAt[frame] - start - held;
    }

    // Runs until the probe saw the beat go on once more; its frame, or 0 past the limit.
    unsigned RunToNextBeat(unsigned limit = 600)
    {
        const std::size_t seen = BeatSeen.size();
        for (unsigned i = 0; i < limit && BeatSeen.size() == seen && Game->IsWindowOpen(); ++i)
            Game->RunFrame();
        return BeatSeen.size() > seen ? BeatSeen.back() : 0u;
    }

    // The beat reaches the level's MIDI state once the music passed it, and
    // within the hand-over's frames.
    void ExpectOnTime(unsigned seen, double beat)
    {
        ASSERT_NE(seen, 0u) << "the beat at " << beat << " s never came";
        const double music = MusicTime(seen);
        EXPECT_GE(music, beat - 1e-6) << "the beat at " << beat << " s came early, in frame " << seen;
        EXPECT_LE(music, beat + 3.0 * k_Dt + 1e-6) << "the beat at " << beat << " s came late, in frame " << seen;
    }

    unsigned BeatEventsFor(int beat) const
    {
        return static_cast<unsigned>(std::count_if(BeatEvents.begin(), BeatEvents.end(),
                                                   [&](const std::pair<int, unsigned>& e) { return e.first == beat; }));
    }

    static std::vector<Handle<Entity>> Named(const std::string& name)
    {
        std::vector<Handle<Entity>> found;
        for (const Handle<Entity>& entity : PauseWatch::Entities(GameHarness::GetSpace("Gameplay")))
            if (entity->GetName() == name)
                found.push_back(entity);
        return found;
    }
    static std::vector<Vector3> Positions(const std::vector<Handle<Entity>>& entities)
    {
        std::vector<Vector3> at;
        for (const Handle<Entity>& entity : entities)
            at.push_back(entity->GetComponent<CTransform>()->GetWorldPosition());
        return at;
    }
    static float Moved(const std::vector<Vector3>& from, const std::vector<Vector3>& to)
    {
        float most = 0.0f;
        for (std::size_t i = 0; i < std::min(from.size(), to.size()); ++i)
            most = std::max(most, (to[i] - from[i]).Length());
        return most;
    }

    void ExpectScreen(const char* screen, const char* selected, const char* red)
    {
        for (const char* name : k_Screens)
            EXPECT_EQ(Spaces(name), screen != nullptr && std::string(name) == screen ? 1u : 0u) << name;
        if (screen == nullptr)
            return;
        EXPECT_EQ(Hovered(GameHarness::GetSpace(screen)), std::vector<std::string>{selected});
        EXPECT_EQ(RedLabels(GameHarness::GetSpace(screen)), std::vector<std::string>{red});
    }

    std::vector<double> Beats;
    std::vector<double> ClockAt;
    std::vector<unsigned> BeatSeen;
    bool BeatOn = false;
    std::vector<std::pair<int, unsigned>> BeatEvents;  // beat id, frame of the probe that read it
};
}

TEST_F(GameMenuScenario, PauseHoldsTheFightAndTheMusicResumeKeepsTheBeatQuitShutsDownClean)
{
    // The first beat: the level's MIDI state and the first spider bot, on time.
    const unsigned first = RunToNextBeat(FramesTo(Beats[0]) + 60);
    ExpectOnTime(first, Beats[0]);
    Game->RunFrames(3);
    ASSERT_EQ(Named("SpiderBot").size(), 1u);
    EXPECT_EQ(BeatEventsFor(0), 1u);

    // The player walks; the bot wakes and closes in.
    const Handle<Entity> player = GameHarness::GetEntity("Gameplay", "Player");
    ASSERT_TRUE(player.IsValid());
    Game->GetInput().PressKey(Next(), key_W);
    const std::vector<Handle<Entity>> bots = Named("SpiderBot");
    const std::vector<Vector3> playerBefore = Positions({player});
    Game->RunFrames(10);
    EXPECT_GT(Moved(playerBefore, Positions({player})), 0.05f) << "the player walks before the pause";
    const std::vector<Vector3> botsWalking = Positions(bots);

    // Escape while the beat note still sounds: paused under the menu.
    const unsigned paused = Tap(key_Escape);
    EXPECT_TRUE(Core::IsPaused());
    ExpectScreen("__pause_menu", "ResumeGameButton", "ResumeGameText");
    EXPECT_EQ(GamePosts(paused), (std::vector<std::uint32_t>{k_PauseAll, k_Sting}));
    // Notifications the engine made before the hold are handed over by now.
    Game->RunFrames(2);
    const Handle<CMidiController> midi = GameHarness::GetComponent<CMidiController>("Gameplay", "Visualizer");
    const Handle<CSoundEmitter> emitter = GameHarness::GetComponent<CSoundEmitter>("Gameplay", "Visualizer");
    ASSERT_TRUE(midi.IsValid());
    ASSERT_TRUE(emitter.IsValid());
    EXPECT_TRUE(midi->GetChannel(k_BeatChannel).notes[k_BeatNote].on) << "held while the beat sounds";
    const MidiSnapshot midiHeld(*midi);
    const std::vector<Vector3> botsHeld = Positions(bots);
    const std::vector<Vector3> playerHeld = Positions({player});
    const double clockHeld = Game->GetSoundClock().Now();
    unsigned notified = 0;
    Game->SetProbe([&](unsigned frame) {
        Probe(frame);
        notified += emitter->GetTriggers().empty() ? 0u : 1u;
    });
    Game->RunFrames(60);
    Game->SetProbe([this](unsigned frame) { Probe(frame); });
    EXPECT_TRUE(Core::IsPaused());
    EXPECT_NEAR(Game->GetSoundClock().Now() - clockHeld, 60.0 * k_Dt, 1e-9) << "the sound clock runs on";
    EXPECT_TRUE(MidiSnapshot(*midi) == midiHeld) << "the soundtrack's MIDI state moved while paused";
    EXPECT_TRUE(midi->GetChannel(k_BeatChannel).notes[k_BeatNote].on) << "the beat's note-off waits for the music";
    EXPECT_EQ(notified, 0u) << "the soundtrack sent notifications while paused";
    EXPECT_EQ(Moved(botsHeld, Positions(bots)), 0.0f) << "a bot moved while paused";
    EXPECT_EQ(Moved(playerHeld, Positions({player})), 0.0f) << "the player moved while paused";
    EXPECT_EQ(Named("SpiderBot").size(), 1u);

    // Return on "Resume Game": running, the player walks on, the bots go on.
    const unsigned resumed = Tap(key_Return);
    EXPECT_FALSE(Core::IsPaused());
    ExpectScreen(nullptr, nullptr, nullptr);
    EXPECT_EQ(GamePosts(resumed), (std::vector<std::uint32_t>{k_Click, k_Sting, k_ResumeAll}));
    Game->RunFrames(10);
    EXPECT_GT(Moved(playerHeld, Positions({player})), 0.05f) << "the player walks on after the resume";
    Game->GetInput().ReleaseKey(Next(), key_W);

    // The next beat comes when the music reaches it: later by the time held.
    const unsigned second = RunToNextBeat(FramesTo(Beats[1] - Beats[0]) + 120);
    ExpectOnTime(second, Beats[1]);
    Game->RunFrames(3);
    EXPECT_EQ(BeatEventsFor(1), 1u) << "the composition's second beat";
    EXPECT_GE(Named("SpiderBot").size(), 2u) << "the second beat's bot";
    EXPECT_GT(Moved(botsWalking, Positions(bots)), 0.05f) << "the first bot closes in";

    // Escape, Down twice, Return: the quit prompt on "No"; Left: "Yes".
    Tap(key_Escape);
    Tap(key_Down);
    Tap(key_Down);
    ExpectScreen("__pause_menu", "QuitGameButton", "QuitGameText");
    Tap(key_Return);
    ExpectScreen("__prompt_pause_menu", "NoButton", "NoText");
    Tap(key_Left);
    ExpectScreen("__prompt_pause_menu", "YesButton", "YesText");
    EXPECT_FALSE(Game->SaveFrame("QuitPrompt").empty());

    // Return: the window goes in that frame and no frame runs after it.
    ASSERT_TRUE(Game->IsWindowOpen());
    const unsigned quit = Next();
    Game->GetInput().TapKey(quit, key_Return);
    Game->RunFrames(5);
    EXPECT_FALSE(Game->IsWindowOpen());
    EXPECT_EQ(Game->GetFrame(), quit) << "the loop ends with the frame that quit";

    // The host's shut-down follows (the fixture's tear-down). Under the
    // address sanitizer the leak checker runs as this test's process exits
    // and fails it for any block left allocated with nothing pointing at it.
}

TEST_F(GameMenuScenario, RestartReloadsTheLevelRunningAsFirstLoadedAndTheWavesStartOver)
{
    const std::map<std::string, unsigned> file = SceneEntityNames();
    ASSERT_FALSE(file.empty()) << k_SceneFile;
    EXPECT_EQ(CountsDiffer(file, LevelEntityNames(), true), std::vector<std::string>{}) << "as loaded";
    Game->RunFrames(10);
    const std::map<std::string, unsigned> firstLoad = LevelEntityNames();
    ASSERT_EQ(MusicStarts().size(), 1u);

    // Mid-fight: the first beat's bot is out.
    const unsigned first = RunToNextBeat(FramesTo(Beats[0]) + 60);
    ExpectOnTime(first, Beats[0]);
    Game->RunFrames(3);
    const std::vector<Handle<Entity>> bots = Named("SpiderBot");
    ASSERT_EQ(bots.size(), 1u);
    const Vector3 firstBot = bots[0]->GetComponent<CTransform>()->GetWorldPosition();
    ASSERT_EQ(BeatEventsFor(0), 1u);
    const Handle<Entity> oldPlayer = GameHarness::GetEntity("Gameplay", "Player");
    const std::string scene = Core::GetCurrentScene();

    // Escape, Down three times, Return: the restart prompt on "No"; Left: "Yes".
    Tap(key_Escape);
    for (int i = 0; i < 3; ++i)
        Tap(key_Down);
    Tap(key_Return);
    ExpectScreen("__prompt_pause_menu", "NoButton", "NoText");
    Tap(key_Left);
    ExpectScreen("__prompt_pause_menu", "YesButton", "YesText");

    // Return: the level again, running, no menu left, the music posted anew.
    const unsigned restart = Next();
    Game->GetInput().TapKey(restart, key_Return);
    Game->RunFrame();
    EXPECT_FALSE(Core::IsPaused());
    ExpectScreen(nullptr, nullptr, nullptr);
    EXPECT_EQ(Core::GetCurrentScene(), scene);
    EXPECT_FALSE(oldPlayer.IsValid() && !oldPlayer->IsRemoved()) << "the old level's player is gone";
    EXPECT_EQ(GamePosts(restart), (std::vector<std::uint32_t>{k_Click, k_Sting, k_ResumeAll}));
    EXPECT_EQ(CountsDiffer(file, LevelEntityNames(), true), std::vector<std::string>{}) << "as reloaded";
    Game->RunFrames(10);
    EXPECT_EQ(CountsDiffer(firstLoad, LevelEntityNames(), false), std::vector<std::string>{})
        << "the entities of the first load, ten frames in";
    EXPECT_EQ(Named("SpiderBot").size(), 0u);
    const std::vector<double> starts = MusicStarts();
    ASSERT_EQ(starts.size(), 2u) << "the soundtrack starts again";
    EXPECT_GE(starts[1], ClockAt[restart]);
    const Handle<CEnemyWaveComposition> composition = GameComponent<CEnemyWaveComposition>(
        GameHarness::GetEntity("Gameplay", "WaveComposition"), "CEnemyWaveComposition");
    ASSERT_TRUE(composition.IsValid());
    EXPECT_LE(composition->CurrentTrack, 0);

    // The composition from its start: the first beat's bot where it came the first time.
    BeatEvents.clear();
    const unsigned again = RunToNextBeat(FramesTo(Beats[0]) + 60);
    ExpectOnTime(again, Beats[0]);
    Game->RunFrames(3);
    EXPECT_EQ(BeatEventsFor(0), 1u) << "beat 0 once more";
    EXPECT_EQ(BeatEvents.size(), 1u);
    const std::vector<Handle<Entity>> botsAgain = Named("SpiderBot");
    ASSERT_EQ(botsAgain.size(), 1u);
    const Vector3 at = botsAgain[0]->GetComponent<CTransform>()->GetWorldPosition();
    EXPECT_NEAR((at - firstBot).Length(), 0.0f, 1e-3f) << "the same cell as the first time";
    EXPECT_EQ(composition->CurrentTrack, 0);

    // The game's own pause flag went with the restart: Escape pauses again.
    Tap(key_Escape);
    EXPECT_TRUE(Core::IsPaused());
    EXPECT_EQ(Spaces("__pause_menu"), 1u);
    EXPECT_EQ(PauseWatch::Live(GameHarness::GetSpace("__pause_menu")), 9u);
    Tap(key_Escape);
    EXPECT_FALSE(Core::IsPaused());
    ExpectScreen(nullptr, nullptr, nullptr);
}
