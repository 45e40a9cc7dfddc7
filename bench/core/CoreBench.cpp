// Side by side in one run: (a) a frame of Core::Update over 10000 entities with
// a transform and two components, run by five systems, against the same work as
// a hand-written loop over plain arrays (and, for reference, through pointers to
// the same component objects); (b) loading a scene file of 10000
// entities against a bare RapidJSON parse of the same file; (c) churn: 10000
// entities with four components walked by ten systems while 1000 entities are
// added and 1000 removed every frame, against plain swap-remove arrays doing
// the same.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/MedianReporter.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_ISystem.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Util/Frametime.h"
#include "ZRV_Math/Vector3.h"

using ZRV_Math::Vector3;

namespace Vireo::Bench
{
// Both sides of each comparison build this many entities, so changing it keeps the work equal.
// WriteScene uses it too, through FillSpace, so the size of the scene file follows it.
constexpr int k_Entities = 10000;
// The bench systems and the plain loops read this constant directly instead of asking Frametime,
// so SetManualDeltaTime does not change the step they take.
constexpr float k_DeltaTime = 1.0f / 60.0f;

// The default velocity has to equal the one the plain-array cases fill in, (1, -0.5, 0.25). If
// only one side changes, the two walks no longer do the same arithmetic or take the same branches.
class CBenchVelocity : public Component
{
public:
    Handle<Class> GetType() const override { return GetStaticType<CBenchVelocity>(); }
    Vector3 Velocity{1.0f, -0.5f, 0.25f};
};

// The starting 50 is repeated in the plain-array cases and has to change together with them.
class CBenchHealth : public Component
{
public:
    Handle<Class> GetType() const override { return GetStaticType<CBenchHealth>(); }
    float Health = 50.0f;
};

// The same five steps as the plain loop below, one system each.
class SBenchIntegrate : public ISystem<1, EntityComponentTuple<CTransform, const CBenchVelocity>>
{
public:
    using Tuple = EntityComponentTuple<CTransform, const CBenchVelocity>;
    Handle<Class> GetType() const override { return GetStaticType<SBenchIntegrate>(); }
    void UpdateSpace(Handle<Space>, Tuple::Range range) override
    {
        for (const auto entry : range)
        {
            CTransform& transform = *entry.Get<0>();
            // The position goes through SetPosition, not a bare field write. The plain loops stand
            // in for that extra bookkeeping by setting a bit in their dirty array next to each
            // addition.
            transform.SetPosition(transform.GetPosition() + entry.Get<1>()->Velocity * k_DeltaTime);
        }
    }
};

class SBenchDamp : public ISystem<2, EntityComponentTuple<CBenchVelocity>>
{
public:
    using Tuple = EntityComponentTuple<CBenchVelocity>;
    Handle<Class> GetType() const override { return GetStaticType<SBenchDamp>(); }
    void UpdateSpace(Handle<Space>, Tuple::Range range) override
    {
        for (const auto entry : range)
            entry.Get<0>()->Velocity *= 0.999f;
    }
};

class SBenchRegenerate : public ISystem<3, EntityComponentTuple<CBenchHealth>>
{
public:
    using Tuple = EntityComponentTuple<CBenchHealth>;
    Handle<Class> GetType() const override { return GetStaticType<SBenchRegenerate>(); }
    void UpdateSpace(Handle<Space>, Tuple::Range range) override
    {
        for (const auto entry : range)
        {
            float& health = entry.Get<0>()->Health;
            // The gain is 1/60 a frame, so a health of 50 would need 3000 frames to reach the cap
            // of 100 if nothing else touched it. The cap keeps values bounded however many
            // iterations the benchmark library picks.
            health = std::min(health + k_DeltaTime, 100.0f);
        }
    }
};

class SBenchBounds : public ISystem<4, EntityComponentTuple<const CTransform, CBenchHealth>>
{
public:
    using Tuple = EntityComponentTuple<const CTransform, CBenchHealth>;
    Handle<Class> GetType() const override { return GetStaticType<SBenchBounds>(); }
    void UpdateSpace(Handle<Space>, Tuple::Range range) override
    {
        for (const auto entry : range)
        {
            // This branch starts cold and turns hot during a long run. Height starts at 1 and
            // first falls by 0.5/60, about 0.0083 a frame, while the velocity shrinks by a factor
            // of 0.999 each time, so it crosses zero after about 128 frames. From then on each
            // frame's net health gain is about 0.0167 - 0.01 = 0.0067.
            if (entry.Get<0>()->GetPosition().y < 0.0f)
                entry.Get<1>()->Health -= 0.01f;
        }
    }
};

class SBenchCount : public ISystem<5, EntityComponentTuple<const CBenchHealth>>
{
public:
    using Tuple = EntityComponentTuple<const CBenchHealth>;
    Handle<Class> GetType() const override { return GetStaticType<SBenchCount>(); }
    void UpdateSpace(Handle<Space>, Tuple::Range range) override
    {
        int alive = 0;
        for (const auto entry : range)
            alive += entry.Get<0>()->Health > 0.0f ? 1 : 0;
        // The count is used nowhere else. Without this the compiler could drop the whole loop, and
        // the walk would cost nothing.
        benchmark::DoNotOptimize(alive);
    }
};

// The churn case's fourth component and its five further systems; entities of
// the frame case carry no timer, so these walk nothing there.
class CBenchTimer : public Component
{
public:
    Handle<Class> GetType() const override { return GetStaticType<CBenchTimer>(); }
    float Remaining = 10.0f;
};

// Only the churn case gives this system work. A timer starts at 10 and loses 1/60 a frame, so over
// the roughly ten frames that a churn entity lives it only falls to about 9.83.
class SBenchTick : public ISystem<6, EntityComponentTuple<CBenchTimer>>
{
public:
    using Tuple = EntityComponentTuple<CBenchTimer>;
    Handle<Class> GetType() const override { return GetStaticType<SBenchTick>(); }
    void UpdateSpace(Handle<Space>, Tuple::Range range) override
    {
        for (const auto entry : range)
            entry.Get<0>()->Remaining -= k_DeltaTime;
    }
};

class SBenchTimerSlow : public ISystem<7, EntityComponentTuple<const CBenchTimer, CBenchVelocity>>
{
public:
    using Tuple = EntityComponentTuple<const CBenchTimer, CBenchVelocity>;
    Handle<Class> GetType() const override { return GetStaticType<SBenchTimerSlow>(); }
    void UpdateSpace(Handle<Space>, Tuple::Range range) override
    {
        for (const auto entry : range)
        {
            // A timer would need more than 540 frames to get from 10 to below 1, far longer than a
            // churn entity lives. What is measured here is the walk over two components and the
            // test, not the halving.
            if (entry.Get<0>()->Remaining < 1.0f)
                entry.Get<1>()->Velocity *= 0.5f;
        }
    }
};

class SBenchTimerHeal : public ISystem<8, EntityComponentTuple<const CBenchTimer, CBenchHealth>>
{
public:
    using Tuple = EntityComponentTuple<const CBenchTimer, CBenchHealth>;
    Handle<Class> GetType() const override { return GetStaticType<SBenchTimerHeal>(); }
    void UpdateSpace(Handle<Space>, Tuple::Range range) override
    {
        for (const auto entry : range)
        {
            // The opposite of the slow-down test: churn timers stay near 10, so this branch is
            // taken for each entity and the health write is part of the measured cost.
            if (entry.Get<0>()->Remaining > 5.0f)
                entry.Get<1>()->Health += 0.001f;
        }
    }
};

class SBenchTimerCount : public ISystem<9, EntityComponentTuple<const CBenchTimer>>
{
public:
    using Tuple = EntityComponentTuple<const CBenchTimer>;
    Handle<Class> GetType() const override { return GetStaticType<SBenchTimerCount>(); }
    void UpdateSpace(Handle<Space>, Tuple::Range range) override
    {
        int expiring = 0;
        for (const auto entry : range)
            expiring += entry.Get<0>()->Remaining < 0.0f ? 1 : 0;
        benchmark::DoNotOptimize(expiring);
    }
};

class SBenchTimerHeight : public ISystem<10, EntityComponentTuple<const CTransform, CBenchTimer>>
{
public:
    using Tuple = EntityComponentTuple<const CTransform, CBenchTimer>;
    Handle<Class> GetType() const override { return GetStaticType<SBenchTimerHeight>(); }
    void UpdateSpace(Handle<Space>, Tuple::Range range) override
    {
        for (const auto entry : range)
        {
            // Entities start at height 1 with a downward velocity, so the condition stays false.
            // The step measures reading the transform beside the timer. Raising the start height
            // above 100 would zero the timers and change which branches the other timer systems
            // take.
            if (entry.Get<0>()->GetPosition().y > 100.0f)
                entry.Get<1>()->Remaining = 0.0f;
        }
    }
};
}

