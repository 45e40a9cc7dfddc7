/*
 * Exercises archetypes, entity templates kept as JSON, through loading, saving, editing, copying,
 * reloading, instancing and unloading. The fixture starts Resources, the providers and Core in
 * that order, writes a three-level crate file, and takes Core down before Resources. Load reads a
 * file under a fresh id, and ExpectCrate compares an archetype with what the crate file says, so
 * the tests for saving, copying and failed reloads share one measure of "nothing was lost". The
 * malformed-file suite runs on the same fixture; only the layout test does without it.
 */
#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include <gtest/gtest.h>

#include "../core/TestComponents.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Archetype.h"
#include "Core/Resources/Core_CoreResourceProvider.h"
#include "Core/Resources/Core_Resources.h"
#include "RecordingProvider.h"
#include "Reflection/Arguments.h"
#include "Reflection/Class.h"
#include "Reflection/Function.h"
#include "Reflection/Reflection.h"
#include "Reflection/ValVariant.h"
#include "ResourceRoot.h"
#include "Core/Core_VariantCast.h"
#include "Reflection/Serialization.h"
#include "Util/JSONSerializer.h"
#include "Util/Object.h"

namespace Vireo::Test
{
namespace
{
// A crate with a value and tag 4, a lid child (value 2) whose own child is a hinge.
const char* const k_Crate = R"({
  "Name": "Crate",
  "Tags": { "Tags": [4] },
  "Components": [ "CTransform", { "__serialized": "CTestValue", "__object": { "Value": 7 } } ],
  "Children": [
    { "Name": "Lid", "Tags": { "Tags": [] },
      "Components": [ { "__serialized": "CTransform", "__object": { "Position": { "x": 0, "y": 1, "z": 0 } } },
                      { "__serialized": "CTestValue", "__object": { "Value": 2 } } ],
      "Children": [ { "Name": "Hinge", "Tags": { "Tags": [] }, "Components": [ "CTransform" ] } ] }
  ]
})";

// Returns -1 when the entity has no CTestValue. The files here hold only values such as 2, 7 and
// 11, so a missing component can't be taken for a stored value.
int ValueOf(const Entity& entity)
{
    const Handle<CTestValue> value = entity.GetComponent<CTestValue>();
    return value.IsValid() ? value->Value : -1;
}

// Goes through the transform hierarchy and not through the list of serialized children, so it
// works for entities in a space as well as for archetypes. The entity must have a CTransform.
std::vector<Entity*> ChildrenOf(const Entity& entity)
{
    std::vector<Entity*> children;
    for (CTransform* child : entity.GetComponent<CTransform>()->GetChildren())
        children.push_back(child->GetOwner());
    return children;
}
}

class ArchetypeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::Initialize(root.Root());
        others.InstallFor({ResourceType::Model, ResourceType::Material});
        core.Initialize();
        Core::Initialize();
        root.Write("archetypes/Crate.archetype", k_Crate);
    }
    void TearDown() override
    {
        Core::Uninitialize();
        Resources::Uninitialize();
        RecordingProvider::RemoveAll();
    }

    // The name given here is the resource name, which is separate from the entity name in the
    // file: the crate is loaded as "crate" while its entity is called "Crate".
    Handle<Archetype> Load(const char* file, const char* name)
    {
        return Resources::Load<Archetype>(file, name, false, UniqueId::Generate());
    }

    // The loaded crate as the file gives it.
    static void ExpectCrate(const Archetype& crate)
    {
        EXPECT_EQ("Crate", crate.GetName());
        EXPECT_TRUE(crate.GetTags().HasTag(4));
        EXPECT_EQ(7, ValueOf(crate));
        ASSERT_EQ(1u, crate.GetSerializedChildren().size());
        const Archetype& lid = *crate.GetSerializedChildren()[0];
        EXPECT_EQ("Lid", lid.GetName());
        EXPECT_EQ(2, ValueOf(lid));
        EXPECT_EQ(ZRV_Math::Vector3(0, 1, 0), lid.GetComponent<CTransform>()->GetPosition());
        // The child list and the transform hierarchy are two records of the same tree, so the
        // lid's parent link is checked as well as its place in the list.
        EXPECT_EQ(crate.GetComponent<CTransform>().Get(), lid.GetComponent<CTransform>()->GetParent().Get());
        ASSERT_EQ(1u, lid.GetSerializedChildren().size());
        EXPECT_EQ("Hinge", lid.GetSerializedChildren()[0]->GetName());
        // The same agreement one level down: the lid's only child by transform must be the very
        // object in its serialized list.
        EXPECT_EQ(ChildrenOf(lid), std::vector<Entity*>{lid.GetSerializedChildren()[0].Get()});
    }

    // Declared first, so it is destroyed after both providers.
    ResourceRoot root{"archetypes"};
    RecordingProvider others;
    CoreResourceProvider core;
};

