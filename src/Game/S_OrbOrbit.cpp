/*
 * Keeps an orb circling a launcher for as long as the launcher machine is in ready. TupleAdded
 * fetches the archetype, and UpdateSpace then either spawns the orb and moves the orbiters through
 * i_Circle, or removes the orb when the machine is in another state. Whether an orb was spawned is
 * noted on the launcher's COrbOrbit, while the entity id, the archetype and the bob clock are
 * shared by all launchers.
 */
#include "Game/S_OrbOrbit.h"

#include <cmath>
#include <cstdio>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_Resources.h"
#include "Util/Frametime.h"
#include "ZRV_Math/Vector3.h"

using Vireo::SOrbOrbit;

VIREO_REGISTER_TYPE(SOrbOrbit, "SOrbOrbit")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_OrbOrbit", false);
}

namespace Vireo
{
namespace
{
constexpr float k_DegreesToRadians = 0.017453292f;
constexpr float k_BobScale = 0.01f;

// The bob's clock (s): one for the whole module, never reset.
float BobTime = 0.0f;
}

void SOrbOrbit::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<COrbLauncher>&,
                           Handle<CTransform>&, Handle<COrbOrbit>&, Handle<CStateMachineManager>&)
{
    // Once found, the archetype is kept. While it is missing, each launcher added tries again, and
    // i_Reported holds the message to one.
    if (OrbitOrbArchetype.IsValid())
        return;
    OrbitOrbArchetype = Resources::Get<Archetype>(k_OrbitOrbName);
    if (!OrbitOrbArchetype.IsValid() && !i_Reported)
    {
        std::fprintf(stderr,
                     "Game: the archetype \"%s\" is not loaded (the scene lists it under \"Resources\"); "
                     "no orb circles the player\n",
                     k_OrbitOrbName);
        i_Reported = true;
    }
}

void SOrbOrbit::TupleRemoved(Handle<Space> space, const UniqueId&, const EntityTags&, Handle<COrbLauncher>&,
                             Handle<CTransform>&, Handle<COrbOrbit>&, Handle<CStateMachineManager>&)
{
    if (space.IsValid())
        space->RemoveEntity(OrbitOrbId);
}

void SOrbOrbit::UpdateSpace(Handle<Space> space, Launchers::Range launchers, Orbiters::Range orbiters)
{
    for (const Launchers::Entry launcher : launchers)
    {
        const StateMachine* machine = launcher.Get<CStateMachineManager>()->GetStateMachine(k_OrbLauncherMachine);
        // Without the launcher machine nothing tells whether the orb is at hand.
        if (machine == nullptr)
            continue;
        COrbOrbit& orbit = *launcher.Get<COrbOrbit>();
        const CTransform& launcherTransform = *launcher.Get<CTransform>();
        if (!machine->IsCurrentState(ols_Ready))
        {
            if (OrbitOrbArchetype.IsValid())
            {
                // Clearing the flag is what lets the next ready frame spawn a new orb.
                orbit.OrbSpawned = false;
                space->RemoveEntity(OrbitOrbId);
            }
            // Also skips the circling, so this launcher does not pull at orb-tagged entities, a
            // thrown orb among them, while its own orb is out.
            continue;
        }
        if (!orbit.OrbSpawned && OrbitOrbArchetype.IsValid())
            i_Spawn(space, launcherTransform, orbit);
        for (const Orbiters::Entry orbiter : orbiters)
            i_Circle(launcherTransform, orbit, *orbiter.Get<CTransform>());
    }
}

void SOrbOrbit::i_Spawn(const Handle<Space>& space, const CTransform& launcher, COrbOrbit& orbit)
{
    orbit.OrbSpawned = true;
    // The start lies straight above the launcher, without the radius; i_Circle then draws the orb
    // outwards to its path.
    ZRV_Math::Vector3 start = launcher.GetPosition();
    start.y += orbit.Offset;
    // The template keeps the start point: the next spawn writes its own.
    if (const Handle<CTransform> transform = OrbitOrbArchetype->GetComponent<CTransform>())
        transform->SetPosition(start);
    OrbitOrbId = Space::CreateEntity(space, k_OrbitOrbName, *OrbitOrbArchetype);
}

// Steps towards a moving point on the circle instead of placing the orbiter on it: with a
// SmoothSpeed of 5 and a frame of 0.02 s it covers a tenth of the remaining way.
void SOrbOrbit::i_Circle(const CTransform& launcher, COrbOrbit& orbit, CTransform& orbiter)
{
    const float dt = Frametime::GetDeltaTimeF();
    BobTime += dt;
    ZRV_Math::Vector3 point = launcher.GetPosition();
    // OrbitAngle is kept in degrees. At 90 with a radius of 2 the point lies 2 along z from the
    // launcher and level with it in x.
    const float radians = orbit.OrbitAngle * k_DegreesToRadians;
    point.x += std::cos(radians) * orbit.Radius;
    point.z += std::sin(radians) * orbit.Radius;
    point.y += orbit.Offset;
    // For a single orbiter Speed counts turns per second: 0.5 adds 180 degrees in one second.
    orbit.OrbitAngle += dt * 360.0f * orbit.Speed;
    // Not clamped: a SmoothSpeed above one per frame overshoots the point.
    ZRV_Math::Vector3 position = ZRV_Math::Lerp(orbiter.GetPosition(), point, orbit.SmoothSpeed * dt);
    // A push added each frame on top of the smoothed position, which the next frame pulls back.
    position.y += std::sin(orbit.BobSpeed * BobTime) * k_BobScale * orbit.BobAmplitude;
    orbiter.SetPosition(position);
}
}
