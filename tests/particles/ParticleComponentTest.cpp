/*
 * Exercises the particle component through its emitter entries, their dirty bits, the command
 * stack and the callbacks it registers with emitters. Adding an entry subscribes the component to
 * two lists of the emitter; later changes to the emitter come back through them as dirty bits,
 * which Clean resets. The tests count those subscriptions after each add, remove, copy, assignment
 * and destruction, because a callback left behind would call into a dead component. Emit and burst
 * requests are queued separately and popped last in, first out.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "Core/Core_Core.h"
#include "Core/Particles/Core_CParticleSystem.h"
#include "Reflection/Arguments.h"
#include "Reflection/Class.h"
#include "Reflection/MemberFunction.h"
#include "Reflection/MemberProperty.h"
#include "Reflection/Reflection.h"
#include "Reflection/RefVariant.h"
#include "Reflection/ValVariant.h"

using ZRV_Math::Matrix4;

namespace Vireo::Test
{
namespace
{
// Passed to each handle as its deleter, so that an emitter made by New::Construct is released by
// the matching New::Destroy and not by a plain delete.
void DestroyEmitter(ParticleEmitter* emitter)
{
    New::Destroy(emitter);
}

Handle<ParticleEmitter> MakeEmitter(unsigned count = 100)
{
    ParticleEmitterDef def;
    def.NumParticles = count;
    return Handle<ParticleEmitter>(New::Construct<ParticleEmitter>(Core::GetAllocator(), def), &DestroyEmitter);
}

// Elements are stored row by row, so indices 3, 7 and 11 are the last column, where the offset
// sits.
Matrix4 Translation(float x, float y, float z)
{
    Matrix4 m;
    m.Elements[3] = x;
    m.Elements[7] = y;
    m.Elements[11] = z;
    return m;
}

// Exact comparison is enough because the component is expected to store and return transforms
// without computing on them.
bool SameMatrix(const Matrix4& a, const Matrix4& b)
{
    for (int i = 0; i < 16; ++i)
        if (a.Elements[i] != b.Elements[i])
            return false;
    return true;
}

// The callbacks a component keeps in an emitter's two subscribed lists.
std::size_t Subscriptions(const ParticleEmitter& emitter)
{
    // Each live entry adds one callback to each list, so the sum is 2 per entry that refers to
    // this emitter.
    return emitter.OnNumParticlesChanged.size() + emitter.OnParticleDefinitionChanged.size();
}
}

class ParticleComponentTest : public ::testing::Test
{
protected:
    // Runs before every test, so Initialize is called repeatedly in one process.
    void SetUp() override { Reflection::Initialize(); }
};

TEST_F(ParticleComponentTest, ANewComponentIsEmpty)
{
    CParticleSystem particles;
    EXPECT_TRUE(particles.GetEmitters().empty());
    EXPECT_EQ(0u, particles.HasCommands());
    EXPECT_FALSE(particles.RemoveEmitter(MakeEmitter()));
    // An empty stack pops an empty command instead of reading past the end.
    const CParticleSystem::EmitCmd none = particles.PopCommand();
    EXPECT_EQ(nullptr, none.Emitter.Get());
    EXPECT_EQ(0u, none.Count);
}

TEST_F(ParticleComponentTest, DirtyBitsFollowEachOperation)
{
    const Handle<ParticleEmitter> e = MakeEmitter();
    CParticleSystem particles;
    particles.AddEmitter(e, Translation(1, 2, 3));
    ASSERT_EQ(1u, particles.GetEmitters().size());
    EXPECT_EQ(e.Get(), particles.GetEmitters()[0].Emitter.Get());
    EXPECT_TRUE(SameMatrix(Translation(1, 2, 3), particles.GetEmitters()[0].Transform));
    // A new entry starts with every bit set, so all of its state counts as changed.
    EXPECT_EQ(0xFFFFFFFFu, particles.GetDirtyFlags(e));

    // Each case runs one operation on a clean component and names the exact bits that it must set:
    // 1 for the count, 2 for the definition, 4 for the transform, 8 for a loop reset. Damping sets
    // none, and the count case sets 100 again, so even an unchanged value counts as a change.
    const struct
    {
        const char* what;
        void (*act)(CParticleSystem&, ParticleEmitter&, const Handle<ParticleEmitter>&);
        unsigned bits;
    } cases[] = {
        {"count", [](CParticleSystem&, ParticleEmitter& x, const Handle<ParticleEmitter>&) { x.SetNumParticles(100); }, 1},
        {"definition", [](CParticleSystem&, ParticleEmitter& x, const Handle<ParticleEmitter>&) { x.SetParticleDef(ParticleDef()); }, 2},
        {"damping", [](CParticleSystem&, ParticleEmitter& x, const Handle<ParticleEmitter>&) { x.SetDamping(0.5f); }, 0},
        {"transform", [](CParticleSystem& p, ParticleEmitter&, const Handle<ParticleEmitter>& h) { p.SetEmitterTransform(h, Translation(4, 5, 6)); }, 4},
        {"reset", [](CParticleSystem& p, ParticleEmitter&, const Handle<ParticleEmitter>& h) { p.ResetLoop(h); }, 8},
        {"reset all", [](CParticleSystem& p, ParticleEmitter&, const Handle<ParticleEmitter>&) { p.ResetAllLoops(); }, 8},
    };
    for (const auto& c : cases)
    {
        // Clearing first keeps bits of the previous case from leaking into this one.
        particles.Clean();
        EXPECT_EQ(0u, particles.GetDirtyFlags(e)) << c.what;
        c.act(particles, *e, e);
        EXPECT_EQ(c.bits, particles.GetDirtyFlags(e)) << c.what;
    }
    Matrix4 out = Translation(9, 9, 9);
    EXPECT_TRUE(particles.GetEmitterTransform(e, out));
    EXPECT_TRUE(SameMatrix(Translation(4, 5, 6), out));
    const Handle<ParticleEmitter> stranger = MakeEmitter();
    // A failed lookup must leave the output argument as it was, so the caller's matrix keeps its
    // 7s.
    Matrix4 untouched = Translation(7, 7, 7);
    EXPECT_FALSE(particles.GetEmitterTransform(stranger, untouched));
    EXPECT_TRUE(SameMatrix(Translation(7, 7, 7), untouched));
    EXPECT_FALSE(particles.SetEmitterTransform(stranger, Matrix4()));
    EXPECT_FALSE(particles.EmitParticles(stranger, 3));
    EXPECT_FALSE(particles.BurstParticles(stranger));
    EXPECT_EQ(0u, particles.GetDirtyFlags(stranger));
    // The rejected calls above must not have queued anything for an emitter that has no entry.
    EXPECT_EQ(0u, particles.HasCommands());
}

TEST_F(ParticleComponentTest, EmptyOrRemovedHandlesAreNotAdded)
{
    CParticleSystem particles;
    particles.AddEmitter(Handle<ParticleEmitter>(), Matrix4());
    Handle<ParticleEmitter> gone = MakeEmitter();
    // Destroying through the second handle also invalidates the first, since both refer to the
    // same emitter. AddEmitter has to ignore it just like an empty handle.
    Handle<ParticleEmitter> holder = gone;
    holder.i_Destroy();
    particles.AddEmitter(gone, Matrix4());
    EXPECT_TRUE(particles.GetEmitters().empty());
}

TEST_F(ParticleComponentTest, TwoEntriesOfOneEmitterActOnTheFirst)
{
    const Handle<ParticleEmitter> e = MakeEmitter();
    CParticleSystem particles;
    particles.AddEmitter(e, Translation(1, 0, 0));
    particles.AddEmitter(e, Translation(2, 0, 0));
    // The same emitter may be added twice; each entry subscribes on its own, 2 * 2 = 4.
    EXPECT_EQ(4u, Subscriptions(*e));
    particles.Clean();
    particles.SetEmitterTransform(e, Translation(3, 0, 0));
    e->SetNumParticles(5);
    // 5 is 4 for the transform plus 1 for the count, both on the first entry, which is the one
    // lookups by handle find.
    EXPECT_EQ(5u, particles.GetDirtyFlags(e));
    EXPECT_TRUE(SameMatrix(Translation(2, 0, 0), particles.GetEmitters()[1].Transform));
    ASSERT_TRUE(particles.RemoveEmitter(e));
    ASSERT_EQ(1u, particles.GetEmitters().size());
    EXPECT_TRUE(SameMatrix(Translation(2, 0, 0), particles.GetEmitters()[0].Transform));
    EXPECT_EQ(2u, Subscriptions(*e));
    particles.Clean();
    e->SetParticleDef(ParticleDef());
    // The second entry has moved to the front, so its surviving callback must now mark the bits at
    // its new position.
    EXPECT_EQ(2u, particles.GetDirtyFlags(e));
}

TEST_F(ParticleComponentTest, CommandsComeBackLastInFirstOutWithCountsFixedWhenPushed)
{
    const Handle<ParticleEmitter> a = MakeEmitter(10), b = MakeEmitter(20), c = MakeEmitter(30);
    CParticleSystem particles;
    for (const auto& e : {a, b, c})
        particles.AddEmitter(e, Matrix4());
    // Pushes a, b and c in entry order, so they pop as c, b, a.
    particles.EmitAllParticles(5);
    for (const auto& e : {c, b, a})
    {
        // HasCommands is a flag, not a count: it is 1 whether three commands are waiting or one.
        ASSERT_EQ(1u, particles.HasCommands());
        const CParticleSystem::EmitCmd command = particles.PopCommand();
        EXPECT_EQ(e.Get(), command.Emitter.Get());
        EXPECT_EQ(5u, command.Count);
    }
    EXPECT_EQ(0u, particles.HasCommands());

    ASSERT_TRUE(particles.BurstParticles(b));
    b->SetNumParticles(1);
    particles.BurstAllParticles();
    // The stack holds b with 20, then a with 10, b with 1 and c with 30. Popping reverses this,
    // and the oldest command still has 20 because the count was taken when it was pushed, before b
    // changed to 1.
    const unsigned expected[] = {30, 1, 10, 20};
    for (unsigned count : expected)
        EXPECT_EQ(count, particles.PopCommand().Count);
    // Removing an entry leaves its queued command.
    particles.EmitParticles(a, 2);
    ASSERT_TRUE(particles.RemoveEmitter(a));
    EXPECT_EQ(1u, particles.HasCommands());
}

TEST_F(ParticleComponentTest, BurstsSkipEmittersThatAreGone)
{
    Handle<ParticleEmitter> a = MakeEmitter(10);
    const Handle<ParticleEmitter> b = MakeEmitter(20);
    CParticleSystem particles;
    particles.AddEmitter(a, Matrix4());
    particles.AddEmitter(b, Matrix4());
    Handle<ParticleEmitter> unload = a;
    unload.i_Destroy();
    // A burst takes its count from the emitter, so it fails once the emitter has been destroyed.
    EXPECT_FALSE(particles.BurstParticles(a));
    particles.BurstAllParticles();
    EXPECT_EQ(b.Get(), particles.PopCommand().Emitter.Get());
    EXPECT_EQ(0u, particles.HasCommands());
    // Emitting gets its count from the caller, so the entry of the destroyed emitter is queued too
    // and pops second. Consumers of commands have to check the emitter themselves.
    particles.EmitAllParticles(3);
    EXPECT_EQ(b.Get(), particles.PopCommand().Emitter.Get());
    EXPECT_EQ(a.Get(), particles.PopCommand().Emitter.Get());
    // An entry can still be found and removed by its handle after the emitter is gone.
    EXPECT_TRUE(particles.RemoveEmitter(a));
}

TEST_F(ParticleComponentTest, ACopySetsEveryBitAndSubscribesOnItsOwn)
{
    const Handle<ParticleEmitter> e = MakeEmitter();
    CParticleSystem source;
    source.AddEmitter(e, Translation(1, 1, 1));
    source.EmitParticles(e, 4);
    source.Clean();
    {
        CParticleSystem copy(source);
        // The copy has every bit set although the source was clean, while the source keeps its own
        // bits.
        EXPECT_EQ(0xFFFFFFFFu, copy.GetDirtyFlags(e));
        EXPECT_EQ(0u, source.GetDirtyFlags(e));
        EXPECT_NE(source.GetId(), copy.GetId());
        EXPECT_EQ(1u, copy.HasCommands());
        // Two callbacks belong to the source and two to the copy. Sharing them would leave one of
        // the two components without updates.
        EXPECT_EQ(4u, Subscriptions(*e));
        copy.Clean();
        e->SetNumParticles(3);
        EXPECT_EQ(1u, copy.GetDirtyFlags(e));
        EXPECT_EQ(1u, source.GetDirtyFlags(e));
        copy.RemoveEmitter(e);
        // Removing from the copy drops only its own two callbacks; the next change must still
        // reach the source.
        EXPECT_EQ(2u, Subscriptions(*e));
        source.Clean();
        e->SetNumParticles(3);
        EXPECT_EQ(1u, source.GetDirtyFlags(e));
    }
    EXPECT_EQ(2u, Subscriptions(*e));

    CParticleSystem assigned;
    const Handle<ParticleEmitter> other = MakeEmitter();
    assigned.AddEmitter(other, Matrix4());
    assigned.Clean();
    assigned = source;
    // Assignment first has to release the callbacks on the emitter it replaces, then subscribe to
    // the new one: 0 on other, and 2 + 2 on e.
    EXPECT_EQ(0u, Subscriptions(*other));
    EXPECT_EQ(4u, Subscriptions(*e));
    // The word that existed keeps its (clean) bits.
    EXPECT_EQ(0u, assigned.GetDirtyFlags(e));
}

TEST_F(ParticleComponentTest, AnInPlaceEmitterChangeLeavesNoCallbackBehind)
{
    const Handle<ParticleEmitter> old = MakeEmitter(), fresh = MakeEmitter();
    {
        CParticleSystem particles;
        particles.AddEmitter(old, Matrix4());
        // What the editor does: write the entry's handle without the component.
        auto& entry = particles.i_GetEntries()[0];
        entry.Emitter = fresh;
        // Clears the bits so that the full set expected below can only come from the sync.
        particles.Clean();
        // Compares what the entries now hold with what was subscribed, moves both callbacks from
        // old to fresh and marks the entry as fully changed.
        particles.i_SyncSubscriptions();
        EXPECT_EQ(0u, Subscriptions(*old));
        EXPECT_EQ(2u, Subscriptions(*fresh));
        EXPECT_EQ(0xFFFFFFFFu, particles.GetDirtyFlags(fresh));
        // The entry names old again while the callbacks still sit on fresh. The destructor must
        // unsubscribe from the emitter it really registered with, not from the one the entry
        // names.
        entry.Emitter = old;
    }
    // Destroyed without a sync: neither emitter may call into freed memory.
    EXPECT_EQ(0u, Subscriptions(*old));
    EXPECT_EQ(0u, Subscriptions(*fresh));
    // With a callback left behind, these calls would run it on the destroyed component.
    old->SetNumParticles(1);
    fresh->SetNumParticles(1);
}

TEST_F(ParticleComponentTest, RegisteredNamesAndFunctionsCalledByName)
{
    EXPECT_EQ("CParticleSystem", TypeOf<CParticleSystem>()->GetName());
    EXPECT_EQ("CParticleSystem::ParticleEmitterEntry", TypeOf<CParticleSystem::ParticleEmitterEntry>()->GetName());
    EXPECT_EQ("Handle<CParticleSystem>", TypeOf<Handle<CParticleSystem>>()->GetName());
    const Handle<ParticleEmitter> e = MakeEmitter(12);
    CParticleSystem particles;
    particles.AddEmitter(e, Matrix4());
    particles.Clean();
    const Handle<Class> type = KindOf<CParticleSystem>();
    for (const char* name : {"BurstAllParticles", "ResetAllLoops"})
    {
        const auto function = type->GetMemberFunction(name);
        ASSERT_TRUE(function.IsValid()) << name;
        // RefVariant refers to the component instead of copying it, so the effects show on
        // particles below. A function that returns nothing yields an empty variant.
        const ValVariant result = function->Invoke(Arguments(), RefVariant(particles));
        EXPECT_TRUE(result.IsEmpty()) << name;
    }
    // 8 comes from ResetAllLoops alone, and the 12 below is the emitter's particle count queued by
    // BurstAllParticles.
    EXPECT_EQ(8u, particles.GetDirtyFlags(e));
    EXPECT_EQ(12u, particles.PopCommand().Count);
}
}

namespace Vireo::Test
{
// An entry's one virtual operation names its registered type; it has no
// virtual destructor, since entries are held by value.
TEST_F(ParticleComponentTest, AnEntryHasGetTypeAsItsOnlyVirtualOperation)
{
    using Entry = CParticleSystem::ParticleEmitterEntry;
    static_assert(std::is_polymorphic_v<Entry>);
    // Without a virtual destructor, an object of a derived type must not be deleted through an
    // Entry pointer.
    static_assert(!std::has_virtual_destructor_v<Entry>);
    static_assert(!std::is_polymorphic_v<CParticleSystem::EmitCmd>);
    // The entry is const, so GetType has to be callable on a const object.
    const Entry entry;
    EXPECT_EQ("CParticleSystem::ParticleEmitterEntry", entry.GetType()->GetName());
    EXPECT_FALSE(entry.Emitter.IsValid());
    EXPECT_TRUE(SameMatrix(Matrix4(), entry.Transform));
}
}