TEST_F(ArchetypeTest, LoadsNestedChildrenAndSavesThemBackToTheSameForm)
{
    const Handle<Archetype> crate = Load("Crate.archetype", "crate");
    ASSERT_TRUE(crate.IsValid());
    ExpectCrate(*crate);
    EXPECT_EQ("crate", crate->GetResourceName());
    // The stored path joins directory and file with a backslash, although the tests write their
    // files with forward slashes.
    EXPECT_EQ(root.Root() + "archetypes\\Crate.archetype", crate->GetResourceFile());

    const std::string saved = root.Root() + "archetypes/Saved.archetype";
    ASSERT_TRUE(crate->Save(saved.c_str()));
    // Loaded under a second name, so the first crate stays registered beside it. The content is
    // compared and not the text, so the saved file may be laid out differently.
    const Handle<Archetype> again = Load("Saved.archetype", "saved");
    ASSERT_TRUE(again.IsValid());
    ExpectCrate(*again);
}

TEST_F(ArchetypeTest, ArchetypeWithoutChildrenSavesAnEmptyChildrenArray)
{
    Archetype lone;
    lone.SetName("Lone");
    // The 3 is what has to come back after the save and the load at the end of the test.
    lone.Entity::AddComponent<CTestValue>(3);
    const std::string path = root.Root() + "archetypes/Lone.archetype";
    ASSERT_TRUE(lone.Save(path.c_str()));
    // Read as plain JSON, because the loader also accepts a file without Children, as the nameless
    // archetype below shows, and so couldn't tell an empty array from an absent one.
    Object saved;
    ASSERT_TRUE(JSONSerializer::DeserializeObject(saved, path.c_str()));
    const auto children = saved.FindChild(CStrRef("Children"));
    ASSERT_NE(saved.ChildrenEnd(), children);
    EXPECT_TRUE(children->GetValue().IsArray());
    EXPECT_EQ(0u, children->GetValue().GetArraySize());
    const Handle<Archetype> loaded = Load("Lone.archetype", "lone");
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_TRUE(loaded->GetSerializedChildren().empty());
    EXPECT_EQ(3, ValueOf(*loaded));
}

TEST_F(ArchetypeTest, FileWithoutNameGivesAnEmptyEntityNameUnderItsResourceName)
{
    root.Write("archetypes/Nameless.archetype", R"({ "Tags": { "Tags": [] }, "Components": [] })");
    const Handle<Archetype> nameless = Load("Nameless.archetype", "nameless");
    ASSERT_TRUE(nameless.IsValid());
    EXPECT_EQ("", nameless->GetName());
    // The lookup goes by the name passed to Load, so an entity without a name can still be found.
    EXPECT_EQ(nameless.Get(), Resources::GetArchetypeByName("nameless").Get());
}

