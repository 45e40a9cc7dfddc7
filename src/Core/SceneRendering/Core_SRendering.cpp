/*
 * Feeds model entities to the renderer as static or animated renderables and exposes its feature
 * switches as properties. TupleAdded creates the renderable, files its handle in one of two maps
 * and attaches a copy of the entity id. Every frame UpdateSpace looks the handle up, passes the
 * animation state on, advances the clock and lets i_Fill rewrite visibility, matrix, model name
 * and materials. TupleRemoved frees the id and the renderable; the destructor frees the ids still
 * attached. Whether the controller handle has a control block selects the map and the renderable
 * type throughout, so that test must stay the same in all three tuple methods.
 */
#include "Core/SceneRendering/Core_SRendering.h"

#include "Core/Core_Core.h"
#include "Core/Core_Registration.h"
#include "Core/Core_Space.h"
#include "Core/Resources/Core_MeshEffectsMaterial.h"
#include "Core/Resources/Core_PhongMaterial.h"
#include "Core/SceneRendering/Core_RenderableUserData.h"
#include "Rendering/Rendering.h"
#include "Util/Frametime.h"
#include "ZRV_Engine/RenderAnimationModel.h"
#include "ZRV_Engine/RenderModel3D.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Quaternion.h"

using Vireo::SRendering;

namespace
{
// Turns a getter and setter of the renderer's UtilityAPI into a property of the system. Without a
// renderer a switch reads as false and a write is dropped, not remembered.
template <bool (ZRV_Engine::UtilityAPI::*Get)(), void (ZRV_Engine::UtilityAPI::*Set)(bool)>
struct Switch
{
    static bool Read(const SRendering& system)
    {
        const auto& api = system.i_GetApi();
        return api.IsValid() && (api->UtilityAPI.*Get)();
    }
    static void Write(SRendering& system, bool value)
    {
        const auto& api = system.i_GetApi();
        if (api.IsValid())
            (api->UtilityAPI.*Set)(value);
    }
};
using U = ZRV_Engine::UtilityAPI;
}

