#pragma once

#include "Core/Core_ISystem.h"
#include "Game/C_TimedDeath.h"

namespace Vireo
{
// Counts every CTimedDeath down by the frame time and removes its entity once
// the time left is below zero. Last of the game's systems; stands still while
// the scene is paused.
class STimedDeath : public ISystem<1000, EntityComponentTuple<CTimedDeath>>
{
public:
    using Tuple = EntityComponentTuple<CTimedDeath>;

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;
};
}
