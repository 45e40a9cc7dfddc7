#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"

namespace Vireo
{
// Makes a spider bot's death felt the frame after it: a small explosion
// effect where it died, an explosion announcement, a camera shake and pulse,
// and the scene held still for a blink. The transform tuple only makes it
// run once per space that holds anything.
class SDeathFX : public ISystem<100, EntityComponentTuple<CTransform>>
{
public:
    using Tuple = EntityComponentTuple<CTransform>;

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;

private:
    // Each missing piece of the effect or the camera is reported once.
    bool ReportedTransform = false;
    bool ReportedParticles = false;
    bool ReportedCamera = false;
};
}
