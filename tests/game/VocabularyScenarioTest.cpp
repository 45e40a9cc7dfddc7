// The vocabulary in the running game: a scene naming its tags, settings, timed
// deaths and components loads, runs and saves back unchanged; game events
// reach triggers and readers in the next frame, records of another class never.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Core/Core_Core.h"
#include "Core/Core_EventDispatcher.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Core/Triggers/Core_CTriggers.h"
#include "Game/ArenaMidiEvent.h"
#include "Game/C_AIMovement.h"
#include "Game/C_DeathObject.h"
#include "Game/C_Exp.h"
#include "Game/C_TimedDeath.h"
#include "Game/C_TransitionOrb.h"
#include "Game/DeathEvent.h"
#include "Game/EventAs.h"
#include "Game/GameEntityTags.h"
#include "Game/TorchEvent.h"
#include "GameHarness.h"
#include "TimedDeathWatch.h"
#include "Util/JSONSerializer.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector3;

// What a trigger variable holds, as the test reads it.
int IntVariable(const Handle<CTriggers>& triggers, const char* name)
{
    TriggerVariable* variable = triggers->GetVariable(name);
    return variable != nullptr ? variable->Data.GetValue<int>() : -1;
}

Entity* EntityVariable(const Handle<CTriggers>& triggers, const char* name)
{
    TriggerVariable* variable = triggers->GetVariable(name);
    if (variable == nullptr)
        return nullptr;
    return variable->Data.GetValue<Handle<Entity>>().Get();
}

std::string TextOf(const Object& object)
{
    std::string text;
    EXPECT_TRUE(JSONSerializer::SerializeObjectToString(object, text, false));
    return text;
}

// The current scene as saved, with each space's entities in id order: a space
// keeps its entities in a hash table, whose order a reload may change.
std::string SavedScene()
{
    Object scene;
    EXPECT_TRUE(Core::SaveScene(scene));
    auto spaces = scene.FindChild(CStrRef("Spaces"));
    if (spaces == scene.ChildrenEnd())
        return TextOf(scene);
    for (auto space = spaces->GetValue().ArrayBegin(); space != spaces->GetValue().ArrayEnd(); ++space)
    {
        auto body = space->FindChild(CStrRef("__object"));
        if (body == space->ChildrenEnd())
            continue;
        auto entities = body->GetValue().FindChild(CStrRef("Entities"));
        if (entities == body->GetValue().ChildrenEnd())
            continue;
        std::vector<std::pair<std::string, Object>> sorted;
        for (auto entity = entities->GetValue().ArrayBegin(); entity != entities->GetValue().ArrayEnd(); ++entity)
            sorted.emplace_back(TextOf(*entity), *entity);
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        Object ordered(ot_Array);
        for (auto& entity : sorted)
            ordered.AddElement(std::move(entity.second));
        entities->GetValue() = std::move(ordered);
    }
    return TextOf(scene);
}

class VocabularyScenario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(game.IsStarted());
        ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("Vocabulary.scene")));
        // This scene has no death effect; left loaded by the first scene it
        // would hold the world still after the spider bot's death below.
        Resources::Unload(ResourceType::Archetype, "FX_Explosion_Small");
        game.SetFrameTime(1.0 / 64.0);
    }

    GameHarness game;
};