TEST_F(ArchetypeTest, AddComponentOfAnExistingFamilyReturnsTheExistingOne)
{
    Archetype archetype;
    const Handle<Component> box = archetype.AddComponent(*KindOf<CTestBox>(), Arguments(), UniqueId::Generate());
    ASSERT_TRUE(box.IsValid());
    const Handle<Component> capsule =
        archetype.AddComponent(*KindOf<CTestCapsule>(), Arguments(), UniqueId::Generate());
    // The box and the capsule belong to one family, and an entity holds one component of each
    // family. The second request therefore builds nothing and hands back the box, whatever type
    // was asked for.
    EXPECT_EQ(box.Get(), capsule.Get());
    EXPECT_EQ(1u, archetype.GetComponents().size());
    // The same id goes to the refused request and then to the successful one, so a refusal must
    // not use the id up.
    const UniqueId id = UniqueId::Generate();
    // No constructor of CTestValue takes an int: nothing is built from the wrong arguments.
    EXPECT_FALSE(archetype.AddComponent(*KindOf<CTestValue>(), Arguments(ValVariant(9)), id).IsValid());
    const Handle<Component> value = archetype.AddComponent(*KindOf<CTestValue>(), Arguments(), id);
    ASSERT_TRUE(value.IsValid());
    EXPECT_EQ(0, static_cast<CTestValue*>(value.Get())->Value);
    EXPECT_EQ(id, value->GetId());
    EXPECT_EQ(&archetype, static_cast<Entity*>(value->GetOwner()));
    // Something that is no component is never built into the list.
    EXPECT_FALSE(archetype.AddComponent(*KindOf<EntityTags>(), Arguments(), UniqueId::Generate()).IsValid());
    // Removal destroys the component, which is why the handle taken at the start turns invalid and
    // a second removal finds nothing.
    EXPECT_TRUE(archetype.RemoveComponent(*KindOf<CTestBox>()));
    EXPECT_FALSE(box.IsValid());
    EXPECT_FALSE(archetype.RemoveComponent(*KindOf<CTestBox>()));
}

TEST_F(ArchetypeTest, RemovingThroughAStaleHandleLeavesTheComponentNowAtItsAddress)
{
    Archetype archetype;
    const Handle<Component> first = archetype.AddComponent(*KindOf<CTestBox>(), Arguments(), UniqueId::Generate());
    ASSERT_TRUE(archetype.RemoveComponent(*KindOf<CTestBox>()));
    ASSERT_FALSE(first.IsValid());
    // The pool hands the freed block to the next component of that size.
    const Handle<Component> second = archetype.AddComponent(*KindOf<CTestBox>(), Arguments(), UniqueId::Generate());
    ASSERT_TRUE(second.IsValid());
    // The test depends on this: if the new component lay elsewhere, the refusal below would prove
    // nothing about reused addresses.
    ASSERT_EQ(first.Get(), second.Get());
    // Both handles give the same pointer, so a removal that compared addresses alone would destroy
    // the second component here.
    EXPECT_FALSE(archetype.RemoveComponent(first));
    EXPECT_TRUE(second.IsValid());
    EXPECT_EQ(1u, archetype.GetComponents().size());
    EXPECT_TRUE(archetype.RemoveComponent(second));
    EXPECT_TRUE(archetype.GetComponents().empty());
}

TEST_F(ArchetypeTest, RemoveSerializedChildTakesOnlyItsOwn)
{
    const Handle<Archetype> crate = Load("Crate.archetype", "crate");
    Archetype foreign;
    EXPECT_FALSE(crate->RemoveSerializedChild(&foreign));
    // The hinge belongs to the lid, so the crate must refuse it: only direct children are
    // considered, not the whole tree below.
    EXPECT_FALSE(crate->RemoveSerializedChild(crate->GetSerializedChildren()[0]->GetSerializedChildren()[0].Get()));
    ASSERT_EQ(1u, crate->GetSerializedChildren().size());
    const Handle<Archetype> lid = crate->GetSerializedChildren()[0];
    EXPECT_TRUE(crate->RemoveSerializedChild(lid.Get()));
    // Removing a child destroys it and also takes it out of the transform hierarchy, so no link to
    // the dead lid stays behind.
    EXPECT_FALSE(lid.IsValid());
    EXPECT_TRUE(crate->GetSerializedChildren().empty());
    EXPECT_TRUE(crate->GetComponent<CTransform>()->GetChildren().empty());
}

