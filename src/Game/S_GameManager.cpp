/*
 * Gives a game manager its combat machine on entry and drives it every frame from the number of
 * engaged enemies. UpdateSpace counts them, stores the count in the manager, then lets the count
 * and CombatTimer decide the state. The units are counted afresh for each manager, so managers
 * updated together work from the same range of units.
 */
#include "Game/S_GameManager.h"

#include "Core/Core_Registration.h"
#include "Util/Frametime.h"

VIREO_REGISTER_TYPE(Vireo::SGameManager, "SGameManager")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr, bool>("..\\..\\..\\..\\src\\Game\\S_GameManager", false);
}

namespace Vireo
{
namespace
{
constexpr std::uint32_t k_CombatMachine = 0;
constexpr std::uint32_t k_Calm = 0;
constexpr std::uint32_t k_Combat = 1;
}

void SGameManager::TupleAdded(Handle<Space>, const UniqueId&, const EntityTags&, Handle<CGameManager>&,
                              Handle<CStateMachineManager>& machines, Handle<CSoundEmitter>&)
{
    if (machines.IsValid())
        machines->CreateStateMachine(k_CombatMachine, k_Calm);
}

void SGameManager::UpdateSpace(Handle<Space>, GameManagerTuple::Range managers, EngagedUnitTuple::Range units)
{
    const float dt = Frametime::GetDeltaTimeF();
    for (const auto entry : managers)
    {
        const Handle<CGameManager>& manager = entry.Get<CGameManager>();
        const Handle<CStateMachineManager>& machines = entry.Get<CStateMachineManager>();
        if (!manager.IsValid() || !machines.IsValid())
            continue;
        // Other code may have removed the machine made on entry.
        StateMachine* machine = machines->GetStateMachine(k_CombatMachine);
        if (machine == nullptr)
            continue;
        int engaged = 0;
        for (const auto unit : units)
        {
            const Handle<CUnitTag>& tag = unit.Get<CUnitTag>();
            const Handle<CAITargeting>& targeting = unit.Get<CAITargeting>();
            if (tag.IsValid() && targeting.IsValid() && tag->Allegiance == aia_Enemy && targeting->HasTarget())
                ++engaged;
        }
        manager->EngagedEnemyCount = engaged;
        const std::uint32_t state = machine->GetState();
        if (state == k_Calm)
        {
            if (engaged > 0)
                machine->SetState(k_Combat);
        }
        else if (state == k_Combat)
        {
            // The timer runs down even while enemies are engaged, so a long fight can end as soon
            // as the count reaches 0. With 0.25 left, a dt of 0.1 and nobody engaged, the third
            // update ends it: 0.15, 0.05, -0.05.
            CombatTimer -= dt;
            if (CombatTimer <= 0.0f && engaged <= 0)
                machine->SetState(k_Calm);
        }
        // Refills the timer when combat begins, so the minimum is measured from the start of the
        // fight.
        if (machine->GetStateBegin() == k_Combat)
            CombatTimer = CombatMinimumTime;
    }
}

Handle<Class> SGameManager::GetType() const
{
    return GetStaticType<SGameManager>();
}
}
