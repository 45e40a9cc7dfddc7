// The paths every frame and every scene load go through: cached type lookups,
// handle copies, property access through thunks, and Object conversion.
#include "Core/Core_Registration.h"
#include "Reflection/Serialization.h"
#include "ZRV_Math/Vector3.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace BenchTypes
{
// A small type covering the kinds of member the benchmarks below go through: plain fields, a value
// behind a getter and setter, and a collection.
struct Body
{
    ZRV_Math::Vector3 Position{1, 2, 3};
    ZRV_Math::Vector3 Velocity{4, 5, 6};
    float Mass = 2.0f;
    std::vector<int> Layers{1, 2, 3, 4};

    float GetMass() const { return Mass; }
    void SetMass(float mass) { Mass = mass; }
};
} // namespace BenchTypes

using namespace Vireo;
using BenchTypes::Body;

VIREO_REGISTER_TYPE(BenchTypes::Body, "BenchBody")
{
    AddValueLifetime();
    AddProperty("Position", &Body::Position);
    AddProperty("Velocity", &Body::Velocity);
    // Registered through its functions, so PropertyGetAndSet measures calls to them; the two
    // vectors are registered as plain members.
    AddProperty("Mass", &Body::GetMass, &Body::SetMass);
    AddCollection("Layers", &Body::Layers);
}

static void TypeOfCached(benchmark::State& state)
{
    // Done before the loop, so that setup is not part of the lookup time.
    Reflection::Initialize();
    for (auto _ : state)
        benchmark::DoNotOptimize(TypeOf<ZRV_Math::Vector3>());
}
BENCHMARK(TypeOfCached);

static void HandleCopy(benchmark::State& state)
{
    Handle<Type> type = TypeOf<Body>();
    for (auto _ : state)
    {
        // The copy dies at the end of the iteration, so its release is measured too.
        Handle<Type> copy = type;
        benchmark::DoNotOptimize(copy.Get());
    }
}
BENCHMARK(HandleCopy);

static void PropertyGetAndSet(benchmark::State& state)
{
    Body body;
    RefVariant object(body);
    // Looked up once outside the loop; the search by name is not timed.
    Handle<MemberProperty> mass = KindOf<Body>()->GetMemberProperty("Mass");
    for (auto _ : state)
    {
        ValVariant value = mass->Get(object);
        // Writes back the value just read, so the body is unchanged and iterations do equal work.
        mass->Set(object, value);
    }
}
BENCHMARK(PropertyGetAndSet);

static void BodyToObject(benchmark::State& state)
{
    Body body;
    RefVariant object(body);
    for (auto _ : state)
        benchmark::DoNotOptimize(ToObject(object));
}
BENCHMARK(BodyToObject);

static void BodyFromObject(benchmark::State& state)
{
    Body body;
    RefVariant object(body);
    // Converted once beforehand, leaving only the way back in the timed loop.
    const Object source = ToObject(object);
    for (auto _ : state)
        benchmark::DoNotOptimize(FromObject(source, object));
}
BENCHMARK(BodyFromObject);

BENCHMARK_MAIN();