TEST_F(ArchetypeTest, CopyIsARuntimeResourceWithItsOwnComponentsAndChildren)
{
    const Handle<Archetype> crate = Load("Crate.archetype", "crate");
    const Archetype copy(*crate);
    // The copy is a resource of its own: it gets a new id and an empty resource name, and counts
    // as created at run time, though its source came from a file.
    EXPECT_NE(crate->GetId(), copy.GetId());
    EXPECT_TRUE(copy.IsRuntime());
    EXPECT_EQ("", copy.GetResourceName());
    EXPECT_EQ(ResourceType::Archetype, copy.GetResourceType());
    ExpectCrate(copy);
    // Equal content in different objects: the component and the child are duplicated, so changing
    // or destroying one archetype leaves the other alone.
    EXPECT_NE(crate->GetComponent<CTestValue>().Get(), copy.GetComponent<CTestValue>().Get());
    EXPECT_NE(crate->GetSerializedChildren()[0].Get(), copy.GetSerializedChildren()[0].Get());

    // Assignment takes the content and keeps the target's resource identity.
    Archetype target;
    target.i_SetResourceName("target");
    // Taken before the assignment, to show afterwards that the source's id did not replace it.
    const UniqueId targetId = target.GetId();
    target = *crate;
    ExpectCrate(target);
    EXPECT_EQ("target", target.GetResourceName());
    EXPECT_EQ(targetId, target.GetId());
}

TEST_F(ArchetypeTest, AssigningFromItsOwnChildTakesTheChildsContent)
{
    const Handle<Archetype> crate = Load("Crate.archetype", "crate");
    const UniqueId id = crate->GetId();
    // The lid is destroyed with the crate's children: its content must be read first.
    *crate = *crate->GetSerializedChildren()[0];
    EXPECT_EQ("Lid", crate->GetName());
    EXPECT_FALSE(crate->GetTags().HasTag(4));
    EXPECT_EQ(2, ValueOf(*crate));
    const Handle<CTransform> transform = crate->GetComponent<CTransform>();
    ASSERT_TRUE(transform.IsValid());
    EXPECT_EQ(ZRV_Math::Vector3(0, 1, 0), transform->GetPosition());
    // The lid's parent was the crate itself. Had that link been copied along, the crate would now
    // be its own parent, so both the handle and the stored parent id must be cleared.
    EXPECT_FALSE(transform->GetParent().IsValid());
    EXPECT_EQ(k_ObjectInvalid, transform->GetParentId());
    ASSERT_EQ(1u, crate->GetSerializedChildren().size());
    const Archetype& hinge = *crate->GetSerializedChildren()[0];
    EXPECT_EQ("Hinge", hinge.GetName());
    EXPECT_TRUE(hinge.GetSerializedChildren().empty());
    // The hinge, once the lid's child, must now hang below the crate in the transform hierarchy
    // too.
    EXPECT_EQ(ChildrenOf(*crate), std::vector<Entity*>{crate->GetSerializedChildren()[0].Get()});
    EXPECT_EQ("crate", crate->GetResourceName());
    EXPECT_EQ(id, crate->GetId());

    // A grandchild as the source: the same, one level further down.
    const Handle<Archetype> again = Load("Crate.archetype", "again");
    *again = *again->GetSerializedChildren()[0]->GetSerializedChildren()[0];
    EXPECT_EQ("Hinge", again->GetName());
    // The hinge has no CTestValue, so the crate's 7 must be gone: assignment replaces the set of
    // components and doesn't merge into it.
    EXPECT_EQ(-1, ValueOf(*again));
    EXPECT_TRUE(again->GetSerializedChildren().empty());
    EXPECT_FALSE(again->GetComponent<CTransform>()->GetParent().IsValid());
}