TEST_F(VocabularyScenario, SixtyFramesOfTheVocabularyScene)
{
    const Handle<Entity> torch = GameHarness::GetEntity("Gameplay", "Torch");
    const Handle<Entity> timed = GameHarness::GetEntity("Gameplay", "Timed");
    ASSERT_TRUE(torch.IsValid());
    ASSERT_TRUE(timed.IsValid());
    const UniqueId timedId = timed->GetId();
    const Handle<CTriggers> triggers = torch->GetComponent<CTriggers>();
    ASSERT_TRUE(triggers.IsValid());
    const Handle<CTimedDeath> timer = timed->GetComponent<CTimedDeath>();
    ASSERT_TRUE(timer.IsValid());

    // Frame by frame: the trigger's run count, the timer, and the typed reads of number 15.
    std::vector<int> runs;
    std::vector<float> timeLeft;
    std::vector<int> inTuple;
    std::vector<std::vector<unsigned>> deathTags;
    std::vector<int> fifteens;
    int timedUpdates = 0;
    // Readable until the deferred deletions at the end of the frame that removes it.
    const CTimedDeath* timerRecord = timer.Get();
    bool removalSeen = false;
    game.SetProbe([&](unsigned frame) {
        runs.push_back(IntVariable(triggers, "runs"));
        const bool present = GameHarness::GetSpace("Gameplay")->GetEntity(timedId).IsValid();
        if (present || !removalSeen)
        {
            if (!timerRecord->ResetTimer)
                ++timedUpdates;
            timeLeft.push_back(timerRecord->TimeLeft);
            removalSeen = !present;
        }
        std::vector<unsigned> tags;
        int count = 0;
        for (Event* event : EventDispatcher::GetEvents("Gameplay", 1))
        {
            if (event->Id != 15)
                continue;
            ++count;
            if (const DeathEvent* death = EventAs<DeathEvent>(event))
                tags.insert(tags.end(), death->EntityTags.GetTags().begin(), death->EntityTags.GetTags().end());
        }
        deathTags.push_back(tags);
        fifteens.push_back(count);

        if (frame == 10)
        {
            TorchEvent lit;
            lit.Id = 12;
            lit.Channels = 0xFFFFFFFFu;
            lit.TorchEntity = torch;
            EventDispatcher::Dispatch("Gameplay", lit);
        }
        if (frame == 20)
        {
            DeathEvent death;
            death.Position = Vector3(1, 2, 3);
            death.EntityTags.AddTag(tag_SpiderBot);
            EventDispatcher::Broadcast(death);
            ArenaMidiEvent note;
            note.Id = 15;
            note.Channels = 1;
            note.ParamFloat = 64 * 0.007874016f;
            note.ParamChar = 64;
            EventDispatcher::Dispatch("Gameplay", note);
        }
    });
    game.RunFrames(60, [&](unsigned) { inTuple.push_back(STimedDeathWatch::s_Count); });
    ASSERT_EQ(60u, runs.size());
    EXPECT_FALSE(game.SaveFrame("Vocabulary60").empty());

    // Frame 1: the file's settings over the defaults.
    const Handle<CAIMovement> movement = GameHarness::GetComponent<CAIMovement>("Gameplay", "Unit");
    ASSERT_TRUE(movement.IsValid());
    EXPECT_EQ(12.0f, movement->Config.MovementSpeed);
    EXPECT_EQ(2.0f, movement->Config.Acceleration);
    EXPECT_EQ(5.0f, movement->Config.MinimumTargetDistance);
    EXPECT_EQ(0.01f, movement->Config.TurnSpeed);
    const Handle<CDeathObject> remains = GameHarness::GetComponent<CDeathObject>("Gameplay", "Unit");
    ASSERT_TRUE(remains.IsValid());
    EXPECT_EQ(Vector3(2, 3, 4), remains->EndScaleMultiplier);
    EXPECT_EQ(4.0f, remains->FaceSeparationMax);
    EXPECT_EQ(0.5f, remains->DeathTimerMax);
    EXPECT_FALSE(remains->LightEnabled);
    EXPECT_EQ(Vector3(0, 0.25f, 1), remains->LightColor);
    EXPECT_EQ(2.0f, remains->LightIntensityMax);
    EXPECT_EQ(3.0f, remains->LightRadiusMax);
    const Handle<CExp> orb = GameHarness::GetComponent<CExp>("Gameplay", "Orb");
    ASSERT_TRUE(orb.IsValid());
    EXPECT_EQ(5.0f, orb->sleepTime);
    EXPECT_EQ(2.0f, orb->sleepCountdown);
    EXPECT_TRUE(GameHarness::GetEntity("Gameplay", "Orb")->GetTags().HasTag(tag_Exp));
    EXPECT_EQ(2.0f, GameHarness::GetComponent<CTransitionOrb>("Gameplay", "Manager")->InputStrength);

    // The torch record dispatched in frame 10 runs the trigger once, in frame 11.
    for (unsigned i = 0; i < 60; ++i)
    {
        const unsigned frame = i + 1;
        EXPECT_EQ(frame >= 11 ? 1 : 0, runs[i]) << "frame " << frame;
    }
    EXPECT_EQ(torch.Get(), EntityVariable(triggers, "torch"));

    // Frame 21 reads two records numbered 15; the typed read takes only the death.
    for (unsigned i = 0; i < 60; ++i)
    {
        const unsigned frame = i + 1;
        EXPECT_EQ(frame == 21 ? 2 : 0, fifteens[i]) << "frame " << frame;
        EXPECT_EQ(frame == 21 ? std::vector<unsigned>({30}) : std::vector<unsigned>(), deathTags[i])
            << "frame " << frame;
    }

    // Half a second of 1/64 s frames: 0 left after update 32, removed by update 33.
    ASSERT_TRUE(removalSeen);
    EXPECT_EQ(33, timedUpdates);
    const std::size_t frames = timeLeft.size();
    ASSERT_GE(frames, 33u);
    EXPECT_EQ(0.0f, timeLeft[frames - 2]);
    EXPECT_EQ(-1.0f / 64.0f, timeLeft[frames - 1]);
    // The frame of update 32 is the last in which the entity is in a tuple.
    std::size_t lastInTuple = 0;
    for (std::size_t i = 0; i < inTuple.size(); ++i)
        if (inTuple[i] != 0)
            lastInTuple = i + 1;
    EXPECT_EQ(frames - 1, lastInTuple);
    EXPECT_FALSE(GameHarness::GetSpace("Gameplay")->GetEntity(timedId).IsValid());
}

