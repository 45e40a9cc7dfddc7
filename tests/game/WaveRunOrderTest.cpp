// Where the wave player and the music systems run in group 100, as Core
// orders the group, and what the player's spawn cells come from as a result.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Audio/Core_CMidiController.h"
#include "Core/Audio/Core_MidiEvent.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_System.h"
#include "Core/Core_VariantCast.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/C_EnemyWaveComposition.h"
#include "GameExpect.h"
#include "GameHarness.h"

namespace Vireo::Test
{
namespace
{
// The systems of one update order, in the order the frame runs them.
std::vector<std::string> GroupInRunOrder(unsigned order)
{
    std::vector<std::string> group;
    for (const RefVariant& entry : Core::GetSystems())
    {
        const System* system = VariantCast<System>(entry);
        if (system != nullptr && system->GetUpdateOrder() == order)
            group.push_back(entry.GetDataType()->GetName());
    }
    return group;
}

std::size_t IndexOf(const std::vector<std::string>& names, const char* name)
{
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return i;
    return names.size();
}

TEST(WaveRunOrder, ThePlayerReadsBothVisualizersBeforeTheirSystemsWriteThem)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    const std::vector<std::string> group = GroupInRunOrder(100);
    for (const char* name : {"SEnemyWaveComposition", "SMusicController", "SVisualizerMusic", "SGameVisualizer",
                             "SVisualizer"})
        ASSERT_LT(IndexOf(group, name), group.size()) << name << " is not in group 100";
    // It names the spring grid and the MIDI controller read-only; those systems write them.
    EXPECT_LT(IndexOf(group, "SEnemyWaveComposition"), IndexOf(group, "SGameVisualizer"));
    EXPECT_LT(IndexOf(group, "SEnemyWaveComposition"), IndexOf(group, "SVisualizer"));
}

TEST(WaveRunOrder, SpawnCellsComeFromTheGridAsThePreviousFrameLaidIt)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    for (const char* name : {"SpiderBot", "Sentry", "Turret", "Rootless"})
        Resources::Unload(ResourceType::Archetype, name);
    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("WaveYardPlaced.scene")));
    const Handle<CMidiController> midi = GameHarness::GetComponent<CMidiController>("Gameplay", "Music");
    const Handle<CTransform> grid = GameHarness::GetComponent<CTransform>("Gameplay", "GameVisualizer");
    const Handle<CEnemyWaveComposition> composition =
        GameComponent<CEnemyWaveComposition>(GameHarness::GetEntity("Gameplay", "Composition"), "CEnemyWaveComposition");
    ASSERT_TRUE(midi.IsValid() && grid.IsValid() && composition.IsValid());
    game.SetBeforeFrame([&](unsigned frame) {
        if (frame != 10)
            return;
        // In the frame of the beat the grid moves back to the origin, after the player has read it.
        grid->SetPosition(ZRV_Math::Vector3(0, 0, 0));
        MidiEvent note;
        note.SetChannel(1);
        note.SetNote(0, 100, true);
        midi->AddEvent(note);
    });
    game.RunFrames(12);
    game.SetBeforeFrame(nullptr);
    const auto& spawned = composition->Tracks[0].Beats[0].AliveEntities;
    ASSERT_EQ(1u, spawned.size());
    // Side 48 about (100, 0, 0): cell (6, 18) at (76 + 48 * 6/24, 1, 24 - 48 * 18/24) = (88, 1, -12),
    // not (-12, 1, -12) about the origin.
    const Handle<Entity> bot = GameHarness::GetSpace("Gameplay")->GetEntity(spawned[0]);
    ASSERT_TRUE(bot.IsValid());
    ExpectNear(bot->GetComponent<CTransform>()->GetPosition(), ZRV_Math::Vector3(88, 1, -12));
}
}
}
