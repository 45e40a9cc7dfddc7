// The content checks on files with seeded faults: each fault must be found,
// where it stands, and the part of a file that fits must give no finding.

#include "ContentFindings.h"
#include "GameHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace Vireo;
using namespace Vireo::Test;

namespace
{
// Relative to the working folder and ending in a slash, as the tests append bare file names to it.
constexpr const char* k_Folder = "resources/fixtures/game/content/";

// Looks for the text anywhere inside a finding, so an expected text may leave out the file name or
// the path to the entity. A text too short may match a finding about another place, so it should
// hold enough of the path to tell the place apart.
bool Holds(const std::vector<std::string>& findings, const std::string& text)
{
    return std::any_of(findings.begin(), findings.end(),
                       [&](const std::string& finding) { return finding.find(text) != std::string::npos; });
}

// Asks only that each expected text occurs in some finding. Further findings do not fail here,
// which is why the tests check separately, with Holds, that the fitting parts are not reported.
// EXPECT_TRUE lets the loop go on, so one run names each missing text.
void ExpectFound(const std::vector<std::string>& findings, const std::vector<std::string>& expected)
{
    for (const std::string& text : expected)
        EXPECT_TRUE(Holds(findings, text)) << "not found: " << text << "\n" << Listed(findings);
}

// Uses EXPECT_TRUE because the fatal ASSERT macros need a function returning void. A file that
// cannot be read therefore fails the test without stopping it: the caller goes on with whatever
// the tree then holds.
Object Tree(const std::string& file)
{
    Object tree;
    std::string error;
    EXPECT_TRUE(ReadTree(file, tree, error)) << error;
    return tree;
}

TEST(MisfitContent, TheSceneChecksFindEverySeededFault)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    const std::string file = std::string(k_Folder) + "Misfit.scene";
    const std::vector<std::string> findings = SceneFindings(game, file, Tree(file));
    // In "layers 2/1" the two masks share no bit, so one wrong mask must be enough for a finding.
    ExpectFound(findings, {
                              "Entities[Misspelt]/__object/Components[CTransform]/__object/Postion: no such member",
                              "Entities[Misspelt]/__object/Components[CTransform]/__object/Scale/q: no such member",
                              "[CNoSuchComponent]: \"CNoSuchComponent\" is no registered type",
                              "Entities[Unknown]/__object/Components[CNoSuchComponent]: not kept by the reader",
                              "Entities[ReadOnly]/__object/Components[CRigidBody]/Mass: read-only, never read",
                              "\"resources\\models\\NoSuchModel.zrv\" does not exist as spelt",
                              "Model \"NoSuchModel\" is not registered after loading",
                              "\"resources\\models\\default\\cube.zrv\" does not exist as spelt",
                              ":Resources/Model: \"NoSuchListedModel\" is not registered after loading",
                              "Gameplay/LayerOff[CBoxCollider]: layers 2/1 lack bit 1",
                              "Gameplay/BareEnvironment[CBoxCollider]: environment with \"RayCastLayers\" 1, not 3",
                              "Gameplay/TagZero: carries tag 0",
                              ":Systems/SLighting/NoSuchSetting: no such member",
                              "Misfit.scene: says \"",
                              "Gameplay/WrongKey[CModel]: material key \"NoSuchPart\" is no part of model \"default_cube\"",
                          });
    // The entity that fits gives nothing, nor does the loose spelling load nothing.
    EXPECT_FALSE(Holds(findings, "Fitting")) << Listed(findings);
    // Spelling and loading are separate checks: a path may be reported as not spelt like the file
    // on disk while its resource still registers.
    EXPECT_FALSE(Holds(findings, "\"ContentCheck_LowerCube\" is not registered")) << Listed(findings);
}

TEST(MisfitContent, TheArchetypeChecksFindEverySeededFault)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    // Skeleton and clip names are checked against what is registered, so the level is loaded
    // first. ArchetypeFindings takes no harness and works with the registry as it stands.
    ASSERT_TRUE(game.LoadGameplay());
    const std::string file = std::string(k_Folder) + "Misfit.archetype";
    const std::vector<std::string> findings = ArchetypeFindings(file, Tree(file));
    ExpectFound(findings, {
                              "Components[CTransform]/__object/Sacle: no such member",
                              "Children[MisfitChild]/Components[CSphereCollider]/__object/Radiuss: no such member",
                              "\"CNoSuchComponent\" is no registered type",
                              "\"resources\\models\\NoSuchArchetypeModel.zrv\" does not exist as spelt",
                              "Model \"NoSuchArchetypeModel\" is not registered after loading",
                              "Misfit.archetype/MisfitChild[CSphereCollider]: layers 1/4 lack bit 1",
                              "Misfit.archetype: carries tag 0",
                              "Misfit.archetype: says \"",
                              "[CAnimationController]: skeleton \"NoSuchSkeleton\" is not registered",
                              "[CAnimationController]: clip \"Anim_NoSuchClip\" is not registered",
                              "[CAnimationController]/__object/Animations[1]: not kept by the reader",
                          });
    // The clip the registry holds passes.
    EXPECT_FALSE(Holds(findings, "\"Anim_Player_Idle\"")) << Listed(findings);
}