TEST_F(ArchetypeTest, ReloadInPlaceKeepsHandlesAndInstancedEntitiesKeepTheirCopies)
{
    const Handle<Archetype> crate = Load("Crate.archetype", "crate");
    const Handle<Space> space = Core::AddSpace("Gameplay", UniqueId::Generate());
    // Created before the reload, so it takes the value 7 and the lid from the first version of the
    // file.
    const Handle<Entity> instance = space->AddEntity(*crate, "crate 1", UniqueId::Generate());
    const UniqueId id = crate->GetId();
    root.Write("archetypes/Crate.archetype",
               R"({ "Name": "Barrel", "Tags": { "Tags": [9] },
                    "Components": [ "CTransform", { "__serialized": "CTestValue", "__object": { "Value": 11 } } ],
                    "Children": [] })");
    ASSERT_TRUE(Resources::Reload(crate));
    EXPECT_TRUE(crate.IsValid());
    // The reload fills the existing object, so its address, id and resource name stay the same and
    // handles held elsewhere see the new content.
    EXPECT_EQ(crate.Get(), Resources::GetArchetypeByName("crate").Get());
    EXPECT_EQ("Barrel", crate->GetName());
    EXPECT_TRUE(crate->GetTags().HasTag(9));
    // The old tag has to disappear: a reload replaces the tags and doesn't add to them.
    EXPECT_FALSE(crate->GetTags().HasTag(4));
    EXPECT_EQ(11, ValueOf(*crate));
    EXPECT_TRUE(crate->GetSerializedChildren().empty());
    EXPECT_EQ(id, crate->GetId());
    EXPECT_EQ("crate", crate->GetResourceName());
    // The instance still has 7 and its one child, while the archetype now has 11 and none, so the
    // two share nothing after instancing.
    EXPECT_EQ(7, ValueOf(*instance));
    EXPECT_EQ(1u, ChildrenOf(*instance).size());
}

TEST_F(ArchetypeTest, InstancingDuplicatesChildrenIntoTheSpaceWithParentLinks)
{
    const Handle<Archetype> crate = Load("Crate.archetype", "crate");
    const Handle<Space> space = Core::AddSpace("Gameplay", UniqueId::Generate());
    const Handle<Entity> instance = space->AddEntity(*crate, "crate 1", UniqueId::Generate());
    // Crate, lid and hinge: one call to AddEntity brings the whole tree into the space.
    EXPECT_EQ(3u, space->GetEntities().size());
    const std::vector<Entity*> lids = ChildrenOf(*instance);
    ASSERT_EQ(1u, lids.size());
    EXPECT_EQ("Lid", lids[0]->GetName());
    EXPECT_EQ(space.Get(), lids[0]->GetSpace().Get());
    // The parent id must be that of the new instance; the archetype's own id here would tie the
    // copy to the template.
    EXPECT_EQ(instance->GetId(), lids[0]->GetComponent<CTransform>()->GetParentId());
    // The lid's offset of 1 in y is also its world position, as the crate's transform adds nothing
    // to it.
    EXPECT_EQ(ZRV_Math::Vector3(0, 1, 0), lids[0]->GetComponent<CTransform>()->GetWorldPosition());
    const std::vector<Entity*> hinges = ChildrenOf(*lids[0]);
    ASSERT_EQ(1u, hinges.size());
    EXPECT_EQ("Hinge", hinges[0]->GetName());
    // The template is untouched.
    EXPECT_EQ(1u, crate->GetSerializedChildren().size());
}

TEST_F(ArchetypeTest, GetArchetypeThroughReflection)
{
    const Handle<Archetype> crate = Load("Crate.archetype", "crate");
    const Handle<Class> resources = Reflection::GetType("Resources").DynamicCast<Class>();
    const Handle<Function> getArchetype = resources->GetFunction("GetArchetype");
    ASSERT_TRUE(getArchetype.IsValid());
    const ValVariant found = getArchetype->Invoke(Arguments(ValVariant(std::string("crate"))));
    ASSERT_FALSE(found.IsEmpty());
    EXPECT_EQ(crate.Get(), found.GetValue<Handle<Archetype>>().Get());
    // An unknown name gives an invalid handle, so a caller through reflection has to test the
    // handle before using it.
    const ValVariant missing = getArchetype->Invoke(Arguments(ValVariant(std::string("none"))));
    EXPECT_FALSE(missing.GetValue<Handle<Archetype>>().IsValid());
}

