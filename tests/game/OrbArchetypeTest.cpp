// The game without a usable "Orb" archetype: the launcher says so once,
// naming the file, and a shot makes no orb and leaves the launcher ready.
// Each case runs the game in a resource folder of its own, the build's one
// linked in piece by piece except for the orb archetype.

#include "GameHarness.h"

#include "Core/Core_Space.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_OrbLauncher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace Vireo;
using Vireo::Test::GameHarness;
namespace fs = std::filesystem;

namespace
{
// An orb that cannot be fired: no COrb to name its launcher.
const char* const k_IncompleteOrb = R"({
  "Name": "Orb",
  "Tags": { "Tags": [8] },
  "Components": [
    { "__serialized": { "ComponentId": "0eb0a11e-0000-4000-8000-0000000000f1", "ComponentType": "CTransform" },
      "__object": {} },
    { "__serialized": { "ComponentId": "0eb0a11e-0000-4000-8000-0000000000f2", "ComponentType": "CRigidBody" },
      "__object": {} }
  ],
  "Children": []
})";

// The build folder's resources with one file replaced by text, or left out when the text is empty.
class SeparateResources
{
public:
    SeparateResources(const fs::path& file, const std::string& text) : i_Build(fs::current_path())
    {
        i_Root = fs::temp_directory_path() / ("vireo-orb-" + std::to_string(::getpid()));
        fs::remove_all(i_Root);
        const fs::path resources = i_Root / "resources";
        const fs::path folder = file.parent_path();
        fs::create_directories(resources / folder);
        for (const fs::directory_entry& entry : fs::directory_iterator(i_Build / "resources"))
        {
            if (entry.path().filename() != folder)
                fs::create_symlink(fs::absolute(entry.path()), resources / entry.path().filename());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(i_Build / "resources" / folder))
        {
            if (entry.path().filename() != file.filename())
                fs::create_symlink(fs::absolute(entry.path()), resources / folder / entry.path().filename());
        }
        if (!text.empty())
            std::ofstream(resources / file) << text;
        fs::current_path(i_Root);
    }
    ~SeparateResources()
    {
        fs::current_path(i_Build);
        fs::remove_all(i_Root);
    }

private:
    fs::path i_Build;
    fs::path i_Root;
};

std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct ArchetypeCase
{
    const char* name;
    const char* orb;
    const char* report;
};

class UnusableOrbArchetype : public testing::TestWithParam<ArchetypeCase>
{
};

TEST_P(UnusableOrbArchetype, IsReportedOnceAndAShotMakesNoOrb)
{
    const ArchetypeCase& c = GetParam();
    SeparateResources resources("archetypes/Orb.archetype", c.orb);
    testing::internal::CaptureStderr();
    GameHarness game;
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(game.IsStarted());
    EXPECT_EQ(Count(errors, c.report), 1u) << errors;

    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("OrbYard.scene")));
    game.RunFrames(2);
    StateMachine* machine = GameHarness::GetComponent<CStateMachineManager>("Gameplay", "Thrower")
                                ->GetStateMachine(k_OrbLauncherMachine);
    ASSERT_NE(machine, nullptr);
    machine->SetState(ols_Drawing);
    game.RunFrames(10);
    machine->SetState(ols_Fire);
    game.RunFrame();
    ASSERT_EQ(machine->GetStateBegin(), ols_Fire);
    EXPECT_FALSE(GameHarness::GetEntity("Gameplay", "Orb").IsValid());
    EXPECT_EQ(machine->GetNextState(), ols_Ready);
    game.RunFrame();
    EXPECT_EQ(machine->GetStateBegin(), ols_Ready);
    EXPECT_FALSE(GameHarness::GetEntity("Gameplay", "Orb").IsValid());
}

INSTANTIATE_TEST_SUITE_P(Orb, UnusableOrbArchetype,
                         testing::Values(ArchetypeCase{"Missing", "",
                                                       "cannot load the archetype \"Orb\" from "
                                                       "\"resources\\archetypes\\Orb.archetype\""},
                                         ArchetypeCase{"Incomplete", k_IncompleteOrb,
                                                       "the archetype \"Orb\" in \"resources\\archetypes\\Orb."
                                                       "archetype\" lacks COrb, a collider, CStateMachineManager, "
                                                       "CParticleSystem"}),
                         [](const testing::TestParamInfo<ArchetypeCase>& info) { return info.param.name; });
}

namespace
{
// Without the locator emitter the orb still flies back; only its glow is missing (said once).
TEST(OrbLocator, MissingLeavesTheRecallWhole)
{
    SeparateResources resources("emitters/OrbLocator.emitter", "");
    testing::internal::CaptureStderr();
    GameHarness game;
    const std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(game.IsStarted());
    EXPECT_EQ(Count(errors, "cannot load the emitter \"OrbLocator\" from \"resources\\emitters\\OrbLocator.emitter\""),
              1u)
        << errors;

    ASSERT_TRUE(game.LoadScene(GameHarness::FixturePath("OrbYard.scene")));
    game.SetFrameTime(1.0 / 64.0);
    game.RunFrames(2);
    StateMachine* machine = GameHarness::GetComponent<CStateMachineManager>("Gameplay", "Thrower")
                                ->GetStateMachine(k_OrbLauncherMachine);
    ASSERT_NE(machine, nullptr);
    machine->SetState(ols_Fire);
    game.RunFrames(60);
    ASSERT_TRUE(GameHarness::GetEntity("Gameplay", "Orb").IsValid());
    machine->SetState(ols_RecallRequested);
    // The request's frame, then 32 recall frames of 1/64 s, the last of which removes the orb.
    game.RunFrames(33);
    EXPECT_FALSE(GameHarness::GetEntity("Gameplay", "Orb").IsValid());
    EXPECT_EQ(machine->GetNextState(), ols_Ready);
}
}
