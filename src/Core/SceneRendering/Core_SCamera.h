#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CCamera.h"

namespace Vireo
{
// Places the renderer's one camera from the transform of every camera entity
// in turn, so the last one visited wins; carries the depth-of-field settings.
class SCamera : public ISystem<-201, EntityComponentTuple<const CTransform, const CCamera>>
{
public:
    using Tuple = EntityComponentTuple<const CTransform, const CCamera>;

    SCamera() = default;
    ~SCamera() override = default;

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;

    // The renderer's values; 0 and no effect without a renderer.
    float GetDepthOfFieldDistance() const;
    void SetDepthOfFieldDistance(float distance);
    float GetDepthOfFieldStrength() const;
    void SetDepthOfFieldStrength(float strength);
};
}
