#pragma once

#include "Core/Core_ISystem.h"
#include "Game/C_TimedDeath.h"

namespace Vireo::Test
{
// Counts, after the timed-death system, the entities in a CTimedDeath tuple
// each frame: a removed entity is in no tuple from the frame that removes it.
class STimedDeathWatch : public ISystem<2001, EntityComponentTuple<const CTimedDeath>>
{
public:
    using Tuple = EntityComponentTuple<const CTimedDeath>;
    void Update() override
    {
        s_Count = 0;
        ISystem::Update();
    }
    void UpdateSpace(Handle<Space>, Tuple::Range timers) override
    {
        for (const auto entry : timers)
        {
            (void)entry;
            ++s_Count;
        }
    }
    Handle<Class> GetType() const override { return GetStaticType<STimedDeathWatch>(); }

    static inline int s_Count = 0;
};
}
