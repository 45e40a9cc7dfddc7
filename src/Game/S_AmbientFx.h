#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CLight.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/Sprites/Core_CSprite.h"
#include "Game/C_AmbientFx.h"
#include "ZRV_Math/Vector3.h"

namespace Vireo
{
using AmbientLightTuple = EntityComponentTuple<CLight, CTransform, CAmbientFx>;
using AmbientSpriteTuple = EntityComponentTuple<CSprite, CTransform, CAmbientFx>;
using AmbientModelTuple = EntityComponentTuple<CModel, CTransform, CAmbientFx>;

// Applies each entity's ambient swing once per pass: lights first (colour,
// intensity), then sprites (colour, scale, position), then models (scale,
// position). Every pass advances the entity's own clock.
class SAmbientFX : public ISystem<100, AmbientLightTuple, AmbientSpriteTuple, AmbientModelTuple>
{
public:
    void UpdateSpace(Handle<Space> space, AmbientLightTuple::Range lights, AmbientSpriteTuple::Range sprites,
                     AmbientModelTuple::Range models) override;
    Handle<Class> GetType() const override { return GetStaticType<SAmbientFX>(); }
};
}