TEST_F(VocabularyScenario, SavingAndReloadingGivesTheSameScene)
{
    game.RunFrames(2);
    const std::string first = SavedScene();
    const std::string folder = "test-output/game/VocabularyScenario";
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Vocabulary.saved.scene";
    Object scene;
    ASSERT_TRUE(Core::SaveScene(scene));
    ASSERT_TRUE(JSONSerializer::SerializeObject(scene, path.c_str(), false));
    ASSERT_TRUE(game.LoadScene(path));
    EXPECT_EQ(first, SavedScene());
    for (const char* member : {"\"Config\"", "\"MovementSpeed\": 12", "\"CDeathObject\"", "\"LifeTime\": 0.5",
                               "\"Torch Activated\"", "\"GameEvents\""})
        EXPECT_NE(std::string::npos, first.find(member)) << member;
}

TEST_F(VocabularyScenario, AnArchetypesStoredTimeLeftGivesEachCopyItsLife)
{
    const Handle<Archetype> archetype = Resources::Get<Archetype>("Timed");
    ASSERT_TRUE(archetype.IsValid());
    const Handle<Space> gameplay = GameHarness::GetSpace("Gameplay");
    const UniqueId first = Space::CreateEntity(gameplay, "Timed", *archetype);
    const UniqueId second = Space::CreateEntity(gameplay, "Timed", *archetype);
    // Quarter-second frames: 5 s of life reach 0 in update 20; the copies go in 21.
    game.SetFrameTime(0.25);
    game.RunFrames(21);
    EXPECT_TRUE(gameplay->GetEntity(first).IsValid());
    EXPECT_TRUE(gameplay->GetEntity(second).IsValid());
    EXPECT_EQ(0.0f, gameplay->GetEntity(first)->GetComponent<CTimedDeath>()->TimeLeft);
    game.RunFrame();
    EXPECT_FALSE(gameplay->GetEntity(first).IsValid());
    EXPECT_FALSE(gameplay->GetEntity(second).IsValid());
}

TEST(VocabularyBadInput, RefusedTriggersAndMisfitSettingsAreReportedWithTheirFile)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    // The trigger reader and the reflection reader report on different streams.
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const bool loaded = game.LoadScene(GameHarness::FixturePath("BadVocabulary.scene"));
    const std::string report =
        ::testing::internal::GetCapturedStderr() + ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(loaded);
    EXPECT_NE(std::string::npos, report.find("BadVocabulary.scene")) << report;
    EXPECT_NE(std::string::npos, report.find("Torch activated")) << report;
    EXPECT_NE(std::string::npos, report.find("Torch Extinguished")) << report;
    EXPECT_NE(std::string::npos, report.find("MovementSpeed")) << report;

    const Handle<CTriggers> triggers = GameHarness::GetComponent<CTriggers>("Gameplay", "Torch");
    ASSERT_TRUE(triggers.IsValid());
    ASSERT_EQ(1u, triggers->GetTriggers().size());
    const Handle<CAIMovement> movement = GameHarness::GetComponent<CAIMovement>("Gameplay", "Unit");
    ASSERT_TRUE(movement.IsValid());
    EXPECT_EQ(20.0f, movement->Config.MovementSpeed);
    EXPECT_EQ(0.5f, movement->Config.TurnSpeed);

    // The trigger that loaded still answers the torch.
    game.SetProbe([&](unsigned frame) {
        if (frame == 1)
        {
            TorchEvent lit;
            lit.Id = 12;
            lit.Channels = 0xFFFFFFFFu;
            lit.TorchEntity = GameHarness::GetEntity("Gameplay", "Torch");
            EventDispatcher::Broadcast(lit);
        }
    });
    game.RunFrames(3);
    EXPECT_EQ(1, IntVariable(triggers, "runs"));
}
}
}
