#include "Core/SceneRendering/Core_SModelDeformer.h"

#include <algorithm>

#include "Core/Core_Entity.h"
#include "Core/Core_Registration.h"
#include "ZRV_Engine/RenderModel3D.h"

using Vireo::SModelDeformer;

VIREO_REGISTER_TYPE(Vireo::SModelDeformer, "SModelDeformer")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_SModelDeformer.cpp");
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
    AddAttribute<Vireo::RenderUpdateAttr>();
}

namespace Vireo
{
void SModelDeformer::UpdateSpace(Handle<Space>, Tuple::Range tuples)
{
    ZRV_Engine::VertexManipulationData* deformers = ZRV_Engine::RenderModel3D::GetDeformerArray();
    const std::size_t capacity = ZRV_Engine::RenderModel3D::GetDeformerArrayMaxSize();
    if (deformers == nullptr)
        return;
    // By stored index: entities deleted this frame still count until the frame ends.
    const std::size_t count = std::min(tuples.Size(), capacity);
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto entry = tuples.At(i);
        // The entity's current components, so a transform added after admission
        // places the deformer; a deleted entity's tuple still holds its own.
        Handle<const CModelDeformer> deformer = entry.Get<1>();
        Handle<const CTransform> transform = entry.Get<0>();
        if (const Handle<Entity>& entity = entry.GetEntity(); entity.IsValid())
        {
            deformer = entity->GetComponent<CModelDeformer>();
            transform = entity->GetComponent<CTransform>();
        }
        // A deformer removed from a living entity has nothing to copy; its entry keeps its values.
        if (!deformer.IsValid())
            continue;
        ZRV_Engine::VertexManipulationData& target = deformers[i];
        target.Position = deformer->Offset;
        target.Strength = deformer->Strength;
        if (transform.IsValid())
            target.Position = target.Position + transform->GetWorldPosition();
    }
}

Handle<Class> SModelDeformer::GetType() const
{
    return GetStaticType<SModelDeformer>();
}
}
