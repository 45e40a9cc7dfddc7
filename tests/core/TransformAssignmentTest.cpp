/*
 * Checks what assigning one CTransform to another leaves on the target. A table pairs four ways of
 * giving the source a parent with copy and with move. Each row builds a fresh source and target,
 * clears their dirty flags, assigns, and then compares the target's flags, position and parent.
 */
#include <string>
#include <utility>

#include "CoreTestFixture.h"

namespace Vireo::Test
{
namespace
{
// How the source names its parent before the assignment. The last two store an id through
// SetParentId and make no SetParent call.
enum class SourceParent
{
    None,
    Linked,
    IdOfNothing,
    IdOfAnEntity,
};

struct AssignCase
{
    const char* name;
    SourceParent parent;
    bool move;
};

class TransformAssignmentTest : public CoreFixture
{
};

TEST_F(TransformAssignmentTest, CopyAndMoveAssignmentMarkEveryFlag)
{
    const AssignCase cases[] = {
        {"copy of a root", SourceParent::None, false},
        {"move of a root", SourceParent::None, true},
        {"copy of a linked child", SourceParent::Linked, false},
        {"move of a linked child", SourceParent::Linked, true},
        {"copy naming a parent id of nothing", SourceParent::IdOfNothing, false},
        {"move naming a parent id of nothing", SourceParent::IdOfNothing, true},
        {"copy naming the id of an entity", SourceParent::IdOfAnEntity, false},
        {"move naming the id of an entity", SourceParent::IdOfAnEntity, true},
    };
    const Handle<Entity> parentEntity = MakeEntity("Parent");
    int index = 0;
    for (const AssignCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        const Handle<CTransform> source = TransformOf(MakeEntity("Source" + std::to_string(index)));
        const Handle<CTransform> target = TransformOf(MakeEntity("Target" + std::to_string(index)));
        ++index;
        const UniqueId nothing = UniqueId::Generate();
        switch (test.parent)
        {
        case SourceParent::None: break;
        case SourceParent::Linked: ASSERT_TRUE(source->SetParent(TransformOf(parentEntity))); break;
        case SourceParent::IdOfNothing: source->SetParentId(nothing); break;
        case SourceParent::IdOfAnEntity: source->SetParentId(parentEntity->GetId()); break;
        }
        source->SetPosition(1, 2, 3);
        // Both sides start with no flags, so the full mask expected below must come from the
        // assignment itself, not from a copied or leftover value.
        source->Clean();
        target->Clean();

        if (test.move)
            *target = std::move(*source);
        else
            *target = *source;
        EXPECT_EQ(static_cast<std::uint32_t>(CTransform::df_All), target->GetDirtyFlags());
        EXPECT_EQ(ZRV_Math::Vector3(1, 2, 3), target->GetPosition());
        switch (test.parent)
        {
        case SourceParent::None: EXPECT_FALSE(target->GetParent().IsValid()); break;
        case SourceParent::Linked:
        // Here the source was given just an id, yet the target must end up linked to that entity's
        // transform, as in the linked case.
        case SourceParent::IdOfAnEntity:
            EXPECT_EQ(TransformOf(parentEntity).Get(), target->GetParent().Get());
            break;
        case SourceParent::IdOfNothing:
            EXPECT_FALSE(target->GetParent().IsValid());
            EXPECT_EQ(nothing, target->GetParentId());
            break;
        }
    }
}
}
}
