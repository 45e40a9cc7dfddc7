#pragma once

#include "Core/Animation/Core_CAnimationController.h"
#include "Core/Core_CTransform.h"
#include "Core/Core_ISystem.h"
#include "Core/PhysicsIntegration/Core_CRigidBody.h"
#include "Core/SceneRendering/Core_CModel.h"
#include "Core/SceneRendering/Core_RenderableMap.h"
#include "ZRV_Engine/RenderAPI.h"

namespace ZRV_Engine
{
class RenderModel3D;
class RenderAnimationModel;
}

namespace Vireo
{
// Gives every model entity a 3-D model renderable, animated when the entity
// had a controller on admission, refills it every frame and advances the
// clock of every playing controller. Its properties are the renderer's seven
// effect switches (read and written in the renderer, nothing is copied).
class SRendering
    : public ISystem<-101, EntityComponentTuple<const CTransform, CModel, Optional<CAnimationController>,
                                                Optional<const CRigidBody>>>
{
public:
    using Tuple =
        EntityComponentTuple<const CTransform, CModel, Optional<CAnimationController>, Optional<const CRigidBody>>;

    static const char* const k_DefaultDiffuseMap;
    static const char* const k_DefaultNormalMap;
    static const char* const k_DefaultRoughnessMap;
    static const char* const k_DefaultMetallicMap;
    static const char* const k_DefaultEmissiveMap;

    SRendering();
    ~SRendering() override;

    void TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                    Handle<const CTransform>& transform, Handle<CModel>& model,
                    Handle<CAnimationController>& controller, Handle<const CRigidBody>& body) override;
    void TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags& tags,
                      Handle<const CTransform>& transform, Handle<CModel>& model,
                      Handle<CAnimationController>& controller, Handle<const CRigidBody>& body) override;
    void UpdateSpace(Handle<Space> space, Tuple::Range tuples) override;
    Handle<Class> GetType() const override;

    // One frame of a playing controller's clock over frameTime seconds.
    static void AdvanceClock(CAnimationController& controller, float frameTime);

    const Handle<ZRV_Engine::RenderAPI>& i_GetApi() const { return i_Api; }

private:
    static void i_ApplyController(ZRV_Engine::RenderAnimationModel& renderable, const CAnimationController& controller);
    // body: the entity's rigid body, whose pose is drawn between the last two physics states; may be null.
    static void i_Fill(ZRV_Engine::RenderModel3D& renderable, const CTransform& transform, const CModel& model,
                       const CRigidBody* body);

    Handle<ZRV_Engine::RenderAPI> i_Api;
    RenderableMap i_StaticModels;
    RenderableMap i_AnimatedModels;
};
}
