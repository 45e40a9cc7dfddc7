/*
 * Exercises how a space adds, finds, copies and removes entities, and how the core does the same
 * for spaces. Removal has two steps: the remove call takes the object out of lookup, marks it
 * removed and queues it, and the next Core::Update destroys it, after which handles to it turn
 * invalid. The tests therefore look at flags and the pending lists before Update and at handle
 * validity after it. Ids are unique while entity names are not, which is why the two kinds of
 * lookup are tested apart.
 */
#include <algorithm>

#include "CoreTestFixture.h"

namespace Vireo::Test
{
// The three handles stay empty until a test calls MakeChain; the other tests make their own
// entities.
class SpaceTest : public CoreFixture
{
protected:
    // Builds parent -> child -> grandchild linked through their transforms.
    void MakeChain()
    {
        parent = MakeEntity("Parent");
        child = MakeEntity("Child");
        grandchild = MakeEntity("Grandchild");
        // The link is made from the child's side: the child's transform is given its parent's.
        // ASSERT_TRUE compiles here only because the helper returns void.
        ASSERT_TRUE(TransformOf(child)->SetParent(TransformOf(parent)));
        ASSERT_TRUE(TransformOf(grandchild)->SetParent(TransformOf(child)));
    }

    static size_t CountOf(const std::vector<Handle<Entity>>& list, const Handle<Entity>& entity)
    {
        // Compares the objects' addresses, so two entities of the same name are counted apart. The
        // cast turns the signed result of count_if into the unsigned type that the callers compare
        // with 1u or 2u.
        return static_cast<size_t>(std::count_if(list.begin(), list.end(),
                                                 [&](const Handle<Entity>& h) { return h.Get() == entity.Get(); }));
    }