using namespace Vireo::Bench;

// The braces become the body that VIREO_REGISTER_TYPE opens. The type is passed fully qualified so
// that the macro works at file scope, while #TYPE registers the bare name, for example
// "CBenchVelocity".
#define BENCH_COMPONENT(TYPE)                                                                                          \
    VIREO_REGISTER_TYPE(Vireo::Bench::TYPE, #TYPE)                                                                     \
    {                                                                                                                  \
        AddValueLifetime();                                                                                            \
        AddBase<Vireo::Component>();                                                                                   \
    }
// Unlike the component macro, this one states size, constructor and destructor one by one, and
// names System as the base in place of Component.
#define BENCH_SYSTEM(TYPE)                                                                                             \
    VIREO_REGISTER_TYPE(Vireo::Bench::TYPE, #TYPE)                                                                     \
    {                                                                                                                  \
        SetSize();                                                                                                     \
        AddDefaultConstructor();                                                                                       \
        AddDestructor();                                                                                               \
        AddBase<Vireo::System>();                                                                                      \
    }

// No benchmark below adds a system by hand; they only initialize Core and update it. A new bench
// component or system therefore needs its own line here, and a new system also needs a matching
// step in the plain loops.
BENCH_COMPONENT(CBenchVelocity)
BENCH_COMPONENT(CBenchHealth)
BENCH_SYSTEM(SBenchIntegrate)
BENCH_SYSTEM(SBenchDamp)
BENCH_SYSTEM(SBenchRegenerate)
BENCH_SYSTEM(SBenchBounds)
BENCH_SYSTEM(SBenchCount)
BENCH_COMPONENT(CBenchTimer)
BENCH_SYSTEM(SBenchTick)
BENCH_SYSTEM(SBenchTimerSlow)
BENCH_SYSTEM(SBenchTimerHeal)
BENCH_SYSTEM(SBenchTimerCount)
BENCH_SYSTEM(SBenchTimerHeight)

namespace
{
using namespace Vireo;

// Gives entity i the position (i, 1, 0) and leaves the other components at their defaults, which
// is the state the plain arrays start from. When `added` is given, it receives the handles in
// creation order, so index i there is entity i.
void FillSpace(const Handle<Space>& space, std::vector<Handle<Entity>>* added = nullptr)
{
    for (int i = 0; i < k_Entities; ++i)
    {
        const Handle<Entity> entity = space->AddEntity("Entity", UniqueId::Generate());
        entity->AddComponent<CTransform>()->SetPosition(static_cast<float>(i), 1.0f, 0.0f);
        entity->AddComponent<CBenchVelocity>();
        entity->AddComponent<CBenchHealth>();
        if (added != nullptr)
            added->push_back(entity);
    }
}

// One whole engine frame: the clock is measured first so that the update works with this frame's
// delta time.
void Frame()
{
    Frametime::Measure();
    Core::Update();
}

// The benchmark library may call this function several times while it looks for an iteration
// count, so each call builds its own world and tears it down again. A world left behind would add
// its entities to the next measurement.
void ObjectModelFrame(benchmark::State& state)
{
    Frametime::SetManualDeltaTime(k_DeltaTime);
    Frametime::Initialize();
    Core::Initialize();
    FillSpace(Core::AddSpace("Bench", UniqueId::Generate()));
    // One untimed frame, so that whatever the first update has to do for 10000 new entities stays
    // out of the timed loop.
    Frame();
    for (auto _ : state)
        Frame();
    Core::Uninitialize();
}

// The frame's five steps and the flag clearing through plain pointers to the
// object model's own components, in arrival order: what the walk would cost
// with no tuple machinery, for the same component objects in the same pools.
void ComponentPointersFrame(benchmark::State& state)
{
    Frametime::SetManualDeltaTime(k_DeltaTime);
    Frametime::Initialize();
    Core::Initialize();
    std::vector<Handle<Entity>> entities;
    FillSpace(Core::AddSpace("Bench", UniqueId::Generate()), &entities);
    Frame();
    // These raw pointers are collected after the untimed frame and used for the rest of the run.
    // That relies on the timed loop neither calling Core::Update nor adding or removing anything,
    // so keep such calls out of it.
    std::vector<CTransform*> transforms;
    std::vector<CBenchVelocity*> velocities;
    std::vector<CBenchHealth*> health;
    for (const Handle<Entity>& entity : entities)
    {
        transforms.push_back(entity->GetComponent<CTransform>().Get());
        velocities.push_back(entity->GetComponent<CBenchVelocity>().Get());
        health.push_back(entity->GetComponent<CBenchHealth>().Get());
    }
    const std::size_t n = transforms.size();
    for (auto _ : state)
    {
        // The steps stay in separate loops, one pass for each system. Fusing them into a single
        // loop would touch each entity's memory once instead of several times, and would no longer
        // match how the systems walk.
        for (std::size_t i = 0; i < n; ++i)
            transforms[i]->SetPosition(transforms[i]->GetPosition() + velocities[i]->Velocity * k_DeltaTime);
        for (std::size_t i = 0; i < n; ++i)
            velocities[i]->Velocity *= 0.999f;
        for (std::size_t i = 0; i < n; ++i)
            health[i]->Health = std::min(health[i]->Health + k_DeltaTime, 100.0f);
        for (std::size_t i = 0; i < n; ++i)
        {
            if (transforms[i]->GetPosition().y < 0.0f)
                health[i]->Health -= 0.01f;
        }
        int alive = 0;
        for (std::size_t i = 0; i < n; ++i)
            alive += health[i]->Health > 0.0f ? 1 : 0;
        benchmark::DoNotOptimize(alive);
        // The counterpart of the plain arrays' `dirty[i] = 0` pass. Each SetPosition above is
        // followed by one Clean per frame.
        for (std::size_t i = 0; i < n; ++i)
            transforms[i]->Clean();
        // Makes the compiler treat memory as observed here, so that the writes of one iteration
        // cannot be dropped or merged with those of the next.
        benchmark::ClobberMemory();
    }
    Core::Uninitialize();
}

// The same five steps and the transform system's flag clearing over plain arrays.
void PlainArraysFrame(benchmark::State& state)
{
    // One array per component field, all indexed by entity number. The literals repeat the
    // component defaults and FillSpace's positions.
    std::vector<Vector3> positions(k_Entities), velocities(k_Entities, Vector3(1.0f, -0.5f, 0.25f));
    std::vector<float> health(k_Entities, 50.0f);
    std::vector<unsigned> dirty(k_Entities, 0xFFFFFFFFu);
    for (int i = 0; i < k_Entities; ++i)
        positions[i] = Vector3(static_cast<float>(i), 1.0f, 0.0f);
    for (auto _ : state)
    {
        for (int i = 0; i < k_Entities; ++i)
        {
            positions[i] += velocities[i] * k_DeltaTime;
            // Setting one bit stands for the change mark of a moved transform. The last loop of
            // the frame clears it, so both the write and the reset are paid for.
            dirty[i] |= 1u;
        }
        for (int i = 0; i < k_Entities; ++i)
            velocities[i] *= 0.999f;
        for (int i = 0; i < k_Entities; ++i)
            health[i] = std::min(health[i] + k_DeltaTime, 100.0f);
        for (int i = 0; i < k_Entities; ++i)
        {
            if (positions[i].y < 0.0f)
                health[i] -= 0.01f;
        }
        int alive = 0;
        for (int i = 0; i < k_Entities; ++i)
            alive += health[i] > 0.0f ? 1 : 0;
        benchmark::DoNotOptimize(alive);
        for (int i = 0; i < k_Entities; ++i)
            dirty[i] = 0;
        benchmark::ClobberMemory();
    }
}

// A tenth of the population is replaced each frame, so after ten frames none of the earlier
// entities is left.
constexpr int k_Churn = 1000;

// Entities of the churn case: the frame case's three components and a timer.
Handle<Entity> AddChurnEntity(const Handle<Space>& space, int i)
{
    const Handle<Entity> entity = space->AddEntity("Churn", UniqueId::Generate());
    entity->AddComponent<CTransform>()->SetPosition(static_cast<float>(i), 1.0f, 0.0f);
    entity->AddComponent<CBenchVelocity>();
    entity->AddComponent<CBenchHealth>();
    entity->AddComponent<CBenchTimer>();
    return entity;
}

// Every frame the oldest 1000 entities go and 1000 new ones come.
void ObjectModelChurn(benchmark::State& state)
{
    Frametime::SetManualDeltaTime(k_DeltaTime);
    Frametime::Initialize();
    Core::Initialize();
    const Handle<Space> space = Core::AddSpace("Churn", UniqueId::Generate());
    // A ring of ids in order of age. Ids are kept because RemoveEntity is called with one.
    std::vector<UniqueId> alive;
    for (int i = 0; i < k_Entities; ++i)
        alive.push_back(AddChurnEntity(space, i)->GetId());
    Frame();
    std::size_t oldest = 0;
    int next = k_Entities;
    for (auto _ : state)
    {
        for (int i = 0; i < k_Churn; ++i)
        {
            // The slot's old id has to be used before the next line overwrites it with the
            // newcomer's. The slot then holds the youngest entity, and moving `oldest` on by one
            // finds the next oldest. After slot 9999 the index wraps to 0, which by then holds the
            // oldest again.
            space->RemoveEntity(alive[oldest]);
            alive[oldest] = AddChurnEntity(space, next++)->GetId();
            oldest = (oldest + 1) % alive.size();
        }
        // Removing and adding are timed together with the update, so the figure also holds any
        // work the engine puts off until the frame.
        Frame();
    }
    Core::Uninitialize();
}

// The churn case's ten steps over plain arrays, with swap-remove and append.
void PlainArraysChurn(benchmark::State& state)
{
    std::vector<Vector3> positions, velocities;
    std::vector<float> health, timers;
    std::vector<unsigned> dirty;
    // The five arrays grow together. Index i has to mean the same entity in each of them, so a new
    // array needs a line here and one in `remove`.
    auto add = [&](int i) {
        positions.push_back(Vector3(static_cast<float>(i), 1.0f, 0.0f));
        velocities.push_back(Vector3(1.0f, -0.5f, 0.25f));
        health.push_back(50.0f);
        timers.push_back(10.0f);
        dirty.push_back(0xFFFFFFFFu);
    };
    // Copies the last element over slot i and then shrinks, which costs the same at any index but
    // does not keep the order. The copy has to come before the pop. For the last slot it is a
    // harmless self-assignment, and the pop alone removes the element.
    auto remove = [&](std::size_t i) {
        positions[i] = positions.back(), positions.pop_back();
        velocities[i] = velocities.back(), velocities.pop_back();
        health[i] = health.back(), health.pop_back();
        timers[i] = timers.back(), timers.pop_back();
        dirty[i] = dirty.back(), dirty.pop_back();
    };
    for (int i = 0; i < k_Entities; ++i)
        add(i);
    int next = k_Entities;
    std::size_t victim = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < k_Churn; ++i)
        {
            // Steps of 7 spread the removals over the arrays. The size is 10000 at each removal,
            // and 7 shares no factor with it, so 10000 removals, or ten frames, visit each slot
            // once. The first removal moves entity 9999 into slot 0 and appends 10000; the next
            // moves 10000 into slot 7 and appends 10001.
            remove(victim % positions.size());
            add(next++);
            victim += 7;
        }
        // Each removal above was paired with an append, so this is 10000 again in each iteration.
        const std::size_t n = positions.size();
        for (std::size_t i = 0; i < n; ++i)
        {
            positions[i] += velocities[i] * k_DeltaTime;
            dirty[i] |= 1u;
        }
        for (std::size_t i = 0; i < n; ++i)
            velocities[i] *= 0.999f;
        for (std::size_t i = 0; i < n; ++i)
            health[i] = std::min(health[i] + k_DeltaTime, 100.0f);
        for (std::size_t i = 0; i < n; ++i)
        {
            if (positions[i].y < 0.0f)
                health[i] -= 0.01f;
        }
        int alive = 0;
        for (std::size_t i = 0; i < n; ++i)
            alive += health[i] > 0.0f ? 1 : 0;
        benchmark::DoNotOptimize(alive);
        for (std::size_t i = 0; i < n; ++i)
            timers[i] -= k_DeltaTime;
        for (std::size_t i = 0; i < n; ++i)
        {
            // As in the object model, timers here stay above 9.8 because an entity lasts about ten
            // frames. This test fails and the one for 5.0 below succeeds, so both sides take the
            // same branches.
            if (timers[i] < 1.0f)
                velocities[i] *= 0.5f;
        }
        for (std::size_t i = 0; i < n; ++i)
        {
            if (timers[i] > 5.0f)
                health[i] += 0.001f;
        }
        int expiring = 0;
        for (std::size_t i = 0; i < n; ++i)
            expiring += timers[i] < 0.0f ? 1 : 0;
        benchmark::DoNotOptimize(expiring);
        for (std::size_t i = 0; i < n; ++i)
        {
            if (positions[i].y > 100.0f)
                timers[i] = 0.0f;
        }
        for (std::size_t i = 0; i < n; ++i)
            dirty[i] = 0;
        benchmark::ClobberMemory();
    }
}

// WriteScene sets this, both load benchmarks read it and main deletes the file. The path is
// relative, so the file lands in the working directory.
std::string g_ScenePath;

// Produces the input of the load comparison by saving a freshly filled space, with no frame run on
// it. Core is shut down afterwards, so that the benchmarks start without this world.
void WriteScene()
{
    Core::Initialize();
    FillSpace(Core::AddSpace("Bench", UniqueId::Generate()));
    g_ScenePath = "core_bench.scene";
    Core::SaveScene(g_ScenePath.c_str());
    Core::Uninitialize();
}

void ObjectModelLoad(benchmark::State& state)
{
    Frametime::SetManualDeltaTime(0.0);
    Core::Initialize();
    for (auto _ : state)
    {
        Core::LoadScene(g_ScenePath.c_str());
        // The clock stops while the frame gets rid of the world that the load replaced, so the
        // figure covers LoadScene alone. Leaving the frame out would let replaced worlds gather
        // from one iteration to the next.
        state.PauseTiming();
        // The previous world is destroyed at the end of the frame.
        Frame();
        state.ResumeTiming();
    }
    Core::Uninitialize();
}

// Reading the file belongs to the timed part, because LoadScene is also handed just a path. With
// the text prepared beforehand, the baseline would look cheaper than the same job really is.
void BareParse(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::ifstream file(g_ScenePath, std::ios::binary);
        // The extra parentheses round the first argument keep this from being read as a function
        // declaration.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
}

// Lives outside main so that the lookup below can reach the times once the run is over.
MedianReporter g_Reporter;

double Seconds(const char* name)
{
    return g_Reporter.Seconds(name);
}
}

