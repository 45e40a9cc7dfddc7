/*
 * Checks how handles share an object and how the engine allocator's blocks are taken and given
 * back. Handles to one object share a control block with a use count, a reference count and the
 * deleter: the object goes with the last use, the block with the last reference, strong or weak.
 * The fixture makes both visible, since its deleters record each call in globals and its allocator
 * counts live blocks. The allocation tests at the end run without the fixture and install their
 * own allocators, which they take out again before those go out of scope.
 */
#include "Core/Core_DefineType.h"
#include "Core/Core_Handle.h"
#include "Core/Core_Mallocator.h"
#include "Core/Core_WeakHandle.h"
#include "Reflection/Reflection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <stdexcept>

using namespace Vireo;

namespace
{
// Counts the blocks it hands out, so tests can see every control block freed.
class CountingAllocator : public New::IAllocator
{
public:
    void* Allocate(unsigned size) override
    {
        ++Live;
        return std::malloc(size);
    }
    void Free(void* block) override
    {
        --Live;
        std::free(block);
    }
    // A net count: 0 means that as many blocks came back as went out, and a negative value means
    // this allocator was handed a block it never made.
    int Live = 0;
};

struct Tracked
{
    // Being virtual, it makes the class fit for dynamic casts and lets DeleteTracked delete a
    // derived Other through a Tracked pointer.
    virtual ~Tracked() = default;
    int Value = 7;
};
struct Left
{
    virtual ~Left() = default;
    int LeftValue = 1;
};
// Tracked is the second base, so its part sits at a non-zero offset.
struct Both : Left, Tracked
{
};
struct Other : Tracked
{
};

int g_Deleted = 0;
void* g_DeletedAddress = nullptr;
// Casts straight from void*, so it must be given the address of the Tracked part. For a Both that
// address differs from the start of the object, hence the separate DeleteBoth.
void DeleteTracked(void* object)
{
    ++g_Deleted;
    g_DeletedAddress = object;
    delete static_cast<Tracked*>(object);
}
void DeleteBoth(void* object)
{
    ++g_Deleted;
    g_DeletedAddress = object;
    delete static_cast<Both*>(object);
}

class HandleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Deleted = 0;
        g_DeletedAddress = nullptr;
        Reflection::SetAllocator(&m_Allocator);
    }
    void TearDown() override
    {
        // The handles of a test are locals and already gone here, so any live block is a leak.
        // Checked before the allocator is taken out.
        EXPECT_EQ(m_Allocator.Live, 0) << "a control block was not freed";
        Reflection::SetAllocator(nullptr);
    }
    Handle<Tracked> Make() { return Handle<Tracked>::i_Create(new Tracked, &DeleteTracked); }

    CountingAllocator m_Allocator;
};
} // namespace

TEST_F(HandleTest, CopiesCountAndTheLastReleaseDeletesOnce)
{
    {
        Handle<Tracked> first = Make();
        EXPECT_EQ(first.GetUseCount(), 1);
        EXPECT_EQ(first.GetReferenceCount(), 1);
        Handle<Tracked> second = first;
        EXPECT_EQ(first.GetUseCount(), 2);
        EXPECT_EQ(first.GetReferenceCount(), 2);
        // A move hands over the place of its source: the count stays at 2 and the source is left
        // without a block.
        Handle<Tracked> moved = std::move(second);
        EXPECT_FALSE(second.GetControlBlock());
        EXPECT_EQ(moved.GetUseCount(), 2);
        EXPECT_EQ(g_Deleted, 0);
    }
    EXPECT_EQ(g_Deleted, 1);
}

TEST_F(HandleTest, SelfAssignmentKeepsTheObject)
{
    Handle<Tracked> only = Make();
    Handle<Tracked>& alias = only;
    // Releasing the left side before taking the right one would drop the only use here and delete
    // the object.
    only = alias;
    EXPECT_TRUE(only.IsValid());
    EXPECT_EQ(only.GetUseCount(), 1);
    EXPECT_EQ(only->Value, 7);
    only = std::move(alias);
    EXPECT_TRUE(only.IsValid());
    EXPECT_EQ(g_Deleted, 0);
}

TEST_F(HandleTest, MoveAssignmentOverTheLastUseDeletesTheOldObject)
{
    Handle<Tracked> target = Make();
    Tracked* old = target.Get();
    target = Make();
    EXPECT_EQ(g_Deleted, 1);
    // The old address is only compared, since its object is already deleted.
    EXPECT_EQ(g_DeletedAddress, old);
}

TEST_F(HandleTest, ConvertingCopyToASecondBaseDeletesTheWholeObject)
{
    Both* object = new Both;
    {
        Handle<Both> derived(object, &DeleteBoth);
        // The conversion moves the pointer to the Tracked part but keeps the block, so both
        // handles count towards the same object. After derived is reset, base holds the last use.
        Handle<Tracked> base = derived;
        EXPECT_EQ(static_cast<void*>(base.Get()), static_cast<void*>(static_cast<Tracked*>(object)));
        EXPECT_NE(static_cast<void*>(base.Get()), static_cast<void*>(object));
        derived.Reset();
        EXPECT_EQ(g_Deleted, 0);
    }
    // The deleter gets the pointer the handle was made with, not the base part's.
    EXPECT_EQ(g_Deleted, 1);
    EXPECT_EQ(g_DeletedAddress, static_cast<void*>(object));
}

