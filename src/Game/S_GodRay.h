#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Game/GameEntityTags.h"

namespace Vireo
{
using GodRaySourceTuple = EntityComponentTuple<TupleTags<tag_GodRayPos>, CTransform>;

// Puts the renderer's god-ray source on the world position of each tagged
// entity in turn, so the last one of the frame holds it. Without a tagged
// entity the source stays where it was.
class SGodRayPos : public ISystem<100, GodRaySourceTuple>
{
public:
    void UpdateSpace(Handle<Space> space, GodRaySourceTuple::Range sources) override;
    Handle<Class> GetType() const override { return GetStaticType<SGodRayPos>(); }
};
}