int main(int argc, char** argv)
{
    // Has to come before the benchmarks run, since both load cases open the file it writes.
    WriteScene();
    // These names are also the keys for the summary below and have to match it letter for letter.
    // Settings such as Arg or Iterations add a suffix to the reported name, and the lookup would
    // then find nothing and give 0.
    benchmark::RegisterBenchmark("frame/object_model", ObjectModelFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("frame/plain_arrays", PlainArraysFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("frame/component_pointers", ComponentPointersFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("churn/object_model", ObjectModelChurn)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("churn/plain_arrays", PlainArraysChurn)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("load/object_model", ObjectModelLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/bare_parse", BareParse)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    // Passing the reporter is what fills in the times that the summary reads, and it still prints
    // the usual console table.
    benchmark::RunSpecifiedBenchmarks(&g_Reporter);
    benchmark::Shutdown();
    std::remove(g_ScenePath.c_str());

    // A benchmark left out by a filter flag yields 0 seconds here. The checks on the divisors
    // below then print a ratio of 0.00 where the baseline is missing, instead of dividing by zero.
    const double frame = Seconds("frame/object_model"), plain = Seconds("frame/plain_arrays");
    const double pointers = Seconds("frame/component_pointers");
    const double churn = Seconds("churn/object_model"), plainChurn = Seconds("churn/plain_arrays");
    const double load = Seconds("load/object_model"), parse = Seconds("load/bare_parse");
    // The aims are only printed as text. Nothing compares the ratios with them, and the exit code
    // is 0 whatever they are.
    std::printf("\n%d entities; ratio = object model / baseline (medians when repeated);"
                " aims: frame 2x, churn 3x, load 3x\n", k_Entities);
    // Times are held in seconds and scaled for printing. For example, 0.00015 s against 0.000075 s
    // shows as 150.000 us, 75.000 us and a ratio of 2.00x.
    std::printf("frame update  object model %9.3f us  plain arrays %9.3f us  ratio %6.2fx\n", frame * 1e6, plain * 1e6,
                plain > 0 ? frame / plain : 0.0);
    // Not an aim: how much of the frame is the component objects' own memory.
    std::printf("  (same steps through pointers to the same components %9.3f us  ratio %6.2fx)\n", pointers * 1e6,
                plain > 0 ? pointers / plain : 0.0);
    std::printf("churn frame   object model %9.3f us  plain arrays %9.3f us  ratio %6.2fx\n", churn * 1e6,
                plainChurn * 1e6, plainChurn > 0 ? churn / plainChurn : 0.0);
    // Loads are printed in milliseconds, hence the factor 1e3 where the frame lines use 1e6.
    std::printf("scene load    object model %9.3f ms  bare parse   %9.3f ms  ratio %6.2fx\n", load * 1e3, parse * 1e3,
                parse > 0 ? load / parse : 0.0);
    return 0;
}
