// Side by side in one run: (a) a frame of Core::Update over 10000 entities with
// a transform and two components, run by five systems, against the same work as
// a hand-written loop over plain arrays; (b) loading a scene file of 10000
// entities against a bare RapidJSON parse of the same file.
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
constexpr int k_Entities = 10000;
constexpr float k_DeltaTime = 1.0f / 60.0f;

class CBenchVelocity : public Component
{
public:
    Handle<Class> GetType() const override { return GetStaticType<CBenchVelocity>(); }
    Vector3 Velocity{1.0f, -0.5f, 0.25f};
};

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
        benchmark::DoNotOptimize(alive);
    }
};
}

using namespace Vireo::Bench;

#define BENCH_COMPONENT(TYPE)                                                                                          \
    VIREO_REGISTER_TYPE(Vireo::Bench::TYPE, #TYPE)                                                                     \
    {                                                                                                                  \
        AddValueLifetime();                                                                                            \
        AddBase<Vireo::Component>();                                                                                   \
    }
#define BENCH_SYSTEM(TYPE)                                                                                             \
    VIREO_REGISTER_TYPE(Vireo::Bench::TYPE, #TYPE)                                                                     \
    {                                                                                                                  \
        SetSize();                                                                                                     \
        AddDefaultConstructor();                                                                                       \
        AddDestructor();                                                                                               \
        AddBase<Vireo::System>();                                                                                      \
    }

BENCH_COMPONENT(CBenchVelocity)
BENCH_COMPONENT(CBenchHealth)
BENCH_SYSTEM(SBenchIntegrate)
BENCH_SYSTEM(SBenchDamp)
BENCH_SYSTEM(SBenchRegenerate)
BENCH_SYSTEM(SBenchBounds)
BENCH_SYSTEM(SBenchCount)

namespace
{
using namespace Vireo;

void FillSpace(const Handle<Space>& space)
{
    for (int i = 0; i < k_Entities; ++i)
    {
        const Handle<Entity> entity = space->AddEntity("Entity", UniqueId::Generate());
        entity->AddComponent<CTransform>()->SetPosition(static_cast<float>(i), 1.0f, 0.0f);
        entity->AddComponent<CBenchVelocity>();
        entity->AddComponent<CBenchHealth>();
    }
}

void Frame()
{
    Frametime::Measure();
    Core::Update();
}

void ObjectModelFrame(benchmark::State& state)
{
    Frametime::SetManualDeltaTime(k_DeltaTime);
    Frametime::Initialize();
    Core::Initialize();
    FillSpace(Core::AddSpace("Bench", UniqueId::Generate()));
    Frame();
    for (auto _ : state)
        Frame();
    Core::Uninitialize();
}

// The same five steps and the transform system's flag clearing over plain arrays.
void PlainArraysFrame(benchmark::State& state)
{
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

std::string g_ScenePath;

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
        state.PauseTiming();
        // The previous world is destroyed at the end of the frame.
        Frame();
        state.ResumeTiming();
    }
    Core::Uninitialize();
}

void BareParse(benchmark::State& state)
{
    for (auto _ : state)
    {
        std::ifstream file(g_ScenePath, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        rapidjson::Document document;
        document.Parse(text.c_str(), text.size());
        benchmark::DoNotOptimize(document.IsObject());
    }
}

std::map<std::string, double> g_Means;

class RecordingReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
        {
            if (run.iterations > 0)
                g_Means[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

double Mean(const char* prefix)
{
    for (const auto& entry : g_Means)
    {
        if (entry.first.rfind(prefix, 0) == 0)
            return entry.second;
    }
    return 0.0;
}
}

int main(int argc, char** argv)
{
    WriteScene();
    benchmark::RegisterBenchmark("frame/object_model", ObjectModelFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("frame/plain_arrays", PlainArraysFrame)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("load/object_model", ObjectModelLoad)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("load/bare_parse", BareParse)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::remove(g_ScenePath.c_str());

    const double frame = Mean("frame/object_model"), plain = Mean("frame/plain_arrays");
    const double load = Mean("load/object_model"), parse = Mean("load/bare_parse");
    std::printf("\n%d entities; ratio = object model / baseline, aim below 1.5x (frame) and 3x (load)\n", k_Entities);
    std::printf("frame update  object model %9.3f us  plain arrays %9.3f us  ratio %6.2fx\n", frame * 1e6, plain * 1e6,
                plain > 0 ? frame / plain : 0.0);
    std::printf("scene load    object model %9.3f ms  bare parse   %9.3f ms  ratio %6.2fx\n", load * 1e3, parse * 1e3,
                parse > 0 ? load / parse : 0.0);
    return 0;
}