    Handle<Entity> parent;
    Handle<Entity> child;
    Handle<Entity> grandchild;
};

TEST_F(SpaceTest, EntitiesOfOneNameAreFoundAndRemovedOnePerCall)
{
    Handle<Entity> first = space->AddEntity("Twin", UniqueId::Generate());
    Handle<Entity> second = space->AddEntity("Twin", UniqueId::Generate());
    const Handle<Entity> found = space->GetEntity("Twin");
    ASSERT_TRUE(found.IsValid());
    // Either twin is a right answer, as the lookup promises no order between equal names.
    EXPECT_TRUE(found.Get() == first.Get() || found.Get() == second.Get());

    // Removal by name has to take the same twin that GetEntity just returned, which the next check
    // confirms through the old handle.
    EXPECT_TRUE(space->RemoveEntity("Twin"));
    EXPECT_TRUE(found->IsRemoved());
    const Handle<Entity> other = space->GetEntity("Twin");
    ASSERT_TRUE(other.IsValid());
    EXPECT_NE(found.Get(), other.Get());
    EXPECT_TRUE(space->RemoveEntity("Twin"));
    // Two twins allow two removals; the third finds no such name and reports false.
    EXPECT_FALSE(space->RemoveEntity("Twin"));
}

TEST_F(SpaceTest, NameLookupNeedsTheWholeCaseSensitiveName)
{
    space->AddEntity("Player", UniqueId::Generate());
    EXPECT_TRUE(space->GetEntity("Player").IsValid());
    EXPECT_FALSE(space->GetEntity("player").IsValid());
    EXPECT_FALSE(space->GetEntity("Play").IsValid());
    EXPECT_FALSE(space->GetEntity("Player2").IsValid());
    // Removal by name matches as strictly as lookup does, so the wrong case removes nothing.
    EXPECT_FALSE(space->RemoveEntity("PLAYER"));
}

TEST_F(SpaceTest, EnteredEntitiesGetIdNameAndSpace)
{
    const UniqueId id = UniqueId::Generate();
    Handle<Entity> entity = space->AddEntity("Named", id);
    ASSERT_TRUE(entity.IsValid());
    EXPECT_EQ(id, entity->GetId());
    EXPECT_EQ("Named", entity->GetName());
    EXPECT_EQ(space.Get(), entity->GetSpace().Get());
    EXPECT_EQ(entity.Get(), space->GetEntity(id).Get());
    // The id resolves through the space and through the core to the same object, already before
    // any Update.
    EXPECT_EQ(entity.Get(), Core::GetEntityWithId(id).Get());
    EXPECT_EQ(1u, CountOf(Core::i_GetPendingAdditions(), entity));
}

TEST_F(SpaceTest, AddingAnIdThatIsPresentChangesNothing)
{
    const UniqueId id = UniqueId::Generate();
    Handle<Entity> original = space->AddEntity("Original", id);
    // Taken after the first add, so the later comparison shows that the refused calls queued
    // nothing.
    const size_t queued = Core::i_GetPendingAdditions().size();
    EXPECT_FALSE(space->AddEntity("Clash", id).IsValid());
    // The overload that copies a prototype refuses a used id just as the plain one does.
    EXPECT_FALSE(space->AddEntity(*original, "Clash", id).IsValid());
    EXPECT_EQ(original.Get(), space->GetEntity(id).Get());
    EXPECT_EQ("Original", original->GetName());
    EXPECT_EQ(queued, Core::i_GetPendingAdditions().size());
    EXPECT_EQ(1u, space->GetEntities().size());
}

TEST_F(SpaceTest, RemovedEntityStaysReadableUntilTheFrameEnds)
{
    Handle<Entity> entity = MakeEntity("Doomed");
    // The id must be read before the removal, which overwrites the entity's own id with
    // k_ObjectRemoved.
    const UniqueId id = entity->GetId();
    ASSERT_TRUE(space->RemoveEntity(id));
    EXPECT_FALSE(space->RemoveEntity(id));
    EXPECT_FALSE(space->GetEntity(id).IsValid());
    EXPECT_FALSE(space->GetEntity("Doomed").IsValid());
    EXPECT_FALSE(Core::GetEntityWithId(id).IsValid());
    EXPECT_TRUE(entity.IsValid());
    EXPECT_TRUE(entity->IsRemoved());
    EXPECT_EQ(k_ObjectRemoved, entity->GetId());
    // Taken while the entity can still be read, so that the component's end can be seen after
    // Update.
    Handle<Component> transform = entity->GetComponents().front();

    Core::Update();
    EXPECT_FALSE(entity.IsValid());
    EXPECT_FALSE(transform.IsValid());
}

TEST_F(SpaceTest, DeletingAParentDeletesEveryDescendantInTheSameCall)
{
    MakeChain();
    Handle<Entity> bystander = MakeEntity("Bystander");
    ASSERT_TRUE(space->RemoveEntity(parent->GetId()));
    EXPECT_TRUE(child->IsRemoved());
    EXPECT_TRUE(grandchild->IsRemoved());
    EXPECT_FALSE(bystander->IsRemoved());
    // Four entities less the chain of three leaves the bystander.
    EXPECT_EQ(1u, space->GetEntities().size());
    const auto& removed = Core::i_GetPendingRemovals();
    // Three entries with one for each chain member also rules out duplicates. The list is checked
    // before Update, while the handles can still be read.
    EXPECT_EQ(3u, removed.size());
    for (const Handle<Entity>& entity : {parent, child, grandchild})
        EXPECT_EQ(1u, CountOf(removed, entity));
    Core::Update();
    EXPECT_FALSE(parent.IsValid());
    EXPECT_FALSE(grandchild.IsValid());
    EXPECT_TRUE(bystander.IsValid());
}

TEST_F(SpaceTest, ClearEntitiesQueuesEachEntityOnce)
{
    MakeChain();
    Handle<Entity> loner = MakeEntity("Loner");
    // More families, so the map order meets some children before their parents.
    std::vector<Handle<Entity>> all = {parent, child, grandchild, loner};
    // Eight pairs add sixteen entities to the four above, so twenty removals are expected.
    for (int i = 0; i < 8; ++i)
    {
        Handle<Entity> p = MakeEntity("P");
        Handle<Entity> c = MakeEntity("C");
        ASSERT_TRUE(TransformOf(c)->SetParent(TransformOf(p)));
        all.push_back(p);
        all.push_back(c);
    }
    // Deleting a parent takes its children along, so a child can be reached both through its
    // parent and in its own turn; it must still be queued once.
    space->ClearEntities();
    EXPECT_TRUE(space->GetEntities().empty());
    const auto& removed = Core::i_GetPendingRemovals();
    EXPECT_EQ(all.size(), removed.size());
    for (const Handle<Entity>& entity : all)
    {
        EXPECT_TRUE(entity->IsRemoved());
        EXPECT_EQ(1u, CountOf(removed, entity));
    }
    Core::Update();
    for (const Handle<Entity>& entity : all)
        EXPECT_FALSE(entity.IsValid());
}

TEST_F(SpaceTest, TagQueryListsAnEntityOncePerMatchingTag)
{
    Handle<Entity> both = space->AddEntity("Both", UniqueId::Generate());
    both->GetTags().AddTag(1);
    both->GetTags().AddTag(2);
    Handle<Entity> one = space->AddEntity("One", UniqueId::Generate());
    one->GetTags().AddTag(2);
    Handle<Entity> none = space->AddEntity("None", UniqueId::Generate());
    none->GetTags().AddTag(7);

    // An empty tag set matches no entity, rather than all of them.
    EXPECT_TRUE(space->GetEntitiesWithTags(EntityTags()).empty());

    EntityTags wanted;
    wanted.AddTag(1);
    wanted.AddTag(2);
    const std::vector<Handle<Entity>> result = space->GetEntitiesWithTags(wanted);
    // "Both" matches tags 1 and 2 and gives two entries, "One" matches tag 2 and gives one, and
    // "None" gives none: 2 + 1 + 0 = 3.
    ASSERT_EQ(3u, result.size());
    EXPECT_EQ(2u, CountOf(result, both));
    EXPECT_EQ(1u, CountOf(result, one));
    EXPECT_EQ(0u, CountOf(result, none));
    // The two entries of one entity stand side by side.
    const auto firstBoth = std::find_if(result.begin(), result.end(), [&](const Handle<Entity>& h) { return h.Get() == both.Get(); });
    // Makes sure an entry follows the first one before the next line reads it.
    ASSERT_NE(result.end(), firstBoth + 1);
    EXPECT_EQ(both.Get(), (firstBoth + 1)->Get());
}

TEST_F(SpaceTest, CreateEntityCopiesThePrototypeUnderAFreshId)
{
    Handle<Entity> prototype = MakeEntity("Prototype");
    prototype->GetTags().AddTag(42);
    TransformOf(prototype)->SetPosition(1, 2, 3);
    // The call returns the new id and not a handle, so the copy is fetched by that id.
    const UniqueId id = space->CreateEntity("Copy", *prototype);
    Handle<Entity> copy = space->GetEntity(id);
    ASSERT_TRUE(copy.IsValid());
    EXPECT_NE(prototype->GetId(), id);
    EXPECT_EQ("Copy", copy->GetName());
    EXPECT_TRUE(copy->GetTags().HasTag(42));
    ASSERT_TRUE(TransformOf(copy).IsValid());
    // The copy has a transform of its own that holds the prototype's values.
    EXPECT_NE(TransformOf(prototype).Get(), TransformOf(copy).Get());
    EXPECT_EQ(ZRV_Math::Vector3(1, 2, 3), TransformOf(copy)->GetPosition());
}

TEST_F(SpaceTest, RemovedSpaceClearsItsEntitiesAndDiesAtTheFrameEnd)
{
    Handle<Entity> entity = MakeEntity("Inside");
    // Read first, so the lookup below can show that the removed space is no longer found by id.
    const UniqueId spaceId = space->GetId();
    ASSERT_TRUE(Core::RemoveSpace("Test"));
    EXPECT_FALSE(Core::GetSpace(spaceId).IsValid());
    EXPECT_TRUE(entity->IsRemoved());
    // The space object outlives its removal until Update, just as a removed entity does.
    EXPECT_TRUE(space.IsValid());
    Core::Update();
    EXPECT_FALSE(space.IsValid());
    EXPECT_FALSE(entity.IsValid());
}

TEST_F(SpaceTest, SpacesAreUniqueById)
{
    const UniqueId id = UniqueId::Generate();
    Handle<Space> added = Core::AddSpace("Other", id);
    ASSERT_TRUE(added.IsValid());
    // A new name does not help when the id is taken: the call gives an invalid handle and the
    // first space keeps its name.
    EXPECT_FALSE(Core::AddSpace("Again", id).IsValid());
    EXPECT_EQ("Other", Core::GetSpace(id)->GetName());
    EXPECT_TRUE(Core::RenameSpace(id, "Renamed"));
    EXPECT_EQ(added.Get(), Core::GetSpace("Renamed").Get());
    // Removing an id that belongs to no space reports false.
    EXPECT_FALSE(Core::RemoveSpace(UniqueId::Generate()));
}
}
