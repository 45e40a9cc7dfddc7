/*
 * Drives whole-scene saving and loading through Core and compares the resulting spaces, entities,
 * parent links, resources and system settings with what was saved or written by hand. Scenes come
 * from prepared fixture files or from a temporary file that a test writes itself. The fixture
 * starts Core anew around every test, with one space already in the world for a load to replace or
 * a failed load to leave alone. A load replaces the old world by the end of a frame, so tests run
 * Frame() before inspecting a loaded world. The current scene path is the other shared state:
 * which failures keep it and which empty it is pinned here.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Resources/Core_Resources.h"
#include "FakeResourceProvider.h"
#include "Core/Core_Space.h"
#include "ProbeSystems.h"
#include "Util/Frametime.h"
#include "Util/JSONSerializer.h"
#include "Util/Object.h"

namespace Vireo::Test
{
namespace
{
// The name is appended with no separator, so VIREO_TEST_SCENES has to end with one itself. Callers
// pass the result's c_str() straight into a call, which works because the temporary string lives
// until that full expression ends.
std::string Fixture(const char* name)
{
    return std::string(VIREO_TEST_SCENES) + name;
}

// Fetches the system from Core on every call instead of caching it, because each test starts Core
// again. The reference must not be kept past Core::Uninitialize.
SProbeOrder5& Order5()
{
    // The cast below is unchecked, so the type name in this lookup and the type in the cast have
    // to stay the same. The lookup result is dereferenced directly, which requires SProbeOrder5 to
    // be registered with reflection.
    const RefVariant system = Core::GetSystem(*Reflection::GetType("SProbeOrder5").DynamicCast<Class>());
    return *static_cast<SProbeOrder5*>(system.GetData());
}
}

// googletest builds a new fixture object for each test, so the members start fresh. Core and
// Frametime are global instead, and whatever SetUp changes in them has to be undone by TearDown or
// it leaks into the next test of the same process.
class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With a manual delta of 0.0 no time passes between frames, so results do not depend on
        // how fast the machine runs.
        Frametime::SetManualDeltaTime(0.0);
        Frametime::Initialize();
        // Installed before Core::Initialize so that resources requested while Core starts already
        // go through the fake provider.
        provider.Install();
        Core::Initialize();
        existing = Core::AddSpace("Existing", UniqueId::Generate());
        Frame();
        // Tests run as parallel processes: each writes a file of its own.
        path = ::testing::TempDir() + "core_scene_test_" + std::to_string(::getpid()) + ".scene";
    }

    void TearDown() override
    {
        // Let go of the handle while Core is still running, so that it does not outlive the
        // objects Core manages. The provider is uninstalled only after Core, mirroring the order
        // in SetUp.
        existing = Handle<Space>();
        Core::Uninitialize();
        provider.Uninstall();
        // Tests that only read fixtures never create this file; the failing remove is harmless and
        // its result is ignored.
        std::remove(path.c_str());
        Frametime::UseRealTime();
    }

    static void Frame()
    {
        // The time is measured before the update so that the systems see the delta of this frame
        // and not of the one before.
        Frametime::Measure();
        Core::Update();
    }

    FakeResourceProvider provider;
    // Turns invalid once a successful load has replaced the world, which tests use as evidence
    // that the old spaces are really gone.
    Handle<Space> existing;
    std::string path;
};

// The world is altered between the save and the load, so that a load which did nothing could not
// pass.
TEST_F(SceneTest, SaveThenLoadReproducesSpacesEntitiesLinksAndSettings)
{
    Handle<Space> gameplay = Core::AddSpace("Gameplay", UniqueId::Generate());
    Handle<Entity> parent = gameplay->AddEntity("Parent", UniqueId::Generate());
    parent->AddComponent<CTransform>()->SetPosition(5, 0, 0);
    parent->AddComponent<CTestValue>(21);
    parent->GetTags().AddTag(4);
    Handle<Entity> child = gameplay->AddEntity("Child", UniqueId::Generate());
    // The child gets no position of its own. Its expected world position of (5, 0, 0) can
    // therefore only come from the parent, which proves that the link works after loading and is
    // not merely recorded.
    ASSERT_TRUE(child->AddComponent<CTransform>()->SetParent(parent->GetComponent<CTransform>()));
    Order5().Speed = 3.0f;
    // Ids are copied out now because the load destroys these objects; afterwards the handles can
    // no longer be asked for them.
    const UniqueId gameplayId = gameplay->GetId();
    const UniqueId existingId = existing->GetId();
    const UniqueId parentId = parent->GetId();
    const UniqueId childId = child->GetId();

    ASSERT_TRUE(Core::SaveScene(path.c_str()));
    EXPECT_EQ(path, Core::GetCurrentScene());
    // The file holds 3.0 and the live system now holds 1.0, so finding 3.0 after the load shows
    // that the settings were read back.
    Order5().Speed = 1.0f;
    Core::AddSpace("Extra", UniqueId::Generate());

    ASSERT_TRUE(Core::LoadScene(path.c_str()));
    Frame();
    EXPECT_EQ(path, Core::GetCurrentScene());
    // "Existing" and "Gameplay" were in the world when it was saved. "Extra" came after the save,
    // so it has to vanish with the old world.
    EXPECT_EQ(2u, Core::GetSpaces().size());
    EXPECT_FALSE(Core::GetSpace("Extra").IsValid());
    EXPECT_EQ("Existing", Core::GetSpace(existingId)->GetName());
    const Handle<Space> loaded = Core::GetSpace(gameplayId);
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ("Gameplay", loaded->GetName());
    const Handle<Entity> loadedParent = loaded->GetEntity(parentId);
    const Handle<Entity> loadedChild = loaded->GetEntity(childId);
    ASSERT_TRUE(loadedParent.IsValid());
    ASSERT_TRUE(loadedChild.IsValid());
    EXPECT_EQ("Parent", loadedParent->GetName());
    EXPECT_TRUE(loadedParent->GetTags().HasTag(4));
    EXPECT_EQ(21, loadedParent->GetComponent<CTestValue>()->Value);
    const Handle<CTransform> childTransform = loadedChild->GetComponent<CTransform>();
    // Compares addresses: the parent must be the very transform in the loaded space, not another
    // one with equal values.
    EXPECT_EQ(loadedParent->GetComponent<CTransform>().Get(), childTransform->GetParent().Get());
    EXPECT_EQ(ZRV_Math::Vector3(5, 0, 0), childTransform->GetWorldPosition());
    EXPECT_EQ(3.0f, Order5().Speed);
    // The old world is gone by the end of the frame.
    EXPECT_FALSE(gameplay.IsValid());
    EXPECT_FALSE(parent.IsValid());
}

// Reads the saved file back as a plain Object tree, without LoadScene, so that the layout itself
// is checked and not just that saving and loading agree with each other.
TEST_F(SceneTest, SavedFileListsResourcesByTypeAndSpacesWithIds)
{
    ASSERT_TRUE(Core::SaveScene(path.c_str()));
    Object scene;
    ASSERT_TRUE(JSONSerializer::DeserializeObject(scene, path.c_str()));
    ASSERT_EQ(3u, scene.GetNumChildren());
    EXPECT_EQ("Resources", scene.GetChild(0).GetName());
    EXPECT_EQ("Spaces", scene.GetChild(1).GetName());
    EXPECT_EQ("Systems", scene.GetChild(2).GetName());
    const Object& resources = scene.GetChild(0).GetValue();
    // The order matters as well as the names: groups are compared by index, and the lookups by
    // number, 3 for models here and 1 for textures in the next test, depend on it.
    const char* const expected[] = {"Animation", "Texture", "Material", "Model", "ParticleEmitter", "Skeleton", "Archetype"};
    ASSERT_EQ(7u, resources.GetNumChildren());
    for (unsigned i = 0; i < 7; ++i)
        EXPECT_EQ(expected[i], resources.GetChild(i).GetName());
    // The default models are in the registry with their files.
    EXPECT_EQ(4u, resources.GetChild(3).GetValue().GetArraySize());
    // The fixture's space is the only one in this world, so it is element 0. Saving writes
    // "Spaces" as an array whose elements carry id and name under "__serialized".
    const Object& space = scene.GetChild(1).GetValue()[0];
    const Object& serialized = space.FindChild(CStrRef("__serialized"))->GetValue();
    EXPECT_EQ(existing->GetId().AsString(), serialized.FindChild(CStrRef("SpaceId"))->GetValue().GetString());
    EXPECT_EQ("Existing", serialized.FindChild(CStrRef("SpaceName"))->GetValue().GetString());
}

// A resource whose file is empty was made at run time: no file could bring it back.
TEST_F(SceneTest, RunTimeResourcesAreNotWrittenIntoTheScene)
{
    const Handle<Resource> kept = Resources::Load(ResourceType::Texture, "kept.dds", "kept", false, UniqueId::Generate());
    const Handle<Resource> runtime =
        Resources::Load(ResourceType::Texture, "made.dds", "made", false, UniqueId::Generate());
    ASSERT_TRUE(kept.IsValid());
    ASSERT_TRUE(runtime.IsValid());
    // Emptying the file name is what turns an ordinary loaded texture into a run-time one. The
    // assertion after it makes sure of that before saving, otherwise the absence of "made" would
    // prove nothing.
    runtime->i_SetResourceFile("");
    ASSERT_TRUE(runtime->IsRuntime());

    ASSERT_TRUE(Core::SaveScene(path.c_str()));
    Object scene;
    ASSERT_TRUE(JSONSerializer::DeserializeObject(scene, path.c_str()));
    const Object& textures = scene.GetChild(0).GetValue().GetChild(1).GetValue();
    // Confirms that index 1 is the texture group, so a changed group order fails here instead of
    // making the counts below misleading.
    ASSERT_EQ("Texture", scene.GetChild(0).GetValue().GetChild(1).GetName());
    std::vector<std::string> names;
    for (auto entry = textures.ArrayBegin(); entry != textures.ArrayEnd(); ++entry)
        names.push_back(entry->FindChild(CStrRef("ResourceName"))->GetValue().GetString());
    // Counting, unlike a plain search, also catches a resource that is written twice.
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "kept"));
    EXPECT_EQ(0, std::count(names.begin(), names.end(), "made"));
}

TEST_F(SceneTest, HandWrittenSceneLoadsWithItsElementForms)
{
    ASSERT_TRUE(Core::LoadScene(Fixture("valid.scene").c_str()));
    Frame();
    EXPECT_FALSE(existing.IsValid());
    const Handle<Space> gameplay = Core::GetSpace("Gameplay");
    ASSERT_TRUE(gameplay.IsValid());
    // The zero ids are mere starting values which FromString overwrites; asserting its result
    // keeps a mistyped id from being mistaken for a missing entity.
    UniqueId rootId(0), leafId(0);
    ASSERT_TRUE(rootId.FromString("00000000-0000-0000-0000-000000000001"));
    ASSERT_TRUE(leafId.FromString("00000000-0000-0000-0000-000000000002"));
    const Handle<Entity> root = gameplay->GetEntity(rootId);
    const Handle<Entity> leaf = gameplay->GetEntity(leafId);
    ASSERT_TRUE(root.IsValid());
    ASSERT_TRUE(leaf.IsValid());
    EXPECT_EQ("Root", root->GetName());
    EXPECT_EQ("Leaf", leaf->GetName());
    EXPECT_TRUE(root->GetTags().HasTag(3));
    const Handle<CTransform> leafTransform = leaf->GetComponent<CTransform>();
    EXPECT_EQ(root->GetComponent<CTransform>().Get(), leafTransform->GetParent().Get());
    // This is the position relative to the root, exactly as the file gives it, while the link to
    // the root is checked separately by address.
    EXPECT_EQ(ZRV_Math::Vector3(1, 0, 0), leafTransform->GetPosition());
    EXPECT_EQ(2.5f, Order5().Speed);
    EXPECT_TRUE(Resources::Get(ResourceType::Model, "crate").IsValid());

    // Reloading the current scene reads the same file again.
    ASSERT_TRUE(Core::LoadScene(Core::GetCurrentScene()));
    // The load was given the path that Core itself handed out, so the text must come through
    // intact even though it is both the input and the value being stored.
    EXPECT_EQ(Fixture("valid.scene"), Core::GetCurrentScene());
}

// Combines the scene fixture with a parameter, the name of a fixture file, so each malformed file
// runs as its own test with its own fresh world.
class MalformedSceneTest : public SceneTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(MalformedSceneTest, FailsWithoutChangingTheWorld)
{
    // A current scene first, so that the failed load visibly empties it.
    ASSERT_TRUE(Core::SaveScene(path.c_str()));
    ASSERT_EQ(path, Core::GetCurrentScene());
    const UniqueId existingId = existing->GetId();
    // Only the return value tells the caller about the failure; the checks that follow cover what
    // must and must not change because of it.
    EXPECT_FALSE(Core::LoadScene(Fixture(GetParam()).c_str()));
    // A frame runs even though the load failed, so that any addition or removal wrongly queued by
    // it would take effect and be noticed.
    Frame();
    EXPECT_TRUE(existing.IsValid());
    EXPECT_EQ(1u, Core::GetSpaces().size());
    // Same address, so the space was left alone and not removed and rebuilt under the same id.
    EXPECT_EQ(existing.Get(), Core::GetSpace(existingId).Get());
    EXPECT_STREQ("", Core::GetCurrentScene());
}

TEST_F(SceneTest, AFailedWriteKeepsTheCurrentScenePath)
{
    ASSERT_TRUE(Core::SaveScene(path.c_str()));
    // The folder does not exist, so the file cannot be created. A failed save keeps the earlier
    // path, whereas a failed read of a scene empties it.
    const std::string unwritable = ::testing::TempDir() + "no_such_folder/scene.scene";
    EXPECT_FALSE(Core::SaveScene(unwritable.c_str()));
    EXPECT_EQ(path, Core::GetCurrentScene());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MalformedSceneTest,
                         ::testing::Values("empty_spaces.scene", "missing_resources.scene", "missing_spaces.scene",
                                           "unknown_resource_type.scene", "missing_object.scene",
                                           "missing_space_name.scene", "not_json.scene", "no_such_file.scene"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // googletest allows only letters, digits and underscores in test
                             // names, so the part from the first dot is cut: "not_json.scene"
                             // becomes "not_json". Fixture names must therefore differ before that
                             // dot.
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

TEST_F(SceneTest, SpacesSharingAnIdKeepTheFirst)
{
    ASSERT_TRUE(Core::LoadScene(Fixture("duplicate_space_id.scene").c_str()));
    Frame();
    // The later space is dropped and the load still succeeds: a repeated id is not a reason to
    // refuse the scene.
    EXPECT_EQ(1u, Core::GetSpaces().size());
    EXPECT_TRUE(Core::GetSpace("First").IsValid());
    EXPECT_FALSE(Core::GetSpace("Second").IsValid());
}

// Parent ids are resolved within the child's own space. Both ends of the link are checked, since a
// child without a parent could still be listed among the children of "Anchor".
TEST_F(SceneTest, AParentIdFromAnotherSpaceLinksNothing)
{
    ASSERT_TRUE(Core::LoadScene(Fixture("cross_space_parent.scene").c_str()));
    Frame();
    const Handle<Space> upper = Core::GetSpace("Upper");
    const Handle<Space> lower = Core::GetSpace("Lower");
    ASSERT_TRUE(upper.IsValid());
    ASSERT_TRUE(lower.IsValid());
    const Handle<Entity> anchor = upper->GetEntity("Anchor");
    const Handle<Entity> stray = lower->GetEntity("Stray");
    ASSERT_TRUE(anchor.IsValid());
    ASSERT_TRUE(stray.IsValid());
    const Handle<CTransform> strayTransform = stray->GetComponent<CTransform>();
    EXPECT_FALSE(strayTransform->GetParent().IsValid());
    EXPECT_TRUE(anchor->GetComponent<CTransform>()->GetChildren().empty());
    EXPECT_EQ(ZRV_Math::Vector3(2, 0, 0), strayTransform->GetWorldPosition());
}

TEST_F(SceneTest, SavingToTheCurrentScenePathKeepsIt)
{
    ASSERT_TRUE(Core::SaveScene(path.c_str()));
    // Passes Core's own current path back in, so storing the path must cope with a source that is
    // already the current value. The load below repeats this for reading.
    ASSERT_TRUE(Core::SaveScene(Core::GetCurrentScene()));
    EXPECT_EQ(path, Core::GetCurrentScene());
    ASSERT_TRUE(Core::LoadScene(Core::GetCurrentScene()));
    EXPECT_EQ(path, Core::GetCurrentScene());
}

TEST_F(SceneTest, ANullPathIsRefused)
{
    ASSERT_TRUE(Core::SaveScene(path.c_str()));
    // A refused save has no effect on the current path, while the refused load further down
    // empties it.
    EXPECT_FALSE(Core::SaveScene(nullptr));
    EXPECT_EQ(path, Core::GetCurrentScene());
    // Like a file that cannot be read: the world stays and the path is forgotten.
    EXPECT_FALSE(Core::LoadScene(static_cast<const char*>(nullptr)));
    EXPECT_STREQ("", Core::GetCurrentScene());
    EXPECT_TRUE(Core::GetSpace("Existing").IsValid());
}

TEST_F(SceneTest, OverlongPathsAreRefusedRatherThanCut)
{
    // The temporary folder's name comes on top of k_MaxScenePath characters, so the whole is over
    // the limit however short that folder is.
    const std::string longPath = ::testing::TempDir() + std::string(Core::k_MaxScenePath, 'x');
    EXPECT_FALSE(Core::SaveScene(longPath.c_str()));
    EXPECT_FALSE(Core::LoadScene(longPath.c_str()));
    ASSERT_TRUE(Core::SaveScene(path.c_str()));
    // Repeated with a current scene set: an overlong path is turned down without emptying the
    // current path, unlike a null path or a file that cannot be read.
    EXPECT_FALSE(Core::LoadScene(longPath.c_str()));
    EXPECT_EQ(path, Core::GetCurrentScene());
}
}

namespace Vireo::Test
{
namespace
{
// Uses EXPECT because googletest's ASSERT macros return without a value and cannot be used in a
// function that returns one. A malformed text is reported and the test goes on.
UniqueId Id(const char* text)
{
    UniqueId id;
    EXPECT_TRUE(id.FromString(text)) << text;
    return id;
}

// Hands the path back so that the call can be nested inside LoadScene. Mode "wb" discards earlier
// content, which lets one test write several scenes in turn to the same path, and it leaves line
// ends untranslated.
std::string WriteScene(const std::string& path, const std::string& text)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    return path;
}

// A space "Gameplay" holding a root and a child linked by id; `rootX` and
// `leafComponents` are spliced in as JSON text.
std::string LinkedScene(const std::string& rootX, const std::string& leafComponents)
{
    // Nothing checks the spliced text, so callers can plant tokens like 0e39 or NaN, and a string
    // has to bring its own quotes. The scene also covers the other accepted forms: "Spaces" as an
    // object keyed by name, and an entity whose "__serialized" is just its id, with the name given
    // in "__object".
    return R"({ "Resources": { "Model": [] }, "Spaces": { "Gameplay": { "Entities": [
        { "__serialized": { "EntityName": "Root", "EntityId": "00000000-0000-0000-0000-000000000001" },
          "__object": { "Components": [ { "__serialized": { "ComponentId": "00000000-0000-0000-0000-0000000000c0",
                                                              "ComponentType": "CTransform" },
                                          "__object": { "Position": { "x": )" +
           rootX + R"(, "y": 2.0, "z": 0.0 } } } ] } },
        { "__serialized": "00000000-0000-0000-0000-000000000002",
          "__object": { "Name": "Leaf", "Components": [ )" +
           leafComponents + R"( ] } } ] } } })";
}

// The parent id must match the id of "Root" in LinkedScene. With an unrotated, unscaled root the
// leaf's world position is the root's position plus (1, 0, 0).
const char* const k_LinkedLeaf = R"({ "__serialized": { "ComponentId": "00000000-0000-0000-0000-0000000000c1",
                                                       "ComponentType": "CTransform" },
    "__object": { "Position": { "x": 1.0, "y": 0.0, "z": 0.0 },
                  "Parent": { "UUID": "00000000-0000-0000-0000-000000000001" } } })";
}

// This number once read as -1.5e228, leaving the root far away and its child at NaN.
TEST_F(SceneTest, APositionWrittenWithAnExponentOfAZeroReadsAsZero)
{
    // 0e39 is valid JSON for 0 times 10^39, which is 0, although 10^39 by itself is too large for
    // a float.
    ASSERT_TRUE(Core::LoadScene(WriteScene(path, LinkedScene("0e39", k_LinkedLeaf)).c_str()));
    Frame();
    const Handle<Space> gameplay = Core::GetSpace("Gameplay");
    ASSERT_TRUE(gameplay.IsValid());
    const Handle<CTransform> root = gameplay->GetEntity(Id("00000000-0000-0000-0000-000000000001"))
                                        ->GetComponent<CTransform>();
    const Handle<CTransform> leaf = gameplay->GetEntity(Id("00000000-0000-0000-0000-000000000002"))
                                        ->GetComponent<CTransform>();
    EXPECT_EQ(root->GetPosition(), ZRV_Math::Vector3(0, 2, 0));
    // Root (0, 2, 0) plus leaf (1, 0, 0) gives (1, 2, 0). A NaN in the root would spread into this
    // sum and fail the comparison.
    EXPECT_EQ(leaf->GetWorldPosition(), ZRV_Math::Vector3(1, 2, 0));
}

TEST_F(SceneTest, RefusalsAndMemberWarningsNameTheFileAndTheElement)
{
    struct Case
    {
        // Printed only when an expectation fails, to tell which row of the table it was.
        const char* name;
        std::string text;
        std::vector<std::string> expected; // parts of the messages on either stream
    };
    // Rows mix scenes that are refused as a whole with scenes that load but skip or warn about one
    // element. Positions in the messages count from zero, so the second space is "space 1" and the
    // first model entry is "entry 0". The path is joined in at run time because it contains the
    // process id.
    const Case cases[] = {
        {"no spaces", R"({ "Resources": { "Model": [] } })", {"Rejecting scene file '" + path + "': \"Spaces\" is missing"}},
        {"second space without a name",
         R"({ "Resources": { "Model": [] }, "Spaces": [
              { "__serialized": { "SpaceId": "00000000-0000-0000-0000-0000000000f1", "SpaceName": "A" }, "__object": {} },
              { "__serialized": { "SpaceId": "00000000-0000-0000-0000-0000000000f2" }, "__object": {} } ] })",
         {"Rejecting scene file '" + path + "': space 1 lacks"}},
        {"resource entry without a file", R"({ "Resources": { "Model": [ {}, { "ResourceName": "a" } ] }, "Spaces": [] })",
         {"Rejecting scene file '" + path + "': entry 0 of resource group \"Model\""}},
        {"position of the wrong kind", LinkedScene("\"left\"", k_LinkedLeaf),
         {"could not read 'x' of Vector3 in file '" + path + "', space 'Gameplay', Entities[0]"}},
        {"component of no registered type", LinkedScene("1.0", R"("NoSuchComponent")"),
         {"Skipping component 'NoSuchComponent' of entity 'Leaf' in file '" + path +
          "', space 'Gameplay', Entities[1] '00000000-0000-0000-0000-000000000002', Components[0]"}},
        {"entity name of the wrong kind and settings of a system that is not registered",
         R"({ "Resources": { "Model": [] }, "Spaces": [
              { "__serialized": { "SpaceId": "00000000-0000-0000-0000-0000000000f1", "SpaceName": "A" },
                "__object": { "Entities": [ { "__serialized": { "EntityName": 7 }, "__object": { "Components": [] } } ] } } ],
              "Systems": { "SNoSuchSystem": { "Speed": 2 } } })",
         {"Skipping an entity of space 'A' in file '" + path + "'", "its \"EntityName\" is not a text",
          "Skipping the settings of system 'SNoSuchSystem' in file '" + path + "'"}},
        // A player at NaN would draw nothing at all.
        {"position at NaN", LinkedScene("NaN", k_LinkedLeaf), {"'" + path + "'", "at offset"}},
    };
    for (const Case& c : cases)
    {
        WriteScene(path, c.text);
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        // The result is ignored on purpose, since some rows are refused and others load with a
        // warning; only the messages matter here.
        Core::LoadScene(path.c_str());
        // Both captures end before any expectation runs, otherwise googletest's own failure output
        // would be swallowed. The streams are joined so that a message may appear on either.
        const std::string messages = ::testing::internal::GetCapturedStdout() + ::testing::internal::GetCapturedStderr();
        // Completes the replacement of the world before the next row loads its scene.
        Frame();
        for (const std::string& part : c.expected)
            EXPECT_NE(messages.find(part), std::string::npos) << c.name << "\n" << messages;
    }
}

TEST_F(SceneTest, AParentWithoutATransformDropsTheLinkWhileAnAbsentOneKeepsTheId)
{
    ASSERT_TRUE(Core::LoadScene(Fixture("parent_ids.scene").c_str()));
    Frame();
    const Handle<Space> gameplay = Core::GetSpace("Gameplay");
    ASSERT_TRUE(gameplay.IsValid());
    const Handle<Entity> child = gameplay->GetEntity("Child");
    const Handle<Entity> orphan = gameplay->GetEntity("Orphan");
    ASSERT_TRUE(child.IsValid());
    ASSERT_TRUE(orphan.IsValid());
    // Makes sure the parent entity itself was loaded, so that the child's missing link is down to
    // the missing transform and not to a missing entity.
    ASSERT_TRUE(gameplay->GetEntity("Holder").IsValid());

    // The named parent is in the space but has no transform: linking to its
    // (empty) transform leaves a root that names no parent.
    const Handle<CTransform> childTransform = child->GetComponent<CTransform>();
    EXPECT_FALSE(childTransform->GetParent().IsValid());
    EXPECT_EQ(k_ObjectInvalid, childTransform->GetParentId());

    // The named parent is not in the space: the id is kept for a later link.
    UniqueId absent(0);
    // Has to equal the parent id that parent_ids.scene gives to "Orphan".
    ASSERT_TRUE(absent.FromString("00000000-0000-0000-0000-000000000099"));
    const Handle<CTransform> orphanTransform = orphan->GetComponent<CTransform>();
    EXPECT_FALSE(orphanTransform->GetParent().IsValid());
    EXPECT_EQ(absent, orphanTransform->GetParentId());
}
}
