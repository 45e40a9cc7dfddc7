// 10000 runs of one trigger, whose condition is TriggerMod_int::LessThan on two
// int variables and whose actions are a Set to a nested TriggerMod_int::Add and
// a member-function action on a component, against the same logic written as
// direct calls on plain values. The batches alternate; the last lines give the
// median ratio (aim: under 20x) and the engine allocations a warm batch makes
// (aim: none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Core/Core_CTransform.h"
#include "Core/Core_Core.h"
#include "Core/Core_Entity.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Triggers/Core_CTriggers.h"
#include "Core/Triggers/Core_Trigger.h"
#include "Core/Triggers/Core_TriggerCondition.h"
#include "Core/Triggers/Core_TriggerEntry.h"
#include "Core/Triggers/Core_TriggerMod_int.h"
#include "Core/Triggers/Core_TriggerSetAction.h"
#include "Reflection/Class.h"
#include "Reflection/NamedField.h"
#include "Reflection/Reflection.h"

namespace Vireo::Bench
{
// An odd number of rounds gives Median a true middle sample, index 10 of 21.
constexpr int k_Runs = 10000;
constexpr int k_Rounds = 21;

// The engine allocator, counting its blocks.
class CountingAllocator : public New::IAllocator
{
public:
    // The count only goes up, and Free leaves it alone. The difference between two readings is
    // thus the number of blocks asked for in between, even if all of them were freed again.
    void* Allocate(unsigned size) override
    {
        ++Allocations;
        return std::malloc(size);
    }
    void Free(void* block) override { std::free(block); }

    long long Allocations = 0;
};

// Lives at namespace scope, so it outlasts everything main builds and frees through it.
CountingAllocator g_Allocator;

// The component whose Add both sides call: the trigger through reflection, PlainRun directly. The
// work at the end of the call is the same, so the difference is the cost of getting there.
class CBenchCounter : public Component
{
public:
    Handle<Class> GetType() const override { return GetStaticType<CBenchCounter>(); }
    void Add(int amount) { Hits += amount; }

    int Hits = 0;
};

// What the trigger does, on plain values.
struct PlainState
{
    int A = 0;
    // 1 << 30 is 1073741824. A grows by one per run, so the condition holds and the branch is
    // taken until A reaches that value; variable b in Build has the same limit.
    int B = 1 << 30;
    CBenchCounter* Counter = nullptr;
};

// Kept out of line so that each run costs a real call and the loop in PlainBatch is not folded
// into one addition. LessThan and Add are the same functions the trigger is bound to.
[[gnu::noinline]] void PlainRun(PlainState& state)
{
    if (TriggerMod_int::LessThan(state.A, state.B))
    {
        state.A = TriggerMod_int::Add(state.A, 1);
        state.Counter->Add(1);
    }
}
} // namespace Vireo::Bench

VIREO_REGISTER_TYPE(Vireo::Bench::CBenchCounter, "CBenchCounter")
{
    AddValueLifetime();
    AddBase<Vireo::Component>();
    // The name "Add" ties three places together: this registration, the attribute below and the
    // lookup in Build. A rename has to change them all.
    AddMemberFunction("Add", &Vireo::Bench::CBenchCounter::Add);
    AddFieldAttribute<Vireo::TriggerAttr>("Add", "Bench", "Add {0:amount} to {c:counter}");
}

VIREO_REGISTER_HANDLE_TYPE(Vireo::Bench::CBenchCounter, "Handle<CBenchCounter>")