// One fixture file with the texts its findings must contain. Kind has to be one that
// ResourceFileFindings takes: "Material" or "ParticleEmitter".
struct ResourceCase
{
    const char* Kind;
    const char* File;
    std::vector<std::string> Expected;
};

TEST(MisfitContent, TheMaterialAndEmitterChecksFindEverySeededFault)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    const std::vector<ResourceCase> cases{
        {"Material",
         "Misfit.material",
         {"PhongMaterial/Roughnes: no such member", "\"NoSuchDiffuse.dds\" does not exist as spelt",
          "Texture \"ContentCheck_NoSuchDiffuse\" is not registered after loading"}},
        {"ParticleEmitter",
         "Misfit.emitter",
         {"ParticleEmitter/EmissionRat: no such member", "\"resources\\textures\\NoSuchParticle.dds\" does not exist",
          "Texture \"ContentCheck_NoSuchParticle\" is not registered after loading", "Misfit.emitter: says \""}},
    };
    for (const ResourceCase& c : cases)
    {
        // Both files go through the same ExpectFound, so without the trace a failure would not say
        // which file it belongs to.
        SCOPED_TRACE(c.File);
        const std::string file = std::string(k_Folder) + c.File;
        ExpectFound(ResourceFileFindings(c.Kind, file, Tree(file)), c.Expected);
    }
}

// LevelFindings judges the scene that is loaded and takes no harness, so the order counts: first
// the level, for its archetype, then the fixture scene, then the check. The tree is still passed
// because the checkpoint rule goes by the order of entities in the file.
TEST(MisfitContent, TheLevelChecksFindEveryBrokenRule)
{
    GameHarness game;
    ASSERT_TRUE(game.IsStarted());
    // The level registers the "Player" archetype the fixture is compared with.
    ASSERT_TRUE(game.LoadGameplay());
    const std::string file = std::string(k_Folder) + "MisfitLevel.scene";
    ASSERT_TRUE(game.LoadScene(file));
    const std::vector<std::string> findings = LevelFindings(file, Tree(file));
    ExpectFound(findings, {
                              "Gameplay/Player: lacks the archetype's CPlayerState",
                              "Gameplay/Player: lacks tag 100 or tag 9",
                              "Gameplay/Player: its tags differ from the archetype's",
                              "Gameplay/Stranger: carries tag 9, which only the player may",
                              "Gameplay/DeathPlane: a death plane at y -50.000000, not below -300",
                              "Gameplay/CP_Start: the start checkpoint is not the last (\"CP_Far\" is)",
                          });
    // The plane that lies deep enough must not be reported. The search cannot hit the finding on
    // "Gameplay/DeathPlane", as that path does not contain "DeepDeathPlane".
    EXPECT_FALSE(Holds(findings, "DeepDeathPlane")) << Listed(findings);
}

// Works on plain texts and needs no game. The three entries cover a finding that still occurs, one
// that has gone, and one of another file, which must neither remove the camera finding nor be
// reported as stale.
TEST(MisfitContent, KnownFindingsAreSetAsideAndStaleOnesReported)
{
    const std::vector<KnownFinding> known{{"a.scene", "Camera/Position", "kept for now"},
                                          {"a.scene", "Mended/Long", "mended since"},
                                          {"b.scene", "Camera/Position", "another file"}};
    std::vector<std::string> findings{"a.scene:Gameplay/Camera/Position: no such member",
                                      "a.scene:Gameplay/Floor: carries tag 0"};
    SetAsideKnown("a.scene", known, findings);
    // Compares the whole list, so order counts: the finding on the floor is kept in its place and
    // the report on "Mended/Long" comes after it. The camera finding is gone.
    EXPECT_EQ(findings, (std::vector<std::string>{
                            "a.scene:Gameplay/Floor: carries tag 0",
                            "a.scene: the known finding \"Mended/Long\" no longer occurs: take it off the list"}));
}
}