TEST_F(ArchetypeTest, UnloadDestroysTheArchetypeAndItsChildren)
{
    Handle<Archetype> crate = Load("Crate.archetype", "crate");
    const Handle<Archetype> lid = crate->GetSerializedChildren()[0];
    ASSERT_TRUE(Resources::Unload(crate));
    EXPECT_FALSE(crate.IsValid());
    // The lid was never unloaded by itself; its lifetime depends on the archetype that holds it.
    EXPECT_FALSE(lid.IsValid());
}

struct MalformedArchetype
{
    const char* name;
    const char* text;
    // A word the message must contain, so that it says which part of the file was refused and not
    // just that loading failed.
    const char* reason;
};

class MalformedArchetypeTest : public ArchetypeTest, public ::testing::WithParamInterface<MalformedArchetype>
{
};

TEST_P(MalformedArchetypeTest, IsRefusedWholeWithAMessageNamingTheFile)
{
    // The case name becomes the file name, so each case writes its own file and the message can be
    // searched for it.
    const std::string file = std::string(GetParam().name) + ".archetype";
    root.Write("archetypes/" + file, GetParam().text);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(Load(file.c_str(), "broken").IsValid());
    const std::string output = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, output.find(file)) << output;
    EXPECT_NE(std::string::npos, output.find(GetParam().reason)) << output;
    // Nothing half built may stay registered, even when the part that is refused lies deep in the
    // tree.
    EXPECT_TRUE(Resources::GetResources(ResourceType::Archetype).empty());

    // A reload from a file broken the same way changes nothing.
    const Handle<Archetype> crate = Load("Crate.archetype", "crate");
    root.Write("archetypes/Crate.archetype", GetParam().text);
    EXPECT_FALSE(Resources::Reload(crate));
    // The crate must be complete, children included, so a reload can't discard the old content
    // before the new file has passed all its checks.
    ExpectCrate(*crate);
}

// The cases go from the root down to a grandchild, and a refusal at any depth refuses the whole
// file. A parent and its children all need a CTransform, since the parent link runs between
// transforms; an entity without children may do without one. The case names also end the test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedArchetypeTest,
    ::testing::Values(
        MalformedArchetype{"NoComponents", R"({ "Name": "x", "Tags": { "Tags": [] } })", "Components"},
        MalformedArchetype{"ComponentsNotArray", R"({ "Tags": { "Tags": [] }, "Components": {} })", "Components"},
        MalformedArchetype{"NoTags", R"({ "Components": [ "CTransform" ] })", "Tags"},
        MalformedArchetype{"TagsNotObject", R"({ "Tags": [1], "Components": [] })", "Tags"},
        MalformedArchetype{"RootNotObject", R"([1, 2])", "root"},
        MalformedArchetype{"ChildrenNotArray",
                           R"({ "Tags": { "Tags": [] }, "Components": [ "CTransform" ], "Children": {} })",
                           "Children"},
        MalformedArchetype{"ChildWithoutTransform",
                           R"({ "Tags": { "Tags": [] }, "Components": [ "CTransform" ],
                                "Children": [ { "Tags": { "Tags": [] }, "Components": [ "CTestValue" ] } ] })",
                           "CTransform"},
        MalformedArchetype{"GrandchildWithoutTags",
                           R"({ "Tags": { "Tags": [] }, "Components": [ "CTransform" ],
                                "Children": [ { "Tags": { "Tags": [] }, "Components": [ "CTransform" ],
                                                "Children": [ { "Components": [ "CTransform" ] } ] } ] })",
                           "Tags"},
        MalformedArchetype{"ParentWithoutTransform",
                           R"({ "Tags": { "Tags": [] }, "Components": [],
                                "Children": [ { "Tags": { "Tags": [] }, "Components": [ "CTransform" ] } ] })",
                           "CTransform"}),
    [](const ::testing::TestParamInfo<MalformedArchetype>& info) { return std::string(info.param.name); });

