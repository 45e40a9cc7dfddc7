// Every shipped scene, archetype, material and emitter read by the game's own
// readers: each loads without a message, keeps every key it writes (no key is
// silently dropped), names registered types and existing files, and keeps the
// contact-layer rule. The files are found by walking resources/, so new
// content is checked as it arrives.

#include "ContentFindings.h"
#include "GameHarness.h"

#include "Core/Core_Core.h"
#include "Core/Core_Space.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
// Faults of shipped files that are reported to their owners rather than
// mended here. Each entry stays until its file is mended; an entry that no
// longer matches fails its test, so take it off then.
const std::vector<KnownFinding> k_Known{};

// The level's rules that its layout has yet to meet (same use).
const std::vector<KnownFinding> k_KnownLevel{};

std::string JoinedPath(const std::string& file)
{
    return ShippedRoot() + file.substr(std::string("resources").size());
}

// The game started with its log captured; the log of start-up is kept.
struct StartedGame
{
    std::unique_ptr<GameHarness> Game;
    std::string StartLog;

    StartedGame()
    {
        OutputCapture capture;
        Game = std::make_unique<GameHarness>();
        StartLog = capture.Take();
    }
};

// A shipped file's text, read from the repository.
Object ShippedTree(const std::string& file)
{
    Object tree;
    std::string error;
    EXPECT_TRUE(ReadTree(JoinedPath(file), tree, error)) << error;
    return tree;
}

std::string NameOf(const testing::TestParamInfo<std::string>& info)
{
    return TestNameOf(info.param);
}

class ShippedScene : public testing::TestWithParam<std::string>
{
};

TEST_P(ShippedScene, LoadsCleanlyAndKeepsEveryKey)
{
    const std::string file = GetParam();
    const Object tree = ShippedTree(file);
    StartedGame started;
    ASSERT_TRUE(started.Game->IsStarted());
    std::vector<std::string> findings = SceneFindings(*started.Game, file, tree);
    SetAsideKnown(file, k_Known, findings);
    EXPECT_TRUE(findings.empty()) << Listed(findings);

    // Not enforced: solid static colliders outside the environment's tag.
    std::vector<std::string> notes;
    for (const Handle<Space>& space : Core::GetSpaces())
    {
        for (const Handle<Entity>& entity : space->GetEntities())
            UntaggedStaticColliders(*entity, file + ":" + space->GetName() + "/" + entity->GetName(), notes);
    }
    for (const std::string& note : notes)
        std::printf("note: %s\n", note.c_str());
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedScene, testing::ValuesIn(ShippedFiles("scenes", ".scene")), NameOf);

class ShippedLevel : public testing::TestWithParam<std::string>
{
};

TEST_P(ShippedLevel, KeepsTheLevelsRules)
{
    const std::string file = GetParam();
    const Object tree = ShippedTree(file);
    StartedGame started;
    ASSERT_TRUE(started.Game->IsStarted());
    ASSERT_TRUE(started.Game->LoadScene(file));
    std::vector<std::string> findings = LevelFindings(file, tree);
    SetAsideKnown(file, k_KnownLevel, findings);
    EXPECT_TRUE(findings.empty()) << Listed(findings);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevel, testing::ValuesIn(LevelScenes()), NameOf);

class ShippedArchetype : public testing::TestWithParam<std::string>
{
};

TEST_P(ShippedArchetype, LoadsCleanlyAndKeepsEveryKey)
{
    const std::string file = GetParam();
    const Object tree = ShippedTree(file);
    StartedGame started;
    ASSERT_TRUE(started.Game->IsStarted());
    // Archetypes are used inside the level, which lists their skeletons and clips.
    ASSERT_TRUE(started.Game->LoadGameplay());
    std::vector<std::string> findings = ArchetypeFindings(file, tree);
    SetAsideKnown(file, k_Known, findings);
    EXPECT_TRUE(findings.empty()) << Listed(findings);
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedArchetype, testing::ValuesIn(ShippedFiles("archetypes", ".archetype")),
                         NameOf);

// Materials and emitters share one harness: they touch no scene.
struct ResourceFile
{
    const char* Kind;
    const char* Folder;
    const char* Extension;
};

TEST(ShippedResourceFiles, MaterialsAndEmittersLoadCleanlyAndKeepEveryKey)
{
    StartedGame started;
    ASSERT_TRUE(started.Game->IsStarted());
    const std::vector<ResourceFile> kinds{{"Material", "materials", ".material"},
                                          {"ParticleEmitter", "emitters", ".emitter"}};
    unsigned checked = 0;
    for (const ResourceFile& kind : kinds)
    {
        for (const std::string& file : ShippedFiles(kind.Folder, kind.Extension))
        {
            SCOPED_TRACE(file);
            std::vector<std::string> findings = ResourceFileFindings(kind.Kind, file, ShippedTree(file));
            SetAsideKnown(file, k_Known, findings);
            EXPECT_TRUE(findings.empty()) << Listed(findings);
            ++checked;
        }
    }
    // The walk found the folders: the game ships materials and emitters.
    EXPECT_GE(checked, 2u);
}

TEST(ShippedStart, TheGameStartsWithoutAMessage)
{
    StartedGame started;
    ASSERT_TRUE(started.Game->IsStarted());
    const std::vector<std::string> lines = Lines(started.StartLog);
    EXPECT_TRUE(lines.empty()) << Listed(lines);
}

TEST(ShippedStart, TheWalkFindsTheShippedFolders)
{
    // An empty walk would pass every check above: the game ships these at least.
    EXPECT_FALSE(ShippedFiles("scenes", ".scene").empty());
    EXPECT_FALSE(ShippedFiles("archetypes", ".archetype").empty());
    EXPECT_FALSE(ShippedFiles("materials", ".material").empty());
    EXPECT_FALSE(ShippedFiles("emitters", ".emitter").empty());
}
}
