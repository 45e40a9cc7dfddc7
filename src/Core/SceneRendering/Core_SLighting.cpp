/*
 * Mirrors light components into light renderables of the renderer and exposes its global lighting
 * values as properties. TupleAdded picks a renderable type with KindOf, creates the renderable and
 * records its handle under space and entity. UpdateSpace then finds that record each frame and
 * lets i_Fill copy the component and transform values across, until TupleRemoved gives the
 * renderable back. The property adapters bypass these records and call static functions of the
 * directional light class.
 */
#include "Core/SceneRendering/Core_SLighting.h"

#include <algorithm>

#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/SceneRendering/Core_CDirectionalLight.h"
#include "Core/SceneRendering/Core_CEdgeLight.h"
#include "Core/SceneRendering/Core_CPointLight.h"
#include "Core/SceneRendering/Core_CSpotLight.h"
#include "Rendering/Rendering.h"
#include "ZRV_Engine/RenderDirectionalLight.h"
#include "ZRV_Engine/RenderPointLight.h"
#include "ZRV_Engine/RenderSpotLight.h"

using Vireo::SLighting;
using ZRV_Engine::RenderDirectionalLight;
using ZRV_Math::Vector3;

namespace
{
// Adapts a pair of static renderer functions to the getter and setter shape a property needs. The
// SLighting argument is there for that shape alone and is ignored, so every instance reads and
// writes the same values.
template <class V, V (*Get)(), void (*Set)(V)>
struct Setting
{
    static V Read(const SLighting&) { return Get(); }
    static void Write(SLighting&, V value) { Set(value); }
};
template <const Vector3& (*Get)(), void (*Set)(const Vector3&)>
struct VectorSetting
{
    // Returns a copy although the renderer hands out a reference, so a value that was read does
    // not change with a later write.
    static Vector3 Read(const SLighting&) { return Get(); }
    static void Write(SLighting&, const Vector3& value) { Set(value); }
};
using L = RenderDirectionalLight;
}

VIREO_REGISTER_TYPE(Vireo::SLighting, "SLighting")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_SLighting.cpp");
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
    AddAttribute<Vireo::RenderUpdateAttr>();
