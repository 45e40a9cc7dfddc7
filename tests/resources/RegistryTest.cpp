/*
 * Tests the resource registry against a RecordingProvider, so what is checked is the registry's
 * own bookkeeping: names, ids, paths, handle lifetime, unload order and the rule that files stay
 * below the root. Resources enter through Load, which is given a file and a name, or through
 * LoadResourceEntry, which takes both from a scene entry; the provider's call log then shows
 * whether the registry asked for a file and under which path. The registry is static state shared
 * by the tests, so the fixture starts it before and shuts it down after each of its tests.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Core/Core_TriggerAttr.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Reflection/RefVariant.h"
#include "Reflection/Serialization.h"
#include "Core/Resources/Core_Resources.h"
#include "Reflection/Arguments.h"
#include "Reflection/Class.h"
#include "Reflection/Function.h"
#include "Reflection/Reflection.h"
#include "RecordingProvider.h"
#include "Util/Object.h"

namespace Vireo::Test
{
namespace
{
// One known id for tests that need a predictable value. It is parsed from text once, on the first
// call. Several resources may be loaded with it, since the registry tells them apart by kind and
// name.
const UniqueId& FixedId()
{
    static UniqueId s_Id = [] {
        UniqueId id(0);
        id.FromString("00000000-0000-0000-0000-0000000000a1");
        return id;
    }();
    return s_Id;
}

// Builds the entry a scene file would hold for one resource. A null argument leaves its member out
// altogether, while a text, even one without characters, is added; the tests for incomplete
// entries depend on that difference.
Object Entry(const char* id, const char* file, const char* name)
{
    Object entry(ot_Composition);
    if (id != nullptr)
        entry.AddChild(CStrRef("ResourceId"), Object(CStrRef(id)));
    if (file != nullptr)
        entry.AddChild(CStrRef("ResourceFile"), Object(CStrRef(file)));
    if (name != nullptr)
        entry.AddChild(CStrRef("ResourceName"), Object(CStrRef(name)));
    return entry;
}
}

class RegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only textures and archetypes get a folder of their own. Files of the other kinds are
        // joined to the root directly, so the model file "a.zrv" becomes "resources\\a.zrv" in the
        // expected paths below.
        Resources::Initialize("resources\\");
        Resources::SetDirectory(ResourceType::Texture, "textures\\");
        Resources::SetDirectory(ResourceType::Archetype, "archetypes\\");
        provider.InstallFor({ResourceType::Animation, ResourceType::Texture, ResourceType::Material,
                             ResourceType::Model, ResourceType::ParticleEmitter, ResourceType::Skeleton,
                             ResourceType::Archetype});
    }
    void TearDown() override
    {
        // Uninitialize comes first because it still unloads through the provider. RemoveAll then
        // takes out the registry's pointers before the provider member is destroyed with the
        // fixture.
        Resources::Uninitialize();
        RecordingProvider::RemoveAll();
    }

    RecordingProvider provider;
};

TEST_F(RegistryTest, SameNameTwiceGivesTheFirstResourceAndNeverReadsTheSecondFile)
{
    const Handle<Resource> first = Resources::Load(ResourceType::Texture, "a.dds", "wall", false, FixedId());
    // The second call differs in file and id but not in kind and name, and those two decide. It
    // therefore returns the first object, which keeps FixedId, and the log holds a.dds alone.
    const Handle<Resource> second =
        Resources::Load(ResourceType::Texture, "b.dds", "wall", false, UniqueId::Generate());
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(std::vector<std::string>{"resources\\textures\\a.dds"}, provider.PathsOf("load"));
    EXPECT_EQ(FixedId(), second->GetId());
}

TEST_F(RegistryTest, PathIsRootFolderAndFileJoinedUnlessFullAndIsStoredWithNameAndId)
{
    struct Case
    {
        const char* file;
        bool fullPath;
        const char* expected;
    };
    // With fullPath false the path is root, kind folder and file: "resources\\" + "textures\\" +
    // "a.dds". With fullPath true the text is taken as it stands, so c.dds does not end up in the
    // textures folder.
    const Case cases[] = {
        {"a.dds", false, "resources\\textures\\a.dds"},
        {"sub\\b.dds", false, "resources\\textures\\sub\\b.dds"},
        {"resources\\elsewhere\\c.dds", true, "resources\\elsewhere\\c.dds"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The file doubles as the name to give each row a name of its own; a repeated name would
        // return the earlier resource and leave the log unchanged.
        const Handle<Resource> resource = Resources::Load(ResourceType::Texture, c.file, c.file, c.fullPath, FixedId());
        ASSERT_TRUE(resource.IsValid());
        EXPECT_EQ(c.expected, provider.calls.back().path);
        EXPECT_EQ(c.expected, resource->GetResourceFile());
        EXPECT_EQ(c.file, resource->GetResourceName());
        EXPECT_EQ(FixedId(), resource->GetId());
    }
}

TEST_F(RegistryTest, EntryWrittenFromAResourceLoadsFromTheSamePathInAFreshRegistry)
{
    Object entry;
    // The resource stores its joined path, so that is what the entry carries.
    Resources::Load(ResourceType::Texture, "a.dds", "wall", false, FixedId())->SerializeResourceEntry(entry);
    ASSERT_EQ(3u, entry.GetNumChildren());
    EXPECT_EQ("ResourceId", entry.GetChild(0).GetName());
    EXPECT_EQ("ResourceFile", entry.GetChild(1).GetName());
    EXPECT_EQ("ResourceName", entry.GetChild(2).GetName());
    // A restart empties the registry, so the next call cannot be answered from the registered name
    // and has to load.
    Resources::Uninitialize();
    Resources::Initialize("resources\\");
    Resources::SetDirectory(ResourceType::Texture, "textures\\");
    const Handle<Resource> loaded = Resources::LoadResourceEntry(ResourceType::Texture, entry);
    ASSERT_TRUE(loaded.IsValid());
    // The entry's file counts as a full path. Joining it again would give
    // "resources\\textures\\resources\\textures\\a.dds".
    EXPECT_EQ("resources\\textures\\a.dds", provider.calls.back().path);
    EXPECT_EQ("wall", loaded->GetResourceName());
    EXPECT_EQ(FixedId(), loaded->GetId());
}

TEST_F(RegistryTest, EntriesWithoutIdOrWithMalformedIdGetFreshIdsAndRegisteredNamesKeepTheirOwn)
{
    const Handle<Resource> noId =
        Resources::LoadResourceEntry(ResourceType::Model, Entry(nullptr, "resources\\models\\a.zrv", "a"));
    const Handle<Resource> badId =
        Resources::LoadResourceEntry(ResourceType::Model, Entry("not an id", "resources\\models\\b.zrv", "b"));
    ASSERT_TRUE(noId.IsValid());
    ASSERT_TRUE(badId.IsValid());
    // Neither entry supplies a usable id, so each resource gets one of its own rather than a
    // shared invalid value.
    EXPECT_NE(noId->GetId(), badId->GetId());
    for (const Handle<Resource>& resource : {noId, badId})
    {
        EXPECT_NE(k_ObjectInvalid, resource->GetId());
        EXPECT_FALSE(resource->IsRemoved());
    }
    // The name "a" is already registered for models, so this entry's different id and file are
    // both ignored, and the load count stays at the two loads from above.
    const Handle<Resource> again = Resources::LoadResourceEntry(
        ResourceType::Model, Entry("00000000-0000-0000-0000-0000000000ff", "resources\\models\\other.zrv", "a"));
    EXPECT_EQ(noId.Get(), again.Get());
    EXPECT_EQ(noId->GetId(), again->GetId());
    EXPECT_EQ(2u, provider.PathsOf("load").size());
}

TEST_F(RegistryTest, PlainValuesAndEntriesLackingTextsGiveNothing)
{
    // Has a ResourceName member whose value is no text, unlike the third case below, where the
    // member is absent.
    Object numberName = Entry(nullptr, "resources\\models\\a.zrv", nullptr);
    numberName.AddChild(CStrRef("ResourceName"), Object(ot_Null));
    const Object cases[] = {Object(), Object(ot_Null), Entry(nullptr, "resources\\models\\a.zrv", nullptr),
                            Entry(nullptr, nullptr, "a"), numberName};
    for (const Object& entry : cases)
        EXPECT_FALSE(Resources::LoadResourceEntry(ResourceType::Model, entry).IsValid());
    // The entries are turned down before the provider is asked, not by a failing load.
    EXPECT_TRUE(provider.calls.empty());
}

TEST_F(RegistryTest, AnEntryNamingARegisteredResourceNeedsNoOtherMember)
{
    const Handle<Resource> loaded = Resources::Load(ResourceType::Model, "m.zrv", "m", false, FixedId());
    ASSERT_TRUE(loaded.IsValid());
    // Here ResourceFile exists but holds no text. That does not matter while the name is
    // registered, because the lookup by name comes before the file is needed.
    Object fileAsNumber = Entry(nullptr, nullptr, "m");
    fileAsNumber.AddChild(CStrRef("ResourceFile"), Object(ot_Null));
    for (const Object& entry : {Entry(nullptr, nullptr, "m"), fileAsNumber})
    {
        const Handle<Resource> found = Resources::LoadResourceEntry(ResourceType::Model, entry);
        ASSERT_TRUE(found.IsValid());
        EXPECT_EQ(loaded.Get(), found.Get());
    }
    // The same name-only entry for a kind that lacks the name still has nothing to load.
    EXPECT_FALSE(Resources::LoadResourceEntry(ResourceType::Texture, Entry(nullptr, nullptr, "m")).IsValid());
    EXPECT_EQ(1u, provider.PathsOf("load").size());
}

TEST_F(RegistryTest, UnloadInvalidatesEveryHandleAndALaterLoadReadsAgain)
{
    Handle<Resource> kept = Resources::Load(ResourceType::Model, "m.zrv", "m", false, FixedId());
    // A second handle from a separate lookup shows that unloading ends the object itself and not
    // just the handle that loaded it.
    const Handle<Resource> other = Resources::Get(ResourceType::Model, "m");
    ASSERT_TRUE(Resources::Unload(ResourceType::Model, "m"));
    EXPECT_FALSE(kept.IsValid());
    EXPECT_FALSE(other.IsValid());
    // The handle is invalid because its object is gone, not because it was cleared: the control
    // block is still attached.
    EXPECT_NE(nullptr, kept.GetControlBlock());
    EXPECT_FALSE(Resources::Get(ResourceType::Model, "m").IsValid());
    // The name is no longer registered and the handle no longer valid, so a repeated unload gives
    // false in both forms and does no harm.
    EXPECT_FALSE(Resources::Unload(ResourceType::Model, "m"));
    EXPECT_FALSE(Resources::Unload(kept));
    EXPECT_TRUE(Resources::Load(ResourceType::Model, "m.zrv", "m", false, FixedId()).IsValid());
    EXPECT_EQ(2u, provider.PathsOf("load").size());
}

TEST_F(RegistryTest, ResourceDestroyedBehindTheRegistrysBackIsGoneAndItsNameLoadsAgain)
{
    Handle<Resource> model = Resources::Load(ResourceType::Model, "m.zrv", "m", false, FixedId());
    // Destroys the object without Unload, so the registry is left holding an entry whose handle
    // has died.
    model.i_Destroy();
    EXPECT_FALSE(Resources::Get(ResourceType::Model, "m").IsValid());
    EXPECT_TRUE(Resources::Load(ResourceType::Model, "m.zrv", "m", false, FixedId()).IsValid());
    EXPECT_EQ(2u, provider.PathsOf("load").size());
    // The new resource takes the place of the dead entry; they are not listed side by side.
    EXPECT_EQ(1u, Resources::GetResources(ResourceType::Model).size());
}

TEST_F(RegistryTest, RefusedUnloadChangesNothing)
{
    const Handle<Resource> model = Resources::Load(ResourceType::Model, "m.zrv", "m", false, FixedId());
    provider.refuseUnloads = true;
    // When the provider says no, the registry has to keep its entry, or a living object would
    // become unreachable by name.
    EXPECT_FALSE(Resources::Unload(model));
    EXPECT_TRUE(model.IsValid());
    EXPECT_EQ(model.Get(), Resources::Get(ResourceType::Model, "m").Get());
    // Flush keeps the refused entries and goes on.
    Resources::Flush(ResourceType::Model);
    EXPECT_EQ(1u, Resources::GetResources(ResourceType::Model).size());
}

TEST_F(RegistryTest, FlushEmptiesOneKindAndLeavesTheOthers)
{
    // Loaded as b, then a, so the unload order checked at the end cannot simply be the load order.
    Resources::Load(ResourceType::Model, "b.zrv", "b", false, FixedId());
    Resources::Load(ResourceType::Model, "a.zrv", "a", false, FixedId());
    const Handle<Resource> texture = Resources::Load(ResourceType::Texture, "t.dds", "t", false, FixedId());
    Resources::Flush(ResourceType::Model);
    EXPECT_TRUE(Resources::GetResources(ResourceType::Model).empty());
    EXPECT_TRUE(texture.IsValid());
    // Walked in name order.
    EXPECT_EQ((std::vector<std::string>{"resources\\a.zrv", "resources\\b.zrv"}), provider.PathsOf("unload"));
}

TEST_F(RegistryTest, UninitializeUnloadsEveryKindInValueOrderArchetypesLast)
{
    // The load order is the reverse of the expected unload order, so the order can only come from
    // the kinds.
    Resources::Load(ResourceType::Archetype, "p.archetype", "p", false, FixedId());
    Resources::Load(ResourceType::Skeleton, "s", "s", false, FixedId());
    Resources::Load(ResourceType::Animation, "a", "a", false, FixedId());
    // Called here so that its effect can be examined; TearDown calls it once more on the registry
    // that is already shut down.
    Resources::Uninitialize();
    std::vector<ResourceType> order;
    for (const RecordingProvider::Call& call : provider.calls)
    {
        if (call.operation == "unload")
            order.push_back(call.type);
    }
    EXPECT_EQ((std::vector<ResourceType>{ResourceType::Animation, ResourceType::Skeleton, ResourceType::Archetype}),
              order);
    EXPECT_FALSE(Resources::IsInitialized());
}

TEST_F(RegistryTest, ResourcesAreListedInNameOrder)
{
    // The load order differs from the expected list, which shows that the listing sorts by name.
    for (const char* name : {"zeta", "Alpha", "beta"})
        Resources::Load(ResourceType::Material, name, name, false, FixedId());
    std::vector<std::string> names;
    for (const Handle<Resource>& resource : Resources::GetResources(ResourceType::Material))
        names.push_back(resource->GetResourceName());
    EXPECT_EQ((std::vector<std::string>{"Alpha", "beta", "zeta"}), names);
}

TEST_F(RegistryTest, TypedLookupsOfAnotherClassOrKindAreEmpty)
{
    Resources::Load(ResourceType::Archetype, "r.archetype", "record", false, FixedId());
    Resources::Load(ResourceType::Model, "m.zrv", "model", false, FixedId());
    EXPECT_TRUE(Resources::Get(ResourceType::Archetype, "record").IsValid());
    // The provider makes a RecordedResource for this kind, not an Archetype. The untyped lookup
    // finds it, but the typed one has to check the class and gives an empty handle.
    EXPECT_FALSE(Resources::Get<Archetype>("record").IsValid());
    // Names belong to a kind: "model" is registered for models only, so neither the archetype nor
    // the texture lookup sees it.
    EXPECT_FALSE(Resources::GetArchetypeByName("model").IsValid());
    EXPECT_FALSE(Resources::Get(ResourceType::Texture, "model").IsValid());
}

TEST_F(RegistryTest, ReloadGoesToTheProviderAndKeepsTheObject)
{
    const Handle<Resource> model = Resources::Load(ResourceType::Model, "m.zrv", "m", false, FixedId());
    ASSERT_TRUE(Resources::Reload(model));
    // The untyped handle can be cast directly because the provider makes RecordedResource objects
    // for models. The count of 1 shows that the same object was reloaded rather than replaced.
    EXPECT_EQ(1, static_cast<RecordedResource*>(model.Get())->Reloads);
    EXPECT_EQ(model.Get(), Resources::Get(ResourceType::Model, "m").Get());
    EXPECT_FALSE(Resources::Reload(Handle<Resource>()));
}

TEST_F(RegistryTest, FailedLoadRegistersNothing)
{
    provider.failLoads = true;
    EXPECT_FALSE(Resources::Load(ResourceType::Model, "m.zrv", "m", false, FixedId()).IsValid());
    // A failed load must leave no empty entry behind, since that would occupy the name.
    EXPECT_TRUE(Resources::GetResources(ResourceType::Model).empty());
}

TEST_F(RegistryTest, KindWithoutProviderGivesNothingAndSaysWhich)
{
    // Takes out one kind after the fixture has installed them all; the others keep the provider.
    Resources::SetProvider(ResourceType::ParticleEmitter, nullptr);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(Resources::Load(ResourceType::ParticleEmitter, "fire.json", "fire", false, FixedId()).IsValid());
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find("ParticleEmitter"));
    // The message carries the joined path, so it shows where the file would have been looked for.
    EXPECT_NE(std::string::npos, output.find("resources\\fire.json"));
    EXPECT_TRUE(provider.calls.empty());
}

TEST_F(RegistryTest, CallsBeforeInitializeGiveNothing)
{
    // Undoes the fixture's start-up. The providers are still installed, so the empty call log at
    // the end shows that the registry itself turned the calls away.
    Resources::Uninitialize();
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(Resources::Load(ResourceType::Model, "m.zrv", "m", false, FixedId()).IsValid());
    const std::string output = ::testing::internal::GetCapturedStdout();
    // Before start-up the message names the file as it was passed in, without a root.
    EXPECT_NE(std::string::npos, output.find("Model 'm.zrv'"));
    EXPECT_FALSE(Resources::Get(ResourceType::Model, "m").IsValid());
    EXPECT_TRUE(Resources::GetResources(ResourceType::Model).empty());
    EXPECT_FALSE(Resources::Unload(ResourceType::Model, "m"));
    Resources::Flush();
    EXPECT_TRUE(provider.calls.empty());
}

// Every file read through the registry stays under the root.
TEST_F(RegistryTest, PathRule)
{
    struct Case
    {
        const char* file;
        bool fullPath;
        bool allowed;
    };
    // A ".." step is refused wherever it stands, even in "sub/../a.dds", which would end up below
    // the root again; "..a.dds" passes because there the dots are part of a file name. Full paths
    // have to begin with the root as a whole folder, so "resourcesX\\a.dds" fails, while a leading
    // ".\\" or forward slashes are accepted. Paths starting with a slash or a drive letter are
    // refused in both forms.
    const Case cases[] = {
        {"a.dds", false, true},
        {"sub\\a.dds", false, true},
        {"..\\a.dds", false, false},
        {"sub\\..\\..\\a.dds", false, false},
        {"sub/../a.dds", false, false},
        {"/etc/passwd", false, false},
        {"C:\\Windows\\a.dds", false, false},
        {"..a.dds", false, true},
        {"resources\\textures\\a.dds", true, true},
        {".\\resources\\textures\\a.dds", true, true},
        {"resources/textures/a.dds", true, true},
        {"textures\\a.dds", true, false},
        {"resourcesX\\a.dds", true, false},
        {"resources\\..\\secret.dds", true, false},
        {"resources\\textures\\..\\..\\secret.dds", true, false},
        {"/resources/a.dds", true, false},
        {"C:\\resources\\a.dds", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // Cleared for each row, so the count below is exactly 1 for an allowed path and 0 for a
        // refused one.
        provider.calls.clear();
        ::testing::internal::CaptureStderr();
        const Handle<Resource> resource = Resources::Load(ResourceType::Texture, c.file, c.file, c.fullPath, FixedId());
        const std::string output = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.allowed, resource.IsValid());
        EXPECT_EQ(c.allowed ? 1u : 0u, provider.calls.size());
        if (!c.allowed)
        {
            // A refusal goes to stderr and quotes the file as written, so the bad reference can be
            // found.
            EXPECT_NE(std::string::npos, output.find(c.file)) << output;
        }
    }
}

TEST_F(RegistryTest, EntryOfARuntimeResourceReadsNothingAndSaysNothing)
{
    ::testing::internal::CaptureStdout();
    // Entry skips only null texts, so the ResourceFile member is present here. An entry like this
    // is a normal part of a scene, hence no message is allowed.
    EXPECT_FALSE(Resources::LoadResourceEntry(ResourceType::Texture, Entry(nullptr, "", "made at run time")).IsValid());
    EXPECT_EQ("", ::testing::internal::GetCapturedStdout());
    EXPECT_TRUE(provider.calls.empty());
}

TEST_F(RegistryTest, PathRuleHoldsForSceneEntries)
{
    // Scene entries hold full paths. This one begins with the root but climbs out of it, so the
    // right beginning alone is not enough.
    const Handle<Resource> escaping =
        Resources::LoadResourceEntry(ResourceType::Model, Entry(nullptr, "resources\\..\\..\\etc\\m.zrv", "m"));
    EXPECT_FALSE(escaping.IsValid());
    EXPECT_TRUE(provider.calls.empty());
}

TEST_F(RegistryTest, PathRuleHoldsForModelComponentEntries)
{
    struct Case
    {
        const char* file;
        bool read;
    };
    const Case cases[] = {
        {"resources\\models\\crate.zrv", true},
        {"resources\\..\\..\\crate.zrv", false},
        {"/resources/models/crate.zrv", false},
    };
    // The component's type answers only once defined, as the program's start-up does for every type.
    KindOf<CModel>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        provider.calls.clear();
        CModel model;
        Object component(ot_Composition);
        // The file also serves as the name, so no row finds a resource registered by an earlier
        // one and each has to go through the path check.
        component.AddChild(CStrRef("Model"), Entry(nullptr, c.file, c.file));
        // Reads the object into the component through reflection, so the Model member is handled
        // as it would be in a component read from a scene.
        FromObject(component, RefVariant(model));
        // An allowed file gives exactly one load with the path unchanged; a refused one gives an
        // empty list.
        EXPECT_EQ(c.read ? std::vector<std::string>{c.file} : std::vector<std::string>{}, provider.PathsOf("load"));
    }
}

// Runs without the fixture and so starts and stops the registry itself. It shares its suite name
// with tests in another file that also use TEST; gtest does not allow TEST and TEST_F to be mixed
// in one suite.
TEST(ResourceRegistration, GetArchetypeIsATriggerFunctionOfResources)
{
    Resources::Initialize("resources\\");
    const Handle<Class> resources = Reflection::GetType("Resources").DynamicCast<Class>();
    ASSERT_TRUE(resources.IsValid());
    const Handle<Function> function = resources->GetFunction("GetArchetype");
    ASSERT_TRUE(function.IsValid());
    const Handle<TriggerAttr> trigger = function->GetAttribute<TriggerAttr>();
    ASSERT_TRUE(trigger.IsValid());
    EXPECT_EQ("Resources", trigger->Category);
    // The text is compared literally, so changing the wording or the {0:name} placeholder at the
    // registration fails here.
    EXPECT_EQ("Get archetype named {0:name}", trigger->Text);
    Resources::Uninitialize();
}
}