TEST_F(ArchetypeTest, UnreadableFilesGiveNothingAndReloadKeepsTheArchetype)
{
    // The first 80 characters end inside the component list, right after "CTransform", so its
    // brackets are never closed and the text isn't valid JSON.
    root.Write("archetypes/Truncated.archetype", std::string(k_Crate).substr(0, 80));
    EXPECT_FALSE(Load("Truncated.archetype", "t").IsValid());
    EXPECT_FALSE(Load("Missing.archetype", "m").IsValid());
    const Handle<Archetype> crate = Load("Crate.archetype", "crate");
    root.Write("archetypes/Crate.archetype", std::string(k_Crate).substr(0, 80));
    EXPECT_FALSE(Resources::Reload(crate));
    // The failed reload must leave the content as it was, just as with files that parse but are
    // malformed.
    ExpectCrate(*crate);
}
}

namespace Vireo::Test
{
// Both bases sit at their real offsets: a variant made from either refers to the whole archetype,
// also before anything else has asked for the archetype's type.
TEST(ArchetypeLayout, VariantsThroughEitherBaseReferToTheWholeArchetype)
{
    Archetype archetype;
    archetype.SetName("Layout");
    const RefVariant throughResource(static_cast<Resource&>(archetype));
    const RefVariant throughEntity(static_cast<Entity&>(archetype));
    // Makes sure the Resource base doesn't start at the archetype's own address. If it did, a
    // variant that ignored the offset would pass the checks below as well.
    ASSERT_NE(static_cast<void*>(static_cast<Resource*>(&archetype)), static_cast<void*>(&archetype));
    for (const RefVariant* variant : {&throughResource, &throughEntity})
    {
        // The variant was given a base reference, yet it must hold the start of the whole object,
        // since that is the address that fits the data type it reports.
        EXPECT_EQ(static_cast<void*>(&archetype), variant->GetData());
        ASSERT_TRUE(variant->GetDataType().IsValid());
        EXPECT_EQ("Archetype", variant->GetDataType()->GetName());
        // Reads the name through the variant's type and address together, so a mismatch between
        // the two shows up in the result.
        const Object object = ToObject(*variant);
        const auto name = object.FindChild(CStrRef("Name"));
        ASSERT_NE(object.ChildrenEnd(), name);
        EXPECT_EQ("Layout", name->GetValue().GetString());
    }
    // Each cast goes to the base the variant was not made from, so the pointer has to be moved to
    // that base's place in the object and not just passed on.
    EXPECT_EQ(static_cast<Resource*>(&archetype), VariantCast<Resource>(throughEntity));
    EXPECT_EQ(static_cast<Entity*>(&archetype), VariantCast<Entity>(throughResource));
}
}

