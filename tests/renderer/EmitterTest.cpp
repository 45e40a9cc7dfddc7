/*
 * Checks the CPU particle simulation through emitters created in the render data manager and the
 * slots they hold in the particle manager's pools. The main test is a table of small functions,
 * each of which builds what it needs, emits or updates, and compares slots, pool ids or instance
 * records with values worked out beforehand. An emitter gets its pool when its particle count is
 * set, so slots can be read only after that. The table runs on one fixture, so pools and emitters
 * left by one entry are still there for the next. A last test covers an emitter that was never
 * given a pool.
 */
#include "RendererFixture.h"

#include "ZRV_Engine/CPUParticleBuffer.h"
#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderEmitter.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace RendererTest
{
using namespace ZRV_Engine;
using ZRV_CORE::CPUParticleBuffer;
using ZRV_CORE::Particle;
using ZRV_CORE::ParticleManager;
using ZRV_CORE::RenderDataManager;
using ZRV_CORE::RenderSystem;

class Emitters : public RendererFixture
{
public:
    // The helpers are public because the table's functions call them through an Emitters
    // reference, which the derived test class could not do with protected members.
    RenderDataManager& Data() { return *RenderSystem::GetRenderDataManager(); }
    ParticleManager& Particles() { return *RenderSystem::GetParticleManager(); }

    // A radius-0 emitter of the given slots whose particles live 100 s unless told otherwise.
    RenderEmitter& Make(unsigned slots, int* handle = nullptr)
    {
        const int h = Data().AddRenderable(rt_Emitter);
        // Only a caller that removes the emitter itself needs the handle.
        if (handle)
            *handle = h;
        auto& emitter = *static_cast<RenderEmitter*>(Data().GetRenderable(rt_Emitter, h));
        ParticleBluePrint blueprint;
        blueprint.Life = {0, 100.0f, 100.0f};
        emitter.SetParticleBluePrint(blueprint);
        // Far above the time any entry accumulates at this rate (200 s at most), so Update emits
        // nothing by itself and particles come from EmitParticles alone. Entries about timing set
        // their own rate.
        emitter.SetEmissionRate(1000.0f);
        // Acquires the pool. Before this call the emitter has no slots to read.
        emitter.SetParticleCount(slots);
        return emitter;
    }
    Particle* Slots(RenderEmitter& emitter)
    {
        // Asks for the buffer again on each call, because a new particle count can move the
        // emitter to another pool.
        CPUParticleBuffer* buffer = Particles().GetCPUParticleBuffer(emitter.GetResourceId());
        return buffer ? buffer->GetParticles() : nullptr;
    }
    unsigned Live(RenderEmitter& emitter)
    {
        // Needs an emitter that has a pool, since the slots are indexed without a null check. The
        // loop stops at the emitter's own count, as the pool behind it can be larger: 499 slots
        // come from a pool of 500.
        unsigned n = 0;
        for (unsigned i = 0; i < emitter.GetParticleCount(); ++i)
            n += Slots(emitter)[i].IsAlive();
        return n;
    }
};

TEST_F(Emitters, Simulation)
{
    // The function receives the fixture as an argument, so the table's lambdas capture nothing.
    struct Case
    {
        const char* name;
        std::function<void(Emitters&)> run;
    };
    const Case cases[] = {
        {"rate 0.5 with dt 0.2 emits on the third call and restarts at 0",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(8);
             e.SetEmissionRate(0.5f);
             e.SetParticlesPerEmission(1);
             const unsigned expected[] = {0, 0, 1, 1, 1, 2};
             for (unsigned live : expected)
             {
                 // The accumulator goes 0.2, 0.4, 0.6, and passing 0.5 emits and sets it back to
                 // 0. The next three calls repeat this, so the second particle comes on the sixth
                 // call.
                 e.Update(0.2f);
                 EXPECT_EQ(t.Live(e), live);
             }
         }},
        {"emission count is the mod times the per-emission count",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(20);
             // At rate 0 any update reaches the threshold, so a single call emits 3 x 2 = 6
             // particles, well within the 20 slots.
             e.SetEmissionRate(0.0f);
             e.SetParticlesPerEmission(3);
             e.SetEmissionMod(2);
             e.Update(0.1f);
             EXPECT_EQ(t.Live(e), 6u);
         }},
        {"life 1.0 dies when the remaining life reaches 0",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(1);
             ParticleBluePrint bp;
             // With 0 as the first value the life is the second one, 1.0, and the 5.0 goes unused:
             // after half a second 0.5 remains.
             bp.Life = {0, 1.0f, 5.0f};
             e.SetParticleBluePrint(bp);
             e.EmitParticles(1);
             e.Update(0.5f);
             EXPECT_FLOAT_EQ(t.Slots(e)[0].RemainingLife, 0.5f);
             e.Update(0.5f);
             // Reaching exactly 0 in an update counts as death, and the slot is then marked with
             // -10 in both life fields.
             EXPECT_EQ(t.Slots(e)[0].RemainingLife, -10.0f);
             EXPECT_EQ(t.Slots(e)[0].TotalLife, -10.0f);
         }},
        {"3 slots without loop emit 3 until Reset",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(3);
             ParticleBluePrint bp;
             bp.Life = {0, 1.0f, 1.0f};
             e.SetParticleBluePrint(bp);
             // Two more than there are slots: the first three are born and the rest are dropped.
             e.EmitParticles(5);
             EXPECT_EQ(t.Live(e), 3u);
             e.Update(2.0f);
             EXPECT_EQ(t.Live(e), 0u);
             // Without loop a slot whose particle has died stays used up, so this emits nothing.
             e.EmitParticles(3);
             EXPECT_EQ(t.Live(e), 0u);
             e.Reset();
             // Reset marks slots with -20, not the -10 of a dead particle. That difference lets a
             // non-looping emitter fill them again.
             EXPECT_EQ(t.Slots(e)[2].RemainingLife, -20.0f);
             e.EmitParticles(3);
             EXPECT_EQ(t.Live(e), 3u);
         }},
        {"with loop dead slots are reused",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(3);
             ParticleBluePrint bp;
             bp.Life = {0, 1.0f, 1.0f};
             e.SetParticleBluePrint(bp);
             e.SetLoop(true);
             e.EmitParticles(3);
             e.Update(2.0f);
             ASSERT_EQ(t.Live(e), 0u);
             // The search for free slots starts at the front, so two new particles take slots 0
             // and 1 and leave slot 2 dead.
             e.EmitParticles(2);
             EXPECT_EQ(t.Live(e), 2u);
             EXPECT_TRUE(t.Slots(e)[0].IsAlive());
             EXPECT_TRUE(t.Slots(e)[1].IsAlive());
         }},
        {"a line (1,0,0)-(3,0,0) emits from (0,0,0) to (2,0,0)",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(200);
             e.SetEmitterType(et_Line);
             // Positions are drawn along the difference of the end points, (2,0,0), without adding
             // the start. That is why x runs from 0 to 2 and not from 1 to 3.
             e.SetLine(Vector3(1, 0, 0), Vector3(3, 0, 0));
             e.EmitParticles(200);
             // Both start outside the range that can be drawn, so the first particle replaces
             // them. With 200 evenly spread draws, missing the lowest or highest quarter of the
             // line is practically impossible.
             float lo = 10, hi = -10;
             for (unsigned i = 0; i < 200; ++i)
             {
                 const Vector3& p = t.Slots(e)[i].Position;
                 EXPECT_EQ(p.y, 0.0f);
                 EXPECT_EQ(p.z, 0.0f);
                 lo = std::min(lo, p.x);
                 hi = std::max(hi, p.x);
             }
             EXPECT_GE(lo, 0.0f);
             EXPECT_LT(lo, 0.5f);
             EXPECT_LE(hi, 2.0f);
             EXPECT_GT(hi, 1.5f);
         }},
        {"SetLine((0,0,0),(4,-6,2)) gives half extents (3,3,3)",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(1);
             e.SetLine(Vector3(0, 0, 0), Vector3(4, -6, 2));
             // The longest axis of the difference counts by its size, so -6 gives 6 / 2 = 3, and
             // that value is used for all three axes.
             EXPECT_EQ(e.GetAABB().HalfExtents, Vector3(3, 3, 3));
         }},
        {"radius and rectangle positions draw z, y, x from a seeded generator, then the world matrix",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(2);
             e.SetRadius(2.0f);
             e.SetWorldMatrix(Matrix4::Translate(Vector3(10, 20, 30)));
             // The expected values are drawn first, then the same seed is set again before
             // emitting. Both runs must consume numbers in step: if the first particle used more
             // than its three position draws, the rectangle values would shift.
             std::srand(77);
             // Repeats the emitter's own arithmetic. The mask keeps 15 bits, so the fraction stays
             // within 0 to 1 even where std::rand returns larger numbers.
             const auto draw = [](float lo, float hi) { return lo + float(std::rand() & 32767) / 32767.0f * (hi - lo); };
             // Declarators are evaluated from left to right, which fixes the order z, y, x. As
             // arguments of one constructor call the draws would have no guaranteed order. Each
             // axis ranges over -2 to 2 by itself, so a radius of 2 fills a cube.
             const float z = draw(-2, 2), y = draw(-2, 2), x = draw(-2, 2);
             e.SetEmitterType(et_Rectangle);
             e.SetHalfSize(Vector3(1, 2, 3));
             e.SetRectCenter(Vector3(-5, 0, 5));
             const float rz = draw(-3, 3), ry = draw(-2, 2), rx = draw(-1, 1);
             std::srand(77);
             e.SetEmitterType(et_Radius);
             e.EmitParticles(1);
             e.SetEmitterType(et_Rectangle);
             e.EmitParticles(1);
             const Vector3& p = t.Slots(e)[0].Position;
             EXPECT_NEAR(p.x, 10 + x, 1e-4f);
             EXPECT_NEAR(p.y, 20 + y, 1e-4f);
             EXPECT_NEAR(p.z, 30 + z, 1e-4f);
             const Vector3& r = t.Slots(e)[1].Position;
             // The rectangle's centre is added before the world translation: -5 + 10 plus the
             // draw.
             EXPECT_NEAR(r.x, 10 - 5 + rx, 1e-4f);
             EXPECT_NEAR(r.y, 20 + ry, 1e-4f);
             EXPECT_NEAR(r.z, 30 + 5 + rz, 1e-4f);
         }},
        {"a type outside 0 to 2 keeps the slot's position, then adds the offset and the world matrix",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(1);
             // The only slot has to be filled a second time, which needs loop.
             e.SetLoop(true);
             e.SetWorldMatrix(Matrix4::Translate(Vector3(10, 0, 0)));
             e.EmitParticles(1);
             ASSERT_EQ(t.Slots(e)[0].Position, Vector3(10, 0, 0));
             // Outlasts the 100 s life, so the slot is dead but keeps its position of (10,0,0).
             e.Update(200.0f);
             ASSERT_FALSE(t.Slots(e)[0].IsAlive());
             ParticleBluePrint blueprint;
             blueprint.Life = {0, 100.0f, 100.0f};
             blueprint.Offset = {0, Vector3(1, 2, 3), Vector3()};
             e.SetParticleBluePrint(blueprint);
             e.SetEmitterType(EmitterType(7));
             e.EmitParticles(1);
             // In x the kept 10 plus the offset 1 plus the translation 10 gives 21. The matrix is
             // thus applied again to a position that already contains it.
             EXPECT_EQ(t.Slots(e)[0].Position, Vector3(21, 2, 3));
         }},
        {"tiers for 499, 500 and 500000",
         [](Emitters& t) {
             ASSERT_NE(t.Particles().GetCPUParticleResource(499), nullptr);
             // A pool must be strictly larger than the count asked for: 499 fits into 500, but 500
             // moves up to 5000, and 500000 finds no tier at all.
             EXPECT_EQ(t.Particles().GetCPUParticleResource(499)->GetCapacity(), 500u);
             EXPECT_EQ(t.Particles().GetCPUParticleResource(500)->GetCapacity(), 5000u);
             EXPECT_EQ(t.Particles().GetCPUParticleResource(499999)->GetCapacity(), 500000u);
             EXPECT_EQ(t.Particles().GetCPUParticleResource(500000), nullptr);
         }},
        {"500000 particles or more get no pool and are not simulated",
         [](Emitters& t) {
             // Starts with a working pool, so the entry also shows that an oversized count gives
             // the old pool back.
             RenderEmitter& e = t.Make(4);
             const size_t pools = t.Particles().GetCPUParticleBufferCount();
             const int old = e.GetResourceId();
             // The second count does not fit into a signed 32-bit integer and would turn negative
             // if it were converted to one.
             for (unsigned count : {500000u, 4000000000u})
             {
                 e.SetParticleCount(count);
                 EXPECT_EQ(e.GetResourceId(), -1);
                 EXPECT_EQ(t.Particles().GetCPUParticleBufferCount(), pools);
                 e.EmitParticles(3);
                 e.Update(0.1f);
                 EXPECT_EQ(t.Particles().UpdateInstanceBuffer(&e), -1);
             }
             EXPECT_EQ(t.Particles().GetBufferOwner(old), -1);
         }},
        // A non-animated property used to keep the slot's previous value (white) for
        // good; it now holds the value drawn at birth for the particle's whole life.
        {"a non-animated property keeps its initial value, an animated one without interpolator is linear",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(1);
             ParticleBluePrint bp;
             bp.Life = {0, 1.0f, 1.0f};
             bp.Color = {{0, Vector3(0.2f, 0.3f, 0.4f), {}}, {0, Vector3(0.8f, 0.9f, 1.0f), {}}, false, nullptr};
             bp.Opacity = {{0, 1.0f, 0.0f}, {0, 0.0f, 0.0f}, true, nullptr};
             e.SetParticleBluePrint(bp);
             e.EmitParticles(1);
             EXPECT_EQ(t.Slots(e)[0].CurrentColor, Vector3(0.2f, 0.3f, 0.4f)) << "from birth";
             EXPECT_FLOAT_EQ(t.Slots(e)[0].CurrentOpacity, 1.0f) << "from birth";
             e.Update(0.25f);
             e.Update(0.25f);
             const Particle& p = t.Slots(e)[0];
             EXPECT_EQ(p.CurrentColor, Vector3(0.2f, 0.3f, 0.4f));
             // Half of the life has passed, yet the opacity is 0.75 and not 0.5: an update
             // interpolates with the age before its own step, so the second call uses t = 0.25.
             EXPECT_FLOAT_EQ(p.CurrentOpacity, 0.75f);
         }},
        {"the interpolator of an animated property gets initial, final and t",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(1);
             ParticleBluePrint bp;
             bp.Life = {0, 2.0f, 2.0f};
             // The interpolator returns one component from each argument, so the result (1, 5,
             // 0.25) shows that all three arrive in the right places. Here t is 0.5 / 2, the age
             // before the second update.
             bp.Scale = {{0, Vector3(1, 1, 1), {}},
                         {0, Vector3(3, 5, 7), {}},
                         true,
                         [](const Vector3& from, const Vector3& to, float s) { return Vector3(from.x, to.y, s); }};
             e.SetParticleBluePrint(bp);
             e.EmitParticles(1);
             e.Update(0.5f);
             e.Update(0.5f);
             EXPECT_EQ(t.Slots(e)[0].CurrentScale, Vector3(1, 5, 0.25f));
         }},
        {"a total life of 0 takes t = 1",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(1);
             ParticleBluePrint bp;
             bp.Life = {0, 0.0f, 0.0f};
             bp.Opacity = {{0, 1.0f, 0.0f}, {0, 0.25f, 0.0f}, true, nullptr};
             e.SetParticleBluePrint(bp);
             e.EmitParticles(1);
             // A remaining life of 0 still counts as alive right after birth. Only an update turns
             // it into a death.
             EXPECT_TRUE(t.Slots(e)[0].IsAlive());
             // Age divided by total life would be 0 / 0 here, so t is taken as 1 and the opacity
             // goes to its final 0.25.
             e.Update(0.1f);
             EXPECT_FLOAT_EQ(t.Slots(e)[0].CurrentOpacity, 0.25f);
         }},
        {"velocity, damping and acceleration move the particle",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(1);
             ParticleBluePrint bp;
             bp.LinearVelocity = {0, Vector3(2, 0, 0), {}};
             bp.Acceleration = {{0, Vector3(0, 4, 0), {}}, {0, Vector3(0, 4, 0), {}}, true, nullptr};
             e.SetParticleBluePrint(bp);
             e.SetDamping(0.5f);
             e.EmitParticles(1);
             e.Update(0.5f);
             // v = ((2, 0, 0) + (0, 4, 0) * 0.5) * 0.5 = (1, 1, 0); p = v * 0.5.
             EXPECT_EQ(t.Slots(e)[0].LinearVelocity, Vector3(1, 1, 0));
             // The position moves by the new, damped velocity. Using the velocity from before the
             // step would give x = 2 x 0.5 = 1.
             EXPECT_EQ(t.Slots(e)[0].Position, Vector3(0.5f, 0.5f, 0));
         }},
        {"a freed pool is reused by the next emitter",
         [](Emitters& t) {
             int handle = -1;
             RenderEmitter& a = t.Make(10, &handle);
             // Read before the removal, because the pool is released together with the emitter.
             const int pool = a.GetResourceId();
             t.Data().RemoveRenderable(rt_Emitter, handle);
             EXPECT_EQ(t.Particles().GetBufferOwner(pool), -1);
             const size_t pools = t.Particles().GetCPUParticleBufferCount();
             RenderEmitter& b = t.Make(5);
             // Counts 10 and 5 fit the same tier, so the free pool is taken and the number of
             // pools stays the same.
             EXPECT_EQ(b.GetResourceId(), pool);
             EXPECT_EQ(t.Particles().GetCPUParticleBufferCount(), pools);
         }},
        {"moving to a bigger pool frees the old one; the same count twice makes a second",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(10);
             const int first = e.GetResourceId();
             // The new pool is chosen while the emitter still owns the old one, so even an
             // unchanged count leads to a different pool.
             e.SetParticleCount(10);
             const int second = e.GetResourceId();
             EXPECT_NE(second, first);
             EXPECT_EQ(t.Particles().GetBufferOwner(first), -1);
             // A free pool that fits is taken before the emitter's own.
             e.SetParticleCount(5);
             EXPECT_EQ(e.GetResourceId(), first);
             EXPECT_EQ(t.Particles().GetBufferOwner(second), -1);
         }},
        {"instance records are the live slots in slot order",
         [](Emitters& t) {
             RenderEmitter& e = t.Make(3);
             e.SetLoop(false);
             ParticleBluePrint bp;
             bp.Life = {0, 1.0f, 1.0f};
             bp.Opacity = {{0, 0.5f, 0.0f}, {0, 0.5f, 0.0f}, false, nullptr};
             e.SetParticleBluePrint(bp);
             e.EmitParticles(1);
             // Set between the two emissions, so only the second particle is born at (7,8,9) and
             // its record can be told apart from the first.
             e.SetWorldMatrix(Matrix4::Translate(Vector3(7, 8, 9)));
             e.EmitParticles(1);
             // Kills slot 0 by hand. The first record must then come from slot 1, with no gap left
             // for the dead one.
             t.Slots(e)[0].RemainingLife = -10.0f;
             ASSERT_EQ(t.Particles().UpdateInstanceBuffer(&e), 1);
             const float* record = t.Particles().GetCPUParticleResource(3)->GetStaging();
             // Rotation is drawn from the default range: its start, zero; the static
             // opacity is the one drawn at birth.
             const float expected[12] = {7, 8, 9, 1, 1, 1, 0.1f, 0.1f, 0, 0, 0, 0.5f};
             for (int i = 0; i < 12; ++i)
                 EXPECT_FLOAT_EQ(record[i], expected[i]) << i;
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // An ASSERT that fails inside an entry returns from that entry's function only, and the
        // loop goes on to the next.
        c.run(*this);
    }
}

TEST_F(Emitters, AnEmitterWithoutPoolDoesNothing)
{
    // Built directly and given no particle count, so it holds no pool and its id stays -1.
    RenderEmitter emitter;
    emitter.EmitParticles(4);
    emitter.Update(1.0f);
    emitter.Reset();
    EXPECT_EQ(emitter.GetResourceId(), -1);
    EXPECT_EQ(Particles().UpdateInstanceBuffer(&emitter), -1);
    EXPECT_EQ(Particles().GetCPUParticleBuffer(-1), nullptr);
    // An id beyond the existing pools gives null, just as a negative one does.
    EXPECT_EQ(Particles().GetCPUParticleBuffer(100000), nullptr);
}
}
