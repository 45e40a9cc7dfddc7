/*
 * Implements a collider that takes its shape from a model resource held by handle. Setting the
 * model, directly or by name, raises cd_Shape. For saving, the Model property goes through a pair
 * of serializer methods that exchange the name for a full resource entry and back. Bounds and
 * drawing both work from the model's own data, placed by i_Frame and the entity's scale, and both
 * have a path for an empty handle.
 */
#include "Core/PhysicsIntegration/Core_CMeshCollider.h"

#include "Core/Core_Registration.h"
#include "Core/Resources/Core_Resources.h"
#include "Rendering/Rendering.h"
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Rotation.h"

using Vireo::CMeshCollider;

VIREO_REGISTER_TYPE(CMeshCollider, "CMeshCollider")
{
    AddAttribute<Vireo::FileAttr>("..\\..\\..\\..\\src\\Core\\Core_CMeshCollider", true);
    SetSize();
    AddDefaultConstructor();
    AddCopyConstructor();
    AddDestructor();
    AddBase<Vireo::CCollider>();
    AddProperty("Model", &CMeshCollider::GetModelName, &CMeshCollider::SetModelName);
    // Ties the two serializer methods to the property of the same name, so this string must match
    // the one registered above.
    AddFieldAttribute<Vireo::MemberPropertySerializerAttr<CMeshCollider, std::string, &CMeshCollider::i_SerializeModel,
                                                          &CMeshCollider::i_DeserializeModel>>("Model");
}

namespace Vireo
{
CMeshCollider::CMeshCollider(const Handle<Model>& model) : i_Model(model)
{
}

void CMeshCollider::SetModel(const Handle<Model>& model)
{
    i_Model = model;
    i_MarkDirty(cd_Shape);
}

std::string CMeshCollider::GetModelName() const
{
    // Validity is tested first because the second test goes through the handle.
    if (!i_Model.IsValid() || i_Model->IsRuntime())
        return std::string();
    return i_Model->GetResourceName();
}

void CMeshCollider::SetModelName(const std::string& name)
{
    // The handle is replaced and the shape marked dirty whether or not the lookup finds a model.
    i_Model = Resources::Get(ResourceType::Model, name).DynamicCast<Model>();
    i_MarkDirty(cd_Shape);
}

ZRV_Math::AABB CMeshCollider::GetAABB(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                                      const ZRV_Math::Vector3& scale) const
{
    using ZRV_Math::Matrix4;
    if (!i_Model.IsValid())
        return ZRV_Math::AABB(position + GetOffset(), scale * 0.5f);
    const Matrix4 m = i_Frame(position, rotation) *
                      Matrix4::Scale(scale);
    return i_Model->GetAABB().Transform(m);
}

void CMeshCollider::Render(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                           const ZRV_Math::Vector3& scale, const ZRV_Math::Vector4& colour, unsigned value) const
{
    using ZRV_Math::Matrix4;
    if (!i_Model.IsValid())
        return;
    // Integer division drops vertices that don't complete a triangle: 10 vertices become 9.
    const unsigned count = i_Model->View.GetVertexCount() / 3 * 3;
    const Matrix4 m = i_Frame(position, rotation) *
                      Matrix4::Scale(scale);
    Rendering::DrawWireMesh(i_Model->View.GetRawVertexData(), count, 56, colour, m, value);
}

Object CMeshCollider::i_SerializeModel(const std::string& name) const
{
    // The name serves only as a test; the entry is written from the model held. GetModelName is
    // empty for a run-time model, so passing its result here yields an empty object.
    if (name.empty() || !i_Model.IsValid())
        return Object();
    Object entry(ot_Composition);
    i_Model->SerializeResourceEntry(entry);
    return entry;
}

std::string CMeshCollider::i_DeserializeModel(const Object& entry) const
{
    // Loads the resource but leaves i_Model alone. The returned name is what SetModelName needs to
    // find it; a failed load gives an empty name, as does having no model.
    const Handle<Resource> loaded = Resources::LoadResourceEntry(ResourceType::Model, entry);
    if (!loaded.IsValid())
        return std::string();
    return loaded->GetResourceName();
}

Handle<Class> CMeshCollider::GetType() const
{
    return GetStaticType<CMeshCollider>();
}
}
