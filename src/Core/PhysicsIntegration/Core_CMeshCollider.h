#pragma once

#include <string>

#include "Core/Core_Handle.h"
#include "Core/PhysicsIntegration/Core_CCollider.h"
#include "Core/Resources/Core_Model.h"
#include "Util/Object.h"

namespace Vireo
{
// The triangles of a model as a static shape. Saved by the model's resource entry.
class CMeshCollider : public CCollider
{
public:
    explicit CMeshCollider(const Handle<Model>& model = Handle<Model>());
    CMeshCollider(const CMeshCollider& other) = default;
    ~CMeshCollider() override = default;

    const Handle<Model>& GetModel() const { return i_Model; }
    void SetModel(const Handle<Model>& model);

    // The "Model" property: the model's resource name, empty for none or a run-time model.
    std::string GetModelName() const;
    // Looks the model up by name; an unknown name empties the handle.
    void SetModelName(const std::string& name);

    ZRV_Math::AABB GetAABB(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                           const ZRV_Math::Vector3& scale) const override;
    void Render(const ZRV_Math::Vector3& position, const ZRV_Math::Quaternion& rotation,
                const ZRV_Math::Vector3& scale, const ZRV_Math::Vector4& colour, unsigned value) const override;
    Handle<Class> GetType() const override;

    Object i_SerializeModel(const std::string& name) const;
    std::string i_DeserializeModel(const Object& entry) const;

private:
    Handle<Model> i_Model;
};
}
