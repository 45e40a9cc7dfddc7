// The CPU particle path per frame: one emitter's update and its instance records.

#include "Rendering/Rendering.h"
#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderEmitter.h"
#include "ZRV_Engine/RenderSystem.h"

#include <benchmark/benchmark.h>

namespace
{
using namespace ZRV_Engine;

// The renderer is brought up inside the benchmark because the emitter and both managers are
// reached through it. Setup and the first emission stay outside the timed loop.
void BM_EmitterFrame(benchmark::State& state)
{
    const unsigned count = unsigned(state.range(0));
    Vireo::Rendering::Initialize(64, 48, false, false, 1.0f, 1000.0f, nullptr);
    ZRV_CORE::RenderDataManager& data = *ZRV_CORE::RenderSystem::GetRenderDataManager();
    auto& emitter = *static_cast<RenderEmitter*>(data.GetRenderable(rt_Emitter, data.AddRenderable(rt_Emitter)));
    ParticleBluePrint blueprint;
    // A life of 1e9 dwarfs the 0.016 steps, so the load should not shrink as iterations add up.
    blueprint.Life = {0, 1e9f, 1e9f};
    blueprint.LinearVelocity = {1, Vector3(-1, -1, -1), Vector3(1, 1, 1)};
    emitter.SetParticleBluePrint(blueprint);
    emitter.SetEmissionRate(1e9f);
    emitter.SetRadius(2.0f);
    emitter.SetParticleCount(count);
    emitter.EmitParticles(count);
    ZRV_CORE::ParticleManager& particles = *ZRV_CORE::RenderSystem::GetParticleManager();
    for (auto _ : state)
    {
        // The fixed step gives each iteration the same simulated time, whatever the machine's
        // speed.
        emitter.Update(0.016f);
        benchmark::DoNotOptimize(particles.UpdateInstanceBuffer(&emitter));
    }
    // Counts particles, not frames: 10 iterations with 499 particles report 4990 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    Vireo::Rendering::Uninitialize();
}
BENCHMARK(BM_EmitterFrame)->Arg(499)->Arg(4999)->Arg(49999)->Unit(benchmark::kMicrosecond);
}
