/*
 * Drives the orb launcher from the state of its launcher machine. The constructor loads the orb
 * archetype and checks its parts, TupleAdded gives each new launcher its machine, and UpdateSpace
 * reads that machine to decide what to do. While drawing, i_Draw leaves the aim and the sweet-spot
 * result in COrbLauncher; i_Fire later reads both from there and creates the orb. The OrbId stored
 * on firing is how a recall finds the orb again. An empty OrbArchetype means no orb can be thrown.
 */
#include "Game/S_OrbLauncher.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Particles/Core_CParticleSystem.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/Resources/Core_Resources.h"
#include "Game/C_PlayerState.h"
#include "Game/TargetQuery.h"
#include "Rendering/Rendering.h"
#include "Util/Frametime.h"

using Vireo::SOrbLauncher;

VIREO_REGISTER_TYPE(SOrbLauncher, "SOrbLauncher")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Game\\S_OrbLauncher.cpp", false);
}

namespace Vireo
{
namespace
{
constexpr const char* k_OrbName = "Orb";
constexpr const char* k_OrbFile = "Orb.archetype";

// What SOrbLauncher and SOrb need of every orb, by name for the report.
std::string MissingOrbParts(const Archetype& orb)
{
    std::string missing;
    // Puts the comma only between names: with CTransform and COrb absent the result is
    // "CTransform, COrb", and with nothing absent it stays empty, which the constructor takes as
    // complete.
    const auto need = [&](bool present, const char* name) {
        if (present)
            return;
        missing += missing.empty() ? "" : ", ";
        missing += name;
    };
    need(orb.GetComponent<CTransform>().IsValid(), "CTransform");
    need(orb.GetComponent<COrb>().IsValid(), "COrb");
    need(orb.GetComponent<CRigidBody>().IsValid(), "CRigidBody");
    need(orb.GetComponent<CCollider>().IsValid(), "a collider");
    need(orb.GetComponent<CStateMachineManager>().IsValid(), "CStateMachineManager");
    need(orb.GetComponent<CParticleSystem>().IsValid(), "CParticleSystem");
    return missing;
}
}

SOrbLauncher::SOrbLauncher()
{
    OrbArchetype = Resources::Load<Archetype>(k_OrbFile, k_OrbName, false, UniqueId::Generate());
    const std::string path =
        Resources::GetRootDirectory() + Resources::GetDirectory(ResourceType::Archetype) + k_OrbFile;
    if (!OrbArchetype.IsValid())
    {
        std::fprintf(stderr, "Game: cannot load the archetype \"%s\" from \"%s\"; the player cannot throw orbs\n",
                     k_OrbName, path.c_str());
        return;
    }
    const std::string missing = MissingOrbParts(*OrbArchetype);
    if (!missing.empty())
    {
        std::fprintf(stderr, "Game: the archetype \"%s\" in \"%s\" lacks %s; the player cannot throw orbs\n",
                     k_OrbName, path.c_str(), missing.c_str());
        // Dropping an incomplete archetype leaves i_Fire a single handle to test; after that test
        // it dereferences the orb's components unchecked.
        OrbArchetype.Reset();
    }
}

void SOrbLauncher::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CTransform>&,
                              Handle<CStateMachineManager>& machines, Handle<COrbLauncher>&, Handle<CRigidBody>&)
{
    // UpdateSpace looks the machine up under this same key and skips a launcher that has none.
    machines->CreateStateMachine(k_OrbLauncherMachine, ols_Ready);
}

void SOrbLauncher::UpdateSpace(Handle<Space> space, Launchers::Range launchers, Orbs::Range,
                               Targetables::Range targetables)
{
    for (const Launchers::Entry launcher : launchers)
    {
        CStateMachineManager& machines = *launcher.Get<CStateMachineManager>();
        StateMachine* machine = machines.GetStateMachine(k_OrbLauncherMachine);
        if (machine == nullptr)
            continue;
        // These cases are one-off actions on entering a state; work that lasts goes by
        // IsCurrentState below. If the drawing case ran on each frame, DrawTimer would never build
        // up.
        switch (machine->GetStateBegin())
        {
        case ols_Ready:
            // The orb is back: a player still calling it stops.
            if (StateMachine* body = machines.GetStateMachine(k_PlayerBodyMachine);
                body && body->IsCurrentState(pbs_Recall))
                body->SetState(pbs_Idle);
            break;
        case ols_Drawing:
            launcher.Get<COrbLauncher>()->DrawTimer = 0.0f;
            break;
        case ols_Fire:
            i_Fire(space, launcher, *machine);
            break;
        case ols_RecallRequested:
        {
            // An orb that is gone, or that never got its machine, cannot block the launcher.
            const Orbs::Entry orb = Orbs::Find(launcher.Get<COrbLauncher>()->OrbId);
            StateMachine* orbMachine =
                orb.IsValid() ? orb.Get<CStateMachineManager>()->GetStateMachine(k_OrbMachine) : nullptr;
            // Only the state is set here; the way back is left to whatever acts on the orb's
            // machine. The launcher itself goes to ready at once only when there is no such
            // machine.
            if (orbMachine != nullptr)
                orbMachine->SetState(os_Recalling);
            else
                machine->SetState(ols_Ready);
            break;
        }
        default:
            break;
        }
        // Comes after the switch, so the frame that resets DrawTimer also counts: with a delta of
        // 0.016 s the first frame of a draw ends at 0.016, not at 0.
        if (machine->IsCurrentState(ols_Drawing))
            i_Draw(launcher, targetables);
    }
}

