// When an emitter's accumulated time makes it emit.

#include "RendererFixture.h"

#include "ZRV_Engine/CPUParticleBuffer.h"
#include "ZRV_Engine/ParticleManager.h"
#include "ZRV_Engine/RenderDataManager.h"
#include "ZRV_Engine/RenderEmitter.h"

#include <vector>

namespace RendererTest
{
namespace
{
using namespace ZRV_Engine;

// One row of the table. The length of live also sets how many updates the row runs.
struct TimingCase
{
    const char* name;
    float rate;
    float dt;
    std::vector<unsigned> live; // after each update
};

class EmissionTiming : public RendererFixture
{
};

TEST_F(EmissionTiming, AnAccumulatorThatReachesTheRateExactlyEmits)
{
    // Steps and rates are sums of powers of two, so the accumulator lands on the rate exactly.
    const TimingCase cases[] = {
        {"rate 0.5, dt 0.25: every second update", 0.5f, 0.25f, {0, 1, 1, 2, 2, 3}},
        {"rate equal to dt: every update", 0.25f, 0.25f, {1, 2, 3}},
        {"rate 0.75, dt 0.25: every third update", 0.75f, 0.25f, {0, 0, 1, 1, 1, 2}},
        {"rate 1, dt 0.5", 1.0f, 0.5f, {0, 1, 1, 2}},
        {"rate 0, dt 0: every update", 0.0f, 0.0f, {1, 2, 3}},
        {"rate 0.5, dt 0.375: the remainder is dropped", 0.5f, 0.375f, {0, 1, 1, 2}},
    };
    auto& data = *ZRV_CORE::RenderSystem::GetRenderDataManager();
    for (const TimingCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        const int handle = data.AddRenderable(rt_Emitter);
        auto& emitter = *static_cast<RenderEmitter*>(data.GetRenderable(rt_Emitter, handle));
        ParticleBluePrint blueprint;
        // A life of 100 s outlasts the longest row, which runs for 2 s, so the live count equals
        // the number emitted so far.
        blueprint.Life = {0, 100.0f, 100.0f};
        emitter.SetParticleBluePrint(blueprint);
        // Eight slots leave room for the 3 particles a row emits at most.
        emitter.SetParticleCount(8);
        emitter.SetEmissionRate(test.rate);
        emitter.SetParticlesPerEmission(1);
        // Looked up only after SetParticleCount, because that call decides which pool the resource
        // id names.
        ZRV_CORE::CPUParticleBuffer* buffer =
            ZRV_CORE::RenderSystem::GetParticleManager()->GetCPUParticleBuffer(emitter.GetResourceId());
        ASSERT_NE(nullptr, buffer);
        std::vector<unsigned> live;
        for (std::size_t update = 0; update < test.live.size(); ++update)
        {
            // With rate 0.5 and dt 0.375 the second call reaches 0.75, emits and restarts at 0, so
            // the third holds 0.375 and emits nothing. Had the extra 0.25 been kept, the third
            // would reach 0.625 and emit.
            emitter.Update(test.dt);
            unsigned alive = 0;
            for (unsigned i = 0; i < emitter.GetParticleCount(); ++i)
                alive += buffer->GetParticles()[i].IsAlive() ? 1u : 0u;
            live.push_back(alive);
        }
        EXPECT_EQ(test.live, live);
        // The next row starts with a new emitter, so no accumulated time or used slot carries
        // over.
        data.RemoveRenderable(rt_Emitter, handle);
    }
}
}
}
