/*
 * Declares the system that voices a sentry's state changes, together with the event ids it pushes.
 * It reads the machine as const and writes only to the emitter.
 */
#pragma once

#include "Core/Audio/Core_CSoundEmitter.h"
#include "Core/Core_ISystem.h"
#include "Core/StateMachines/Core_CStateMachineManager.h"
#include "Game/C_Sentry.h"

namespace Vireo
{
// Posts a sentry's sound as it wakes, engages (the looping pulse) and charges its shield.
class SSentrySound
    : public ISystem<12, EntityComponentTuple<TupleTags<>, CSoundEmitter, const CStateMachineManager, const CSentry>>
{
public:
    using Tuple = EntityComponentTuple<TupleTags<>, CSoundEmitter, const CStateMachineManager, const CSentry>;

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override { return GetStaticType<SSentrySound>(); }
};

// Passed unchanged to PushEvent. The unsigned underlying type is needed because 0x94E46EF1 does
// not fit a signed 32-bit integer.
enum SentrySoundEvent : std::uint32_t
{
    sse_Awaken = 0x39796552u,
    sse_Engage = 0x427D1671u,
    sse_ShieldCharge = 0x30E817A0u,
    sse_TakeDamage = 0x94E46EF1u,
};
}