namespace Vireo::Test
{
// Wrongly typed tags are left out, each reported once with the file, the
// entity and its place; the rest of the list loads.
TEST_F(ArchetypeTest, WronglyTypedTagsAreSkippedAndReportedByIndex)
{
    struct Case
    {
        const char* Tags;
        std::vector<unsigned> Expected;
        // Positions in the file's list, counted from 0 and including the tags that do load.
        std::vector<int> Skipped;
    };
    // 4294967296 is 2^32, one more than a 32-bit unsigned tag can hold, and 1e20 is past 64 bits
    // as well. In the last row the second 3 is valid and merges with the first, so only "x" at
    // index 1 is reported.
    const Case cases[] = {
        {R"(["five", null, -1, 2.5, 7])", {7}, {0, 1, 2, 3}},
        {R"(["five", null, {"t": 1}, [2]])", {}, {0, 1, 2, 3}},
        {R"([-1, 4294967296, 1e20, 2.5, 7])", {7}, {0, 1, 2, 3}},
        {R"([3, "x", 3, 8])", {3, 8}, {1}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        const std::string file = "Tagged" + std::to_string(n++) + ".archetype";
        root.Write("archetypes/" + file,
                   std::string(R"({ "Name": "Tagged", "Tags": { "Tags": )") + c.Tags + R"( }, "Components": [] })");
        testing::internal::CaptureStderr();
        const Handle<Archetype> tagged = Load(file.c_str(), file.c_str());
        const std::string messages = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(tagged.IsValid()) << c.Tags;
        // Compared as sets, so neither the order in the file nor a repeated tag matters.
        const std::unordered_set<unsigned> expected(c.Expected.begin(), c.Expected.end());
        EXPECT_EQ(tagged->GetTags().GetTags(), expected) << c.Tags;
        // Counts line breaks, so each skipped tag has to give exactly one line and a good one
        // none.
        std::size_t lines = 0;
        for (char ch : messages)
            lines += ch == '\n';
        EXPECT_EQ(lines, c.Skipped.size()) << messages;
        for (int index : c.Skipped)
            EXPECT_NE(messages.find("'Tags[" + std::to_string(index) + "]'"), std::string::npos) << messages;
        EXPECT_NE(messages.find(file), std::string::npos) << messages;
        EXPECT_NE(messages.find("entity 'Tagged'"), std::string::npos) << messages;
        Resources::Unload(tagged);
    }
}
}

namespace Vireo::Test
{
// Within one entity an id names one component: the later holder of a taken id gets a
// fresh one, said once with file, entity and id; other entities keep the ids the file gives.
TEST_F(ArchetypeTest, ARepeatedComponentIdWithinAnEntityIsReplacedOnlyThere)
{
    const std::string id = "00000000-0000-0000-0000-00000000c0de";
    // Builds a component entry that gives an id and a type but no values. The entry only differs
    // by type, so the same id can be put on several components.
    const auto component = [&](const char* type) {
        return std::string(R"({ "__serialized": { "ComponentId": ")") + id + R"(", "ComponentType": ")" + type +
               R"(" } })";
    };
    // The id appears three times: on both components of the parent, where the second is a repeat,
    // and on the child's transform, where it is the first of its entity.
    root.Write("archetypes/Twins.archetype",
               R"({ "Name": "Twins", "Tags": { "Tags": [] }, "Components": [ )" + component("CTransform") + ", " +
                   component("CTestValue") + R"( ],
                   "Children": [ { "Name": "Child", "Tags": { "Tags": [] }, "Components": [ )" +
                   component("CTransform") + R"( ] } ] })");
    // This message is read from stdout, while the one about skipped tags above is read from
    // stderr.
    testing::internal::CaptureStdout();
    const Handle<Archetype> twins = Load("Twins.archetype", "twins");
    const std::string messages = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(twins.IsValid()) << messages;
    UniqueId expected;
    ASSERT_TRUE(expected.FromString(id));
    const Handle<CTransform> transform = twins->GetComponent<CTransform>();
    const Handle<CTestValue> value = twins->GetComponent<CTestValue>();
    ASSERT_TRUE(transform.IsValid() && value.IsValid());
    // The transform comes first in the list and keeps the id. The value component after it must
    // get a new one that is neither the taken id nor the empty one.
    EXPECT_EQ(transform->GetId(), expected);
    EXPECT_NE(value->GetId(), expected);
    EXPECT_NE(value->GetId(), UniqueId());
    const std::vector<Entity*> children = ChildrenOf(*twins);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->GetComponent<CTransform>()->GetId(), expected);

    // One line only: the child's use of the same id isn't a repeat and must not be reported.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), '\n'), 1) << messages;
    for (const std::string& part : {std::string("Twins.archetype"), std::string("'Twins'"), id})
        EXPECT_NE(messages.find(part), std::string::npos) << part << "\n" << messages;
}
}