namespace Vireo::Bench
{
namespace
{
// The cast result is used without a check, so className must name a registered class and
// Reflection must be initialized.
Handle<NamedField> FieldOf(const char* className, const char* name)
{
    return Reflection::GetType(className).DynamicCast<Class>()->GetNamedField(name, true);
}

// Makes a condition or action bound to a reflected function. Field is set before Initialize, and
// callers index Entries only after both. The object comes from the engine allocator and is
// returned as a raw pointer, which Build puts into the trigger's lists.
template <class T>
T* BoundTo(const char* className, const char* name)
{
    T* object = New::Construct<T>(New::EngineAllocator());
    object->Field = FieldOf(className, name);
    object->Initialize();
    return object;
}

// Makes the entry read a trigger variable by name; Build declares "a" and "b" for this.
void Variable(TriggerEntry& entry, const char* name)
{
    entry.UseValue = EntryEval::Variable;
    entry.VariableName = name;
}

template <class V>
void Constant(TriggerEntry& entry, const V& value)
{
    entry.UseValue = EntryEval::Value;
    entry.Value = ValVariant(value);
}

struct Scene
{
    Handle<CTriggers> Holder;
    Handle<CBenchCounter> Counter;
    Trigger* Rule = nullptr;
};

// Builds by hand the rule that PlainRun spells out: if a < b, set a to a + 1 and call Add(1) on
// the counter. Starting from a = 0, the first run leaves a at 1 and Hits at 1. Any change to the
// rule has to be made in PlainRun too, or the ratio compares different work.
Scene Build()
{
    Scene scene;
    const Handle<Space> space = Core::AddSpace("Bench", UniqueId::Generate());
    const Handle<Entity> entity = space->AddEntity("Bench", UniqueId::Generate());
    entity->AddComponent<CTransform>();
    scene.Holder = entity->AddComponent<CTriggers>();
    scene.Counter = entity->AddComponent<CBenchCounter>();
    for (const auto& [name, value] : {std::pair{"a", 0}, std::pair{"b", 1 << 30}})
    {
        TriggerVariable variable;
        variable.Name = name;
        variable.Data = ValVariant(value);
        scene.Holder->GetVariables().push_back(variable);
    }
    Trigger* trigger = scene.Holder->CreateTrigger();

    TriggerCondition* below = BoundTo<TriggerCondition>("TriggerMod_int", "LessThan");
    Variable(below->Entries.Values[0], "a");
    Variable(below->Entries.Values[1], "b");
    below->Parent = &trigger->RootCondition;
    trigger->RootCondition.Children.push_back(below);

    auto* set = New::Construct<TriggerSetAction>(New::EngineAllocator());
    Variable(set->Entries.Values[0], "a");
    // The value to assign is itself a function call, so this entry gets its own Field and argument
    // entries: Add(a, 1), whose result goes into variable a.
    TriggerEntry& sum = set->Entries.Values[1];
    sum.UseValue = EntryEval::Function;
    sum.Field = FieldOf("TriggerMod_int", "Add");
    sum.Initialize();
    Variable(sum.Entries.Values[0], "a");
    Constant(sum.Entries.Values[1], 1);
    trigger->RootAction.Actions.push_back(set);

    TriggerAction* add = BoundTo<TriggerAction>("CBenchCounter", "Add");
    Constant(add->Entries.Values[0], 1);
    // The context is the object the member function is called on, here the counter of the same
    // entity.
    Constant(add->Entries.GetContext(), scene.Counter);
    trigger->RootAction.Actions.push_back(add);
    for (TriggerAction* action : trigger->RootAction.Actions)
        action->Parent = &trigger->RootAction;
    // Called on the two roots only, so it comes after all conditions and actions have been hung
    // under them.
    trigger->RootCondition.i_SetOwnerTrigger(trigger);
    trigger->RootAction.i_SetOwnerTrigger(trigger);
    scene.Rule = trigger;
    return scene;
}

// The batches take no arguments, so they reach their state through these globals. Main must set
// g_Scene and g_Plain.Counter before the first batch.
Scene* g_Scene = nullptr;
PlainState g_Plain;

void TriggerBatch()
{
    for (int i = 0; i < k_Runs; ++i)
        g_Scene->Rule->Run(nullptr, false);
}

void PlainBatch()
{
    for (int i = 0; i < k_Runs; ++i)
        PlainRun(g_Plain);
    // Makes the result count as used, so the compiler cannot drop the loop.
    benchmark::DoNotOptimize(g_Plain.A);
}

void TriggerRuns(benchmark::State& state)
{
    for (auto _ : state)
        TriggerBatch();
}

void PlainRuns(benchmark::State& state)
{
    for (auto _ : state)
        PlainBatch();
}

template <class F>
double SecondsOf(F batch)
{
    const auto start = std::chrono::steady_clock::now();
    batch();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Sorts its own copy, so the caller's samples keep their order. It needs at least one value, since
// it reads the middle element unconditionally.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace
} // namespace Vireo::Bench

int main(int argc, char** argv)
{
    using namespace Vireo;
    using namespace Vireo::Bench;
    // Set before either Initialize, so blocks are taken from and returned to the same allocator
    // from the start.
    Reflection::SetAllocator(&g_Allocator);
    Core::SetAllocator(&g_Allocator);
    Reflection::Initialize();
    Core::Initialize();
    Scene scene = Build();
    g_Scene = &scene;
    // Belongs to no entity, so main owns it and destroys it at the end.
    g_Plain.Counter = New::Construct<CBenchCounter>(New::EngineAllocator());

    benchmark::RegisterBenchmark("triggers/10000_runs", TriggerRuns)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("plain/10000_runs", PlainRuns)->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Warm-up: the argument lists reach their size in the first runs.
    TriggerBatch();
    PlainBatch();
    // Alternating batches, so both see the same machine load.
    std::vector<double> triggers, plain;
    long long allocations = 0;
    for (int round = 0; round < k_Rounds; ++round)
    {
        // Only the trigger batch lies between the two readings. The growth of the vector uses the
        // standard heap and is not counted. Keeping the largest difference means that a block
        // taken in even one round shows up.
        const long long before = g_Allocator.Allocations;
        triggers.push_back(SecondsOf(TriggerBatch));
        allocations = std::max(allocations, g_Allocator.Allocations - before);
        plain.push_back(SecondsOf(PlainBatch));
    }
    const double triggerMedian = Median(triggers), plainMedian = Median(plain);
    std::printf("\n%d runs per batch, %d alternating batches; engine allocations in a warm trigger batch: %lld"
                " (aim 0)\n",
                k_Runs, k_Rounds, allocations);
    // Medians of 500 us and 25 us print as 20.0x; a plain median of 0 prints 0 instead of
    // dividing.
    std::printf("trigger runs %9.1f us  direct calls %9.1f us  median ratio %7.1fx (aim under 20x)\n",
                triggerMedian * 1e6, plainMedian * 1e6, plainMedian > 0 ? triggerMedian / plainMedian : 0.0);

    New::Destroy(g_Plain.Counter);
    // Lets go of the component handles while Core is still up; as a local of main, scene would
    // otherwise hold them past Uninitialize.
    scene = Scene();
    Core::Uninitialize();
    return 0;
}