// ACCESSOR is pasted after Get and Set, so both functions must exist in the directional light
// class under that exact name. The quoted name is the property's own and may differ, as SSAO_Power
// and SSAOPower do.
#define VIREO_VECTOR_SETTING(NAME, ACCESSOR)                                                                           \
    AddProperty(NAME, &VectorSetting<&L::Get##ACCESSOR, &L::Set##ACCESSOR>::Read,                                      \
                &VectorSetting<&L::Get##ACCESSOR, &L::Set##ACCESSOR>::Write)
#define VIREO_SETTING(NAME, TYPE, ACCESSOR)                                                                            \
    AddProperty(NAME, &Setting<TYPE, &L::Get##ACCESSOR, &L::Set##ACCESSOR>::Read,                                      \
                &Setting<TYPE, &L::Get##ACCESSOR, &L::Set##ACCESSOR>::Write)
    VIREO_VECTOR_SETTING("AmbientUp", AmbientUp);
    VIREO_VECTOR_SETTING("AmbientDown", AmbientDown);
    VIREO_SETTING("SSAO_Power", float, SSAOPower);
    VIREO_SETTING("SSAO_Radius", float, SSAORadius);
    VIREO_SETTING("SSAO_KernelSize", unsigned, SSAOKernelSize);
    VIREO_VECTOR_SETTING("FogColor", FogColor);
    VIREO_SETTING("FogStartDistance", float, FogStartDistance);
    VIREO_VECTOR_SETTING("FogHighlightColor", FogHighlightColor);
    VIREO_SETTING("FogGlobalDensity", float, FogGlobalDensity);
    VIREO_SETTING("FogHeightFalloff", float, FogHeightFalloff);
    VIREO_SETTING("GodRay_SampleCount", unsigned, GodRaySampleCount);
    VIREO_SETTING("GodRay_Exposure", float, GodRayExposure);
    VIREO_SETTING("GodRay_Decay", float, GodRayDecay);
    VIREO_SETTING("GodRay_Weight", float, GodRayWeight);
    VIREO_SETTING("GodRay_Density", float, GodRayDensity);
    VIREO_SETTING("GodRay_Size", float, GodRaySize);
    VIREO_VECTOR_SETTING("GodRay_Position", GodRayPosition);
    VIREO_VECTOR_SETTING("GodRay_Color", GodRayColor);
    VIREO_SETTING("Bloom_Saturation", float, BloomSaturation);
    VIREO_SETTING("Bloom_Intensity", float, BloomIntensity);
    VIREO_SETTING("Bloom_Threshold", float, BloomThreshold);
#undef VIREO_SETTING
#undef VIREO_VECTOR_SETTING
    AddProperty("DebugRenderingEnabled", &SLighting::GetDebugRenderingEnabled, &SLighting::SetDebugRenderingEnabled);
}

namespace Vireo
{
// The handle is copied once and not fetched again, so one that is empty at construction stays
// empty and the methods below then leave the renderer alone.
SLighting::SLighting() : i_Api(Rendering::GetRenderAPI()) {}

// Compares type hashes for equality, so a class derived from CPointLight is not taken for a point
// light. That exactness is what i_Fill's unchecked casts rest on. On false outType is left
// unwritten, and callers must not read it. The hashes are computed on the first call and kept.
bool SLighting::KindOf(const CLight& light, ZRV_Engine::RenderableType& outType)
{
    static const std::uint32_t s_Point = TypeInfoHash<CPointLight>();
    static const std::uint32_t s_Edge = TypeInfoHash<CEdgeLight>();
    static const std::uint32_t s_Spot = TypeInfoHash<CSpotLight>();
    static const std::uint32_t s_Directional = TypeInfoHash<CDirectionalLight>();
    const Handle<Class> type = light.GetType();
    if (!type.IsValid())
        return false;
    const std::uint32_t id = type->GetTypeHash();
    if (id == s_Point)
        outType = ZRV_Engine::rt_PointLight;
    else if (id == s_Edge)
        outType = ZRV_Engine::rt_PointEdgeLight;
    else if (id == s_Spot)
        outType = ZRV_Engine::rt_SpotLight;
    else if (id == s_Directional)
        outType = ZRV_Engine::rt_DirectionalLight;
    else
        return false;
    return true;
}

void SLighting::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags&,
                           Handle<const CTransform>& transform, Handle<const CLight>& light)
{
    ZRV_Engine::RenderableType type;
    if (!i_Api.IsValid() || !light.IsValid() || !transform.IsValid() || !KindOf(*light, type))
        return;
    // Tested before AddRenderable: Insert keeps an existing record, so a second renderable made
    // for the same entity would have no record and could never be removed.
    if (i_Handles.Contains(space->GetId(), id))
        return;
    const int handle = i_Api->ModelAPI.AddRenderable(type);
    if (handle < 0)
        return;
    i_Handles.Insert(space->GetId(), id, Record{handle, type});
    // Filled at once, so the new renderable carries the light's values without waiting for the
    // next UpdateSpace.
    i_Fill(type, handle, *transform, *light);
}

void SLighting::TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags&, Handle<const CTransform>&,
                             Handle<const CLight>&)
{
    // Only the record is consulted, not the transform or light handles, which may be invalid by
    // now. The recorded type is needed because the renderer looks handles up per type.
    const Record* found = i_Handles.Find(space->GetId(), id);
    if (found == nullptr)
        return;
    if (i_Api.IsValid())
        i_Api->ModelAPI.RemoveRenderable(found->Type, found->Handle);
    // Comes last because found points into the map and dangles after the erase. It runs without a
    // renderer too, so that no stale record blocks a later TupleAdded for the same entity.
    i_Handles.Erase(space->GetId(), id);
}

