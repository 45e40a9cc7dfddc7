#pragma once

#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/SceneRendering/Core_CModelDeformer.h"

namespace Vireo
{
// Copies the first deformers of each space into the renderer's shared array
// every frame, from entry 0; entries past the count keep their last values.
class SModelDeformer : public ISystem<-101, EntityComponentTuple<Optional<const CTransform>, const CModelDeformer>>
{
public:
    using Tuple = EntityComponentTuple<Optional<const CTransform>, const CModelDeformer>;

    SModelDeformer() = default;
    ~SModelDeformer() override = default;

    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;
};
}
