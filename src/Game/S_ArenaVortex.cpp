/*
 * Drives the tagged vortices from the arena transition's machine and its delay timer, both of
 * which it only reads. While the machine is in Pull, the timer's remaining share sets pull and
 * swirl anew in each update. When Pull is reported as ended, the vortices are switched off and the
 * attractable bodies get one random outward velocity.
 */
#include "Game/S_ArenaVortex.h"

#include "Core/Core_Registration.h"
#include "Game/ArenaAnnounce.h"
#include "Util/Random.h"

VIREO_REGISTER_TYPE(Vireo::SArenaVortex, "SArenaVortex")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_ArenaVortex", false);
}

namespace Vireo
{
namespace
{
using ZRV_Math::Vector3;

constexpr float k_FullStrength = 40.0f;
// The bodies fly away from this point above the arena.
const Vector3 k_FlingFrom(0.0f, 200.0f, 0.0f);
constexpr float k_FlingSpeedMin = 10.0f;
constexpr float k_FlingSpeedMax = 100.0f;
}

void SArenaVortex::UpdateSpace(Handle<Space>, VortexArenaTuple::Range arenas, ArenaVortexTuple::Range vortices,
                               ArenaDebrisTuple::Range bodies)
{
    for (const auto arenaEntry : arenas)
    {
        const Handle<CArenaController>& arena = arenaEntry.Get<CArenaController>();
        const Handle<CTransform>& arenaTransform = arenaEntry.Get<CTransform>();
        const Handle<CStateMachineManager>& machines = arenaEntry.Get<CStateMachineManager>();
        if (!arena.IsValid() || !arenaTransform.IsValid() || !machines.IsValid())
            continue;
        // An arena whose transition has not been set up has no pull to follow.
        const StateMachine* machine = machines->GetStateMachine(TransitionMachine::Index);
        if (machine == nullptr)
            continue;
        for (const auto vortexEntry : vortices)
        {
            const Handle<CVortex>& vortex = vortexEntry.Get<CVortex>();
            if (!vortex.IsValid())
                continue;
            if (machine->GetState() == TransitionMachine::Pull)
            {
                // 1 as the pull begins, 0 as it ends.
                const float ratio = arena->TransitionDelayTimer / arena->TransitionDelay;
                // The swirl is cut for good at half time, while the inward pull goes on growing.
                // At a ratio of 0.25 the strength is 0.75 * 40 = 30 and the orbit strength 0.25.
                if (ratio <= 0.5f)
                    vortex->Orbit = false;
                vortex->Strength = (1.0f - ratio) * k_FullStrength;
                vortex->OrbitStrength = ratio;
            }
            if (machine->GetStateEnd() == TransitionMachine::Pull)
            {
                // The ramp leaves the strength near its full value, and nothing else here lowers
                // it. It stands after the ramp so that zero wins if both blocks run in one update.
                vortex->Strength = 0.0f;
                const Vector3 from = arenaTransform->GetWorldPosition() + k_FlingFrom;
                for (const auto bodyEntry : bodies)
                {
                    const Handle<CTransform>& transform = bodyEntry.Get<CTransform>();
                    const Handle<CRigidBody>& body = bodyEntry.Get<CRigidBody>();
                    if (!transform.IsValid() || !body.IsValid())
                        continue;
                    // The direction runs from the point above the arena to the body. With the
                    // arena at the origin, a body at (200, 0, 0) gets (200, -200, 0), normalized
                    // to about (0.71, -0.71, 0), so it is driven outward and down at a speed
                    // between 10 and 100.
                    body->SetLinearVelocity((transform->GetWorldPosition() - from).Normalized() *
                                            Random::Float(k_FlingSpeedMin, k_FlingSpeedMax));
                }
            }
        }
    }
}
}