void SLighting::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    if (!i_Api.IsValid())
        return;
    // The space's handles are found once; each light then costs one id hash.
    const RenderableMapOf<Record>::EntityMap* handles = i_Handles.FindSpace(space->GetId());
    if (handles == nullptr)
        return;
    for (const auto entry : tuples)
    {
        const Handle<const CTransform>& transform = entry.Get<0>();
        const Handle<const CLight>& light = entry.Get<1>();
        ZRV_Engine::RenderableType type;
        if (!transform.IsValid() || !light.IsValid() || !KindOf(*light, type))
            continue;
        const Record* found = RenderableMapOf<Record>::Find(*handles, entry.GetId());
        // A handle means something only together with the type it was made for. If the entity's
        // light is now of another class, filling by the new type could reach another light's
        // renderable, so the entry is skipped.
        if (found == nullptr || found->Type != type)
            continue;
        i_Fill(type, found->Handle, *transform, *light);
    }
}

void SLighting::i_Fill(ZRV_Engine::RenderableType type, int handle, const CTransform& transform, const CLight& light)
{
    // Fetched before every fill: a removal of the same type moves the objects.
    ZRV_Engine::Renderable* renderable = i_Api->ModelAPI.GetRenderable(type, handle);
    if (renderable == nullptr)
        return;
    // The casts in this method are unchecked: type must be what KindOf gave for this very light
    // and also the type the handle was created with. Colour and strength sit in the shared base,
    // so they are set before the switch.
    auto& lightModel = static_cast<ZRV_Engine::RenderLightModel&>(*renderable);
    lightModel.SetColor(light.Color);
    lightModel.SetStrength(light.Intensity);
    switch (type)
    {
    case ZRV_Engine::rt_PointLight:
    case ZRV_Engine::rt_PointEdgeLight:
    {
        // Point and edge lights share the layout: Radius follows the CLight part.
        const float radius = type == ZRV_Engine::rt_PointLight ? static_cast<const CPointLight&>(light).Radius
                                                               : static_cast<const CEdgeLight&>(light).Radius;
        // The largest axis scales the radius: radius 10 with scale (2, 1, 3) gives a range of 30,
        // while (2, 1, -3) gives 20.
        const Vector3 scale = transform.GetWorldScale();
        // Signed: a mirrored axis does not count as a large one.
        const float range = radius * std::max(scale.x, std::max(scale.y, scale.z));
        auto& point = static_cast<ZRV_Engine::RenderPointLight&>(lightModel);
        point.SetPosition(transform.GetWorldPosition());
        point.SetRadiusRange(range);
        break;
    }
    case ZRV_Engine::rt_SpotLight:
    {
        const auto& spot = static_cast<const CSpotLight&>(light);
        auto& target = static_cast<ZRV_Engine::RenderSpotLight&>(lightModel);
        target.SetPosition(transform.GetWorldPosition());
        target.SetCosInnerAngle(spot.InnerAngle);
        target.SetCosOuterAngle(spot.OuterAngle);
        // The component's direction is in the entity's local space; the world rotation turns it,
        // and scale plays no part.
        target.SetLightDirection(transform.GetWorldRotation() * spot.Direction);
        target.SetRadiusRange(spot.Range);
        // Last: it rebuilds the shadow projection from this frame's values.
        target.SetShadowCaster(spot.ShadowCaster);
        break;
    }
    case ZRV_Engine::rt_DirectionalLight:
    {
        const auto& directional = static_cast<const CDirectionalLight&>(light);
        static_cast<RenderDirectionalLight&>(lightModel)
            .SetLightDirection(transform.GetWorldRotation() * directional.Direction);
        break;
    }
    default:
        break;
    }
}

void SLighting::SetDebugRenderingEnabled(bool enabled)
{
    // The flag is stored even without a renderer, and the getter reports this stored flag rather
    // than asking the renderer for its mode.
    i_DebugRendering = enabled;
    if (i_Api.IsValid())
        i_Api->DebugRenderAPI.SetDebugRenderMode(enabled ? 2 : 0);
}

Handle<Class> SLighting::GetType() const
{
    return GetStaticType<SLighting>();
}
}