VIREO_REGISTER_TYPE(Vireo::SRendering, "SRendering")
{
    SetSize();
    AddDefaultConstructor();
    AddDestructor();
    AddBase<Vireo::System>();
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_SRendering.cpp");
// ACCESSOR is pasted after Get and Set, so it has to match the UtilityAPI spelling letter for
// letter, ScrenSpaceRenderingEnable included. The quoted name is independent of it.
#define VIREO_SWITCH(NAME, ACCESSOR)                                                                                   \
    AddProperty(NAME, &Switch<&U::Get##ACCESSOR, &U::Set##ACCESSOR>::Read, &Switch<&U::Get##ACCESSOR, &U::Set##ACCESSOR>::Write)
    VIREO_SWITCH("Lighting_Enable", LightingEnable);
    VIREO_SWITCH("SSAO_Enable", SSAOEnable);
    VIREO_SWITCH("Bloom_Enable", BloomEnable);
    VIREO_SWITCH("GodRay_Enable", GodRayEnable);
    VIREO_SWITCH("Glow_Enable", GlowEnable);
    VIREO_SWITCH("DepthOfField_Enable", DepthOfFieldEnable);
    VIREO_SWITCH("ScrenSpaceRendering_Enable", ScrenSpaceRenderingEnable);
#undef VIREO_SWITCH
    // Updates go on while the game is paused, which is why UpdateSpace asks Core::IsPaused itself
    // before it moves an animation clock.
    AddAttribute<Vireo::UpdateWhilePausedAttr>();
    AddAttribute<Vireo::RenderUpdateAttr>();
}

namespace Vireo
{
const char* const SRendering::k_DefaultDiffuseMap = ".\\resources\\textures\\default\\DefaultModelTexture.DDS";
const char* const SRendering::k_DefaultNormalMap = ".\\resources\\textures\\default\\DefaultNormalMap.DDS";
const char* const SRendering::k_DefaultRoughnessMap = ".\\resources\\textures\\default\\DefaultRoughnessMap.DDS";
const char* const SRendering::k_DefaultMetallicMap = ".\\resources\\textures\\default\\DefaultMetallicMap.DDS";
const char* const SRendering::k_DefaultEmissiveMap = ".\\resources\\textures\\default\\DefaultEmessiveMap.DDS";

namespace
{
// Returns a reference, so fallback must outlive the use of the result. The strings from Defaults()
// do; a temporary passed as fallback would leave it dangling.
const std::string& MapName(const Handle<Texture>& map, const std::string& fallback)
{
    return map.IsValid() ? map->GetTextureFile() : fallback;
}

// The default names as strings, so a fill assigns without measuring them.
struct DefaultMaps
{
    std::string Diffuse = SRendering::k_DefaultDiffuseMap;
    std::string Normal = SRendering::k_DefaultNormalMap;
    std::string Roughness = SRendering::k_DefaultRoughnessMap;
    std::string Metallic = SRendering::k_DefaultMetallicMap;
    std::string Emissive = SRendering::k_DefaultEmissiveMap;
};
// Built on the first call and shared by every later fill, so the strings stay at a fixed address
// until the program ends.
const DefaultMaps& Defaults()
{
    static const DefaultMaps s_Defaults;
    return s_Defaults;
}

// Writes the same fields as FillPhong. A record keeps its values between frames, so a slot that
// loses its material would go on showing the old one in any field left out here. A field added to
// one function belongs in the other too.
void FillDefault(ZRV_Engine::Material3D& record)
{
    const DefaultMaps& defaults = Defaults();
    record.Diffuse = ZRV_Math::Vector3(1, 0, 1);
    record.Emissive = ZRV_Math::Vector3(0, 0, 0);
    record.Opacity = 1.0f;
    record.EmissiveIntensity = 1.0f;
    record.Roughness = 0.0f;
    record.Metallic = 0.0f;
    record.DiffuseMap = defaults.Diffuse;
    record.NormalMap = defaults.Normal;
    record.RoughnessMap = defaults.Roughness;
    record.MetallicMap = defaults.Metallic;
    record.EmissiveMap = defaults.Emissive;
}

void FillPhong(ZRV_Engine::Material3D& record, const PhongMaterial& material)
{
    const DefaultMaps& defaults = Defaults();
    record.Diffuse = material.GetDiffuse();
    record.Emissive = material.GetEmissive();
    record.Opacity = material.GetOpacity();
    record.EmissiveIntensity = material.GetEmissiveIntensity();
    record.Roughness = material.GetRoughness();
    record.Metallic = material.GetMetallic();
    record.DiffuseMap = MapName(material.GetDiffuseMap(), defaults.Diffuse);
    record.NormalMap = MapName(material.GetNormalMap(), defaults.Normal);
    record.RoughnessMap = MapName(material.GetRoughnessMap(), defaults.Roughness);
    record.MetallicMap = MapName(material.GetMetallicMap(), defaults.Metallic);
    record.EmissiveMap = MapName(material.GetEmissiveMap(), defaults.Emissive);
}

// The hash of the object's own class, or 0 when it has none. Comparing it for equality excludes
// derived classes, so the casts after such a test are to the exact type.
std::uint32_t ExactType(const Material& material)
{
    const Handle<Class> type = material.GetType();
    return type.IsValid() ? type->GetTypeHash() : 0;
}

// Physics steps at a fixed rate: a body is drawn between its last two states.
ZRV_Math::Matrix4 BlendedWorld(const CTransform& transform, const CRigidBody& body)
{
    // The fraction of the way from the previous state to the current one: with a previous x of 2,
    // a current x of 4 and a blend of 0.25, the body is drawn at 2.5. Position and rotation are
    // blended; scale is taken as it is now.
    const float blend = Frametime::GetTemporalInterpolantF();
    const Handle<CTransform>& parent = transform.GetParent();
    ZRV_Math::Vector3 position = transform.GetPosition();
    ZRV_Math::Vector3 scale = transform.GetScale();
    if (parent.IsValid())
    {
        // The previous position is blended as it stands with this one, so the local position must
        // first be brought into world space by the parent.
        position = parent->GetWorldTransform() * position;
        const ZRV_Math::Vector3 parentScale = parent->GetWorldScale();
        // Scales multiply axis by axis: a parent scale of 2 and an own scale of 3 give 6.
        scale = ZRV_Math::Vector3(parentScale.x * scale.x, parentScale.y * scale.y, parentScale.z * scale.z);
    }
    return ZRV_Math::Matrix4::TRS(ZRV_Math::Lerp(body.GetPreviousPosition(), position, blend),
                                  ZRV_Math::Lerp(body.GetPreviousRotation(), transform.GetWorldRotation(), blend),
                                  scale);
}

}

SRendering::SRendering() : i_Api(Rendering::GetRenderAPI()) {}

SRendering::~SRendering()
{
    // Entities still in the world when the system goes never pass TupleRemoved:
    // the ids their records carry are freed here.
    if (!i_Api.IsValid())
        return;
    // Each map goes with its own renderable type, as a handle is looked up under that type. A
    // lookup that yields null does no harm, since FreeRenderableUserData returns on null.
    for (const auto& [space, entities] : i_StaticModels.GetSpaces())
        for (const auto& [entity, handle] : entities)
            FreeRenderableUserData(i_Api->ModelAPI.GetRenderable(ZRV_Engine::rt_Model3D, handle));
    for (const auto& [space, entities] : i_AnimatedModels.GetSpaces())
        for (const auto& [entity, handle] : entities)
            FreeRenderableUserData(i_Api->ModelAPI.GetRenderable(ZRV_Engine::rt_AnimationModel, handle));
}

void SRendering::TupleAdded(Handle<Space> space, const UniqueId& id, const EntityTags&,
                            Handle<const CTransform>& transform, Handle<CModel>& model,
                            Handle<CAnimationController>& controller, Handle<const CRigidBody>& body)
{
    if (!i_Api.IsValid() || !transform.IsValid() || !model.IsValid())
        return;
    ZRV_Engine::ModelAPI& models = i_Api->ModelAPI;
    // The kind is fixed here, by whether the entity had a controller on admission.
    const bool animated = controller.GetControlBlock() != nullptr;
    const ZRV_Engine::RenderableType type = animated ? ZRV_Engine::rt_AnimationModel : ZRV_Engine::rt_Model3D;
    auto& map = animated ? i_AnimatedModels : i_StaticModels;
    if (map.Contains(space->GetId(), id))
        return;
    const int handle = models.AddRenderable(type);
    if (handle < 0)
        return;
    // Filed before the renderable is fetched, so that TupleRemoved can still find and remove the
    // handle if the lookup below returns null.
    map.Insert(space->GetId(), id, handle);
    auto* renderable = static_cast<ZRV_Engine::RenderModel3D*>(models.GetRenderable(type, handle));
    if (renderable == nullptr)
        return;
    if (animated && controller.IsValid())
        i_ApplyController(static_cast<ZRV_Engine::RenderAnimationModel&>(*renderable), *controller);
    // This allocation belongs to the system, not to the renderable: it has to be released through
    // FreeRenderableUserData in TupleRemoved or in the destructor.
    renderable->SetUserData(New::Construct<UniqueId>(Core::GetAllocator(), id));
    i_Fill(*renderable, *transform, *model, body.IsValid() ? body.Get() : nullptr);
}

void SRendering::TupleRemoved(Handle<Space> space, const UniqueId& id, const EntityTags&, Handle<const CTransform>&,
                              Handle<CModel>&, Handle<CAnimationController>& controller, Handle<const CRigidBody>&)
{
    // Tests the control block rather than IsValid, because a controller that is already destroyed
    // leaves an invalid handle that still has its block. With IsValid such an entity would be
    // searched for in the static map and its animated renderable would stay behind.
    const bool animated = controller.GetControlBlock() != nullptr;
    const ZRV_Engine::RenderableType type = animated ? ZRV_Engine::rt_AnimationModel : ZRV_Engine::rt_Model3D;
    auto& map = animated ? i_AnimatedModels : i_StaticModels;
    const int* found = map.Find(space->GetId(), id);
    if (found == nullptr)
        return;
    // Copied out of the map, so the value does not depend on the entry that is erased at the end.
    const int handle = *found;
    if (i_Api.IsValid())
    {
        // The id must go first: after RemoveRenderable the handle no longer leads to this
        // renderable, and the pointer to the id would be lost.
        FreeRenderableUserData(i_Api->ModelAPI.GetRenderable(type, handle));
        i_Api->ModelAPI.RemoveRenderable(type, handle);
    }
    map.Erase(space->GetId(), id);
}

void SRendering::UpdateSpace(Handle<Space> space, Tuple::Range tuples)
{
    if (!i_Api.IsValid())
        return;
    ZRV_Engine::ModelAPI& models = i_Api->ModelAPI;
    // The space's handles are found once; each entity then costs one id hash.
    static const RenderableMap::EntityMap k_None;
    const RenderableMap::EntityMap* staticModels = i_StaticModels.FindSpace(space->GetId());
    const RenderableMap::EntityMap* animatedModels = i_AnimatedModels.FindSpace(space->GetId());
    // A space without entries of one kind gets the shared empty map, so the loop can search both
    // maps without null checks.
    const RenderableMap::EntityMap& statics = staticModels != nullptr ? *staticModels : k_None;
    const RenderableMap::EntityMap& animations = animatedModels != nullptr ? *animatedModels : k_None;
    // Paused frames still refill the renderables, but the world's clocks stand still.
    const bool paused = Core::IsPaused();
    const float frameTime = Frametime::GetDeltaTimeF();
    for (const auto entry : tuples)
    {
        const Handle<const CTransform>& transform = entry.Get<0>();
        const Handle<CModel>& model = entry.Get<1>();
        const Handle<CAnimationController>& controller = entry.Get<2>();
        const Handle<const CRigidBody>& body = entry.Get<3>();
        if (!transform.IsValid() || !model.IsValid())
            continue;
        ZRV_Engine::RenderModel3D* renderable = nullptr;
        if (controller.GetControlBlock() != nullptr)
        {
            const int* handle = RenderableMap::Find(animations, entry.GetId());
            if (handle == nullptr)
                continue;
            auto* animated = static_cast<ZRV_Engine::RenderAnimationModel*>(
                models.GetRenderable(ZRV_Engine::rt_AnimationModel, *handle));
            if (animated == nullptr)
                continue;
            // An entity whose controller has been destroyed stays in the animated branch: its pose
            // and clock are left alone, but the renderable is still filled below.
            if (controller.IsValid())
            {
                // The renderer shows the position from before this frame's advance.
                i_ApplyController(*animated, *controller);
                if (controller->Playing && !paused)
                    AdvanceClock(*controller, frameTime);
            }
            renderable = animated;
        }
        else
        {
            const int* handle = RenderableMap::Find(statics, entry.GetId());
            if (handle == nullptr)
                continue;
            renderable = static_cast<ZRV_Engine::RenderModel3D*>(models.GetRenderable(ZRV_Engine::rt_Model3D, *handle));
            if (renderable == nullptr)
                continue;
        }
        i_Fill(*renderable, *transform, *model, body.IsValid() ? body.Get() : nullptr);
    }
}

// Moves the clock by frame time times speed; a negative speed plays backwards. Looping over 0 to
// 2, a step of 0.2 from 1.9 gives 2.1 and wraps to 0, not to 0.1; a step of -0.2 from 0.1 gives
// -0.1 and wraps to 2, from where it goes on backwards.
void SRendering::AdvanceClock(CAnimationController& controller, float frameTime)
{
    const float start = controller.GetLoopStartPosition();
    const float end = controller.GetLoopEndPosition();
    float next = controller.GetCurrentPosition() + frameTime * controller.PlaybackSpeed;
    // Both bounds include equality; the overshoot is dropped, not carried over.
    if (controller.Loop)
    {
        if (start >= next)
            next = end;
        else if (next >= end)
            next = start;
    }
    else if (start >= next || next >= end)
    {
        // Without looping, reaching either bound stops playback, and the value that crossed it is
        // stored unclamped: 2.1 in the example above.
        controller.Playing = false;
    }
    controller.SetCurrentPosition(next);
}

void SRendering::i_ApplyController(ZRV_Engine::RenderAnimationModel& renderable,
                                   const CAnimationController& controller)
{
    ZRV_Engine::AnimationController& player = renderable.GetAnimationController();
    const Handle<Animation>& clip = controller.GetCurrentAnimation();
    const Handle<Skeleton>& skeleton = controller.GetSkeleton();
    // A missing clip or skeleton is passed as an empty name, so the one set on an earlier frame is
    // not kept.
    player.PlayAnimation(clip.IsValid() ? clip->GetAnimationFile().c_str() : "");
    player.SetSkeletonName(skeleton.IsValid() ? skeleton->GetSkeletonFile().c_str() : "");
    // Set after the clip on every call, so the position comes from the component, whose clock
    // AdvanceClock moves. The transformation is calculated last, once clip, skeleton and time are
    // all in place.
    player.SetCurrentTimePosition(controller.GetCurrentPosition());
    player.CalculateFinalTransformation();
}

void SRendering::i_Fill(ZRV_Engine::RenderModel3D& renderable, const CTransform& transform, const CModel& model,
                        const CRigidBody* body)
{
    // Hashed once, on the first call, because this method runs for each filled entity in every
    // frame.
    static const std::uint32_t s_Phong = TypeInfoHash<PhongMaterial>();
    static const std::uint32_t s_MeshEffects = TypeInfoHash<MeshEffectsMaterial>();

    renderable.SetVisible(model.Visible);
    renderable.SetDeformable(model.Deformable);
    renderable.SetMaterializable(model.Materializable);
    renderable.SetMaterializerID(model.MaterializerID);
    // A transform that did not change and follows no parent keeps its matrix.
    if (transform.GetDirtyFlags() != 0 || transform.GetParent().IsValid())
        renderable.SetWorldMatrix(body == nullptr ? transform.GetWorldTransform() : BlendedWorld(transform, *body));

    const Handle<Model>& resource = model.GetModel();
    renderable.SetModelName(resource.IsValid() ? resource->GetResourceFile().c_str() : "");

    for (ZRV_Engine::Material3D* record : renderable.GetMaterialData())
    {
        if (record == nullptr)
            continue;
        // Slots are matched by name: the record's name is the key under which the model component
        // holds its material. A slot without a valid material gets the defaults, an exact
        // PhongMaterial is copied, and any other class leaves the record as it was.
        const Handle<Material> material = model.GetMaterial(record->Name);
        if (!material.IsValid())
            FillDefault(*record);
        else if (ExactType(*material) == s_Phong)
            FillPhong(*record, static_cast<const PhongMaterial&>(*material));
    }

    // Mesh effects act on the whole renderable, not on a single slot, so the entries are scanned
    // without regard to their keys. If several carry such a material, the last one visited decides
    // the face separation.
    for (const MaterialEntry& entry : model.GetMaterials())
    {
        if (entry.Material.IsValid() && ExactType(*entry.Material) == s_MeshEffects)
            renderable.SetFaceSeperation(static_cast<const MeshEffectsMaterial&>(*entry.Material).GetFaceDisplacement());
    }
}

Handle<Class> SRendering::GetType() const
{
    return GetStaticType<SRendering>();
}
}