TEST_F(HandleTest, ConvertingAHandleWithANullObjectGivesAnEmptyHandle)
{
    Handle<Both> derived(static_cast<Both*>(nullptr), &DeleteBoth);
    // A handle made from a null pointer still has a control block. The conversion must not share
    // it, so the use count stays at 1.
    ASSERT_NE(derived.GetControlBlock(), nullptr);
    Handle<Tracked> base = derived;
    EXPECT_EQ(base.GetControlBlock(), nullptr);
    EXPECT_EQ(derived.GetUseCount(), 1);
}

TEST_F(HandleTest, DynamicCastSharesTheBlockOnlyForTheRightClass)
{
    Handle<Tracked> base = Handle<Both>(new Both, &DeleteBoth);
    // A failed cast must not leave a use behind, or the object would outlive its last real holder.
    Handle<Other> miss = base.DynamicCast<Other>();
    EXPECT_EQ(miss.GetControlBlock(), nullptr);
    EXPECT_EQ(base.GetUseCount(), 1);
    Handle<Both> hit = base.DynamicCast<Both>();
    EXPECT_EQ(hit.GetControlBlock(), base.GetControlBlock());
    EXPECT_EQ(base.GetUseCount(), 2);
    EXPECT_EQ(hit->LeftValue, 1);
}

// The object of a removed handle is destroyed: a cast must not read it.
TEST_F(HandleTest, DynamicCastOfARemovedHandleIsEmpty)
{
    Handle<Tracked> owner(new Other, &DeleteTracked);
    Handle<Tracked> other = owner;
    owner.i_Destroy();
    ASSERT_EQ(g_Deleted, 1);
    Handle<Other> cast = other.DynamicCast<Other>();
    EXPECT_FALSE(cast.GetControlBlock());
    // Destroying the object early ends no handle: owner and other both still hold the block, so
    // both counts stay at 2.
    EXPECT_EQ(other.GetUseCount(), 2);
    EXPECT_EQ(other.GetReferenceCount(), 2);
}

TEST_F(HandleTest, EarlyDestroyInvalidatesEveryOtherHolder)
{
    Handle<Tracked> owner = Make();
    Handle<Tracked> other = owner;
    WeakHandle<Tracked> weak = owner;
    owner.i_Destroy();
    EXPECT_EQ(g_Deleted, 1);
    EXPECT_FALSE(owner.IsValid());
    EXPECT_FALSE(other.IsValid());
    EXPECT_TRUE(other.IsRemoved());
    EXPECT_FALSE(weak.IsValid());
    EXPECT_FALSE(weak.Lock().GetControlBlock());
    // Destroying again and releasing the remaining uses must not run the deleter a second time.
    owner.i_Destroy();
    owner.Reset();
    other.Reset();
    EXPECT_EQ(g_Deleted, 1);
    // This block is freed when weak goes out of scope, which is before TearDown counts.
    EXPECT_EQ(m_Allocator.Live, 1) << "the weak holder keeps the block";
}

TEST_F(HandleTest, WeakHolderNeitherKeepsNorDeletesTheObject)
{
    WeakHandle<Tracked> weak;
    {
        Handle<Tracked> strong = Make();
        weak = strong;
        // A weak holder counts as a reference but not as a use: 2 against 1.
        EXPECT_EQ(strong.GetReferenceCount(), 2);
        EXPECT_EQ(strong.GetUseCount(), 1);
        EXPECT_EQ(weak.Lock()->Value, 7);
    }
    EXPECT_EQ(g_Deleted, 1);
    EXPECT_FALSE(weak.IsValid());
}

TEST_F(HandleTest, CapturingDeleterRunsOnce)
{
    int calls = 0;
    {
        Handle<Tracked> handle(new Tracked,
                               [&calls](Tracked* object)
                               {
                                   ++calls;
                                   delete object;
                               });
        Handle<Tracked> copy = handle;
    }
    EXPECT_EQ(calls, 1);
}

// An empty deleter of any spelling: the last release throws instead of calling
// through a null pointer, and the block is still freed (checked by TearDown).
TEST_F(HandleTest, ReleasingTheLastUseWithAnEmptyDeleterThrowsBadFunctionCall)
{
    // Lives on the stack, which works because none of the deleters below can ever delete it.
    Tracked object;
    std::vector<Handle<Tracked>> handles;
    handles.emplace_back(&object, static_cast<void (*)(Tracked*)>(nullptr));
    handles.emplace_back(&object, static_cast<void (*)(void*)>(nullptr));
    handles.emplace_back(&object, nullptr);
    handles.emplace_back(&object, std::function<void(Tracked*)>());
    handles.push_back(Handle<Tracked>::i_Create(&object, nullptr));
    for (std::size_t i = 0; i < handles.size(); ++i)
    {
        Handle<Tracked> copy = handles[i];
        // Not the last use, so the empty deleter is not called and nothing is thrown.
        copy.Reset();
        EXPECT_TRUE(handles[i].IsValid()) << i;
        EXPECT_THROW(handles[i].Reset(), std::bad_function_call) << i;
        // The handle has to be empty after the throw, or its destructor would release the same use
        // again when the vector goes.
        EXPECT_FALSE(handles[i].GetControlBlock()) << i;
    }
    EXPECT_EQ(object.Value, 7);
}