void SOrbLauncher::i_Fire(const Handle<Space>& space, const Launchers::Entry& launcher, StateMachine& machine)
{
    // Without an archetype the shot ends in ready again, with no entity made and OrbId unchanged,
    // so the launcher does not stay stuck in the fire state.
    if (!OrbArchetype.IsValid())
    {
        machine.SetState(ols_Ready);
        return;
    }
    const CTransform& transform = *launcher.Get<CTransform>();
    COrbLauncher& orbLauncher = *launcher.Get<COrbLauncher>();
    // Position, launcher id and velocity go into the shared archetype before CreateEntity, so the
    // new orb starts with them. Each shot must write all three, or it would inherit those of the
    // last one. The orb starts 2 units ahead of the launcher plus LaunchOffset.
    OrbArchetype->GetComponent<CTransform>()->SetPosition(transform.GetWorldPosition() +
                                                          2.0f * transform.GetWorldForward() + LaunchOffset);
    // InSweetSpot is the value left by the last i_Draw, so the timing of the final drawing frame
    // decides the speed.
    const float speed = orbLauncher.InSweetSpot ? orbLauncher.FireSpeedSweetSpot : orbLauncher.FireSpeedNormal;
    OrbArchetype->GetComponent<COrb>()->LauncherId = launcher.GetId();
    OrbArchetype->GetComponent<CRigidBody>()->SetLinearVelocity(orbLauncher.AimDirection * speed);
    orbLauncher.OrbId = Space::CreateEntity(space, k_OrbName, *OrbArchetype);
    machine.SetState(ols_OrbOut);
}

void SOrbLauncher::i_Draw(const Launchers::Entry& launcher, Targetables::Range targetables)
{
    const CTransform& transform = *launcher.Get<CTransform>();
    COrbLauncher& orbLauncher = *launcher.Get<COrbLauncher>();
    // The clamp returns DrawTimeMax itself, so the full-draw test below is exact: with a maximum
    // of 1.0, 0.99 plus 0.016 gives 1.0. If the sweet spot reaches up to the maximum, holding a
    // full draw stays inside it.
    orbLauncher.DrawTimer = std::min(orbLauncher.DrawTimer + Frametime::GetDeltaTimeF(), orbLauncher.DrawTimeMax);
    orbLauncher.InSweetSpot =
        orbLauncher.DrawTimer >= orbLauncher.SweetSpotStart && orbLauncher.DrawTimer <= orbLauncher.SweetSpotEnd;
    // Written before the early returns, so a draw that is not full or finds no target aims
    // straight ahead instead of keeping an older lock-on direction.
    orbLauncher.AimDirection = transform.GetWorldForward();
    // Only a full draw locks on.
    if (orbLauncher.DrawTimer < orbLauncher.DrawTimeMax)
        return;
    const ZRV_Math::Vector3 position = transform.GetWorldPosition();
    TargetQuery query;
    query.Origin = position + LaunchOffset;
    query.Forward = transform.GetWorldForward();
    query.Velocity = launcher.Get<CRigidBody>()->GetLinearVelocity();
    query.MaxAngle = orbLauncher.LockOnFieldOfView;
    query.MaxDistance = orbLauncher.LockOnDistance;
    query.Candidates = targetables;
    const UniqueId target = i_FindLockOnTarget(query);
    if (target == k_ObjectInvalid)
        return;
    // The tag list takes no index in the tuple, so element 0 is the transform.
    const Handle<CTransform>& targetTransform = Targetables::Find(target).Get<0>();
    if (!targetTransform.IsValid())
        return;
    const ZRV_Math::Vector3 targetPosition = targetTransform->GetWorldPosition();
    Rendering::DrawLine(query.Origin, targetPosition, ZRV_Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f), 0);
    // From the launcher's origin to the point 2 above the target's.
    orbLauncher.AimDirection = targetPosition - position + LaunchOffset;
    // i_Fire multiplies this by the speed, so without unit length a farther target would get a
    // faster orb. With an offset of (0, 2, 0) and a target 10 ahead along -z, (0, 2, -10) becomes
    // about (0, 0.196, -0.981).
    orbLauncher.AimDirection.Normalize();
}

Handle<Class> SOrbLauncher::GetType() const
{
    return GetStaticType<SOrbLauncher>();
}
}
