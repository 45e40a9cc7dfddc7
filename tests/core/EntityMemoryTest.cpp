// Running out of memory while a space makes an entity: the exception reaches
// the caller and the space is left as it was. A suite of its own: the
// allocator is handed to Core once per process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "Core/Core_Core.h"
#include "Core/Core_Space.h"
#include "Reflection/Reflection.h"

namespace Vireo::Test
{
namespace
{
// malloc and free, refusing the request FailAt counts down to (0: none).
class SwitchableAllocator final : public New::IAllocator
{
public:
    void* Allocate(unsigned size) override
    {
        if (FailAt > 0 && --FailAt == 0)
            return nullptr;
        return std::malloc(size);
    }
    void Free(void* block) override { std::free(block); }
    int FailAt = 0;
};

union AllocatorHolder
{
    SwitchableAllocator Instance;
    AllocatorHolder() : Instance() {}
    ~AllocatorHolder() {}
};
// Never destroyed: blocks are returned to it after the test's statics are gone.
AllocatorHolder g_Allocator;
}

TEST(EntityMemoryTest, AnEntityThatCannotBeMadeLeavesTheSpaceAsItWas)
{
    Core::SetAllocator(&g_Allocator.Instance);
    Reflection::Initialize();
    Core::Initialize();
    {
        const Handle<Space> space = Core::AddSpace("Memory", UniqueId::Generate());
        ASSERT_TRUE(space.IsValid());
        const UniqueId id = UniqueId::Generate();

        // Each request that making the first entity sends, refused in turn
        // (the ones before it succeed and may keep their memory), until one
        // making needs no refused request.
        Handle<Entity> entity;
        int failAt = 1;
        for (; failAt <= 20 && !entity.IsValid(); ++failAt)
        {
            SCOPED_TRACE(failAt);
            g_Allocator.Instance.FailAt = failAt;
            try
            {
                entity = space->AddEntity("E", id);
            }
            catch (const std::bad_alloc&)
            {
                EXPECT_FALSE(space->GetEntity(id).IsValid());
                EXPECT_EQ(0u, space->i_GetEntityMap().size());
                EXPECT_TRUE(Core::i_GetPendingAdditions().empty());
            }
            g_Allocator.Instance.FailAt = 0;
        }
        // At least one request was refused before one making went through.
        EXPECT_GE(failAt, 3);
        ASSERT_TRUE(entity.IsValid());
        EXPECT_EQ(id, entity->GetId());
        EXPECT_EQ(entity.Get(), space->GetEntity(id).Get());
    }
    Core::Uninitialize();
}
}