TEST_F(HandleTest, EqualityComparesTheObjectAddress)
{
    Handle<Tracked> a = Make();
    Handle<Tracked> b = a;
    Handle<Tracked> c = Make();
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == c);
    EXPECT_TRUE(Handle<Tracked>() == nullptr);
}

namespace
{
struct Exhausted : New::IAllocator
{
    void* Allocate(unsigned) override { return nullptr; }
    void Free(void*) override { ADD_FAILURE() << "nothing was allocated"; }
};
struct Unmade
{
};
} // namespace

TEST(EngineAllocation, FailingAllocatorThrowsBadAllocation)
{
    Exhausted exhausted;
    try
    {
        // The allocator returns null, and New::Allocate has to turn that into an exception so
        // callers never see a null block.
        New::Allocate(exhausted, 32);
        FAIL() << "no exception";
    }
    catch (const std::bad_alloc& error)
    {
        EXPECT_STREQ(error.what(), "bad allocation");
    }
    New::Free(nullptr);
}

TEST(EngineAllocation, ExhaustionFailsTypeCreationAndHandlesCleanly)
{
    Exhausted exhausted;
    Reflection::SetAllocator(&exhausted);
    EXPECT_THROW(i_CreateType<Unmade>("Unmade"), New::BadAlloc);
    EXPECT_FALSE(StaticType<Unmade>().GetControlBlock());
    int value = 0;
    bool deleted = false;
    // The block cannot be made, so the handle never takes over the object. The deleter must not
    // run, and value stays with the caller.
    EXPECT_THROW(Handle<int>(&value, [&deleted](int*) { deleted = true; }), std::bad_alloc);
    EXPECT_FALSE(deleted);
    Reflection::SetAllocator(nullptr);
    // Asked only after the failing allocator is out; the failed creation must not have left a name
    // behind.
    EXPECT_FALSE(Reflection::GetType("Unmade").GetControlBlock());
}

TEST(EngineAllocation, BlocksReturnToTheAllocatorThatMadeThem)
{
    CountingAllocator first;
    CountingAllocator second;
    Reflection::SetAllocator(&first);
    Handle<int> early(new int(1), [](int* value) { delete value; });
    Reflection::SetAllocator(&second);
    Handle<int> late(new int(2), [](int* value) { delete value; });
    // The second allocator is current by now, but each block has to go back to its maker. Freed to
    // the current one instead, early would leave first at 1 and second at -1.
    early.Reset();
    late.Reset();
    Reflection::SetAllocator(nullptr);
    EXPECT_EQ(first.Live, 0);
    EXPECT_EQ(second.Live, 0);
}

// Blocks for objects built through a registered constructor: zero-filled
// before the constructor runs, and returned to their allocator when it throws
// or refuses.
TEST(EngineAllocation, ConstructedBlocksAreZeroedAndFreedWhenConstructionFails)
{
    CountingAllocator allocator;
    bool sawZeros = false;
    void* built = New::ConstructBlock(allocator, 64, [&](void* memory) {
        const unsigned char* bytes = static_cast<const unsigned char*>(memory);
        // Looks at the bytes before the object is built over them, since afterwards they would no
        // longer all be zero.
        sawZeros = std::all_of(bytes, bytes + 64, [](unsigned char b) { return b == 0; });
        ::new (memory) Tracked();
    });
    ASSERT_NE(built, nullptr);
    EXPECT_TRUE(sawZeros);
    EXPECT_EQ(allocator.Live, 1);
    New::Free(built);
    EXPECT_EQ(allocator.Live, 0);

    // A callback that returns false refuses the block: it is freed and the caller gets null. A
    // callback that returns nothing, as above, counts as success.
    EXPECT_EQ(New::ConstructBlock(allocator, 32, [](void*) { return false; }), nullptr);
    EXPECT_EQ(allocator.Live, 0);
    void* accepted = New::ConstructBlock(allocator, 32, [](void*) { return true; });
    EXPECT_NE(accepted, nullptr);
    EXPECT_EQ(allocator.Live, 1);
    New::Free(accepted);

    // The exception has to reach the caller unchanged, with the block freed on its way out.
    EXPECT_THROW(New::ConstructBlock(allocator, 32, [](void*) { throw std::runtime_error("refused"); }),
                 std::runtime_error);
    EXPECT_EQ(allocator.Live, 0);
}
