#pragma once

#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/Material3D.h"
#include "ZRV_Engine/ResourceResult.h"

#include <string>
#include <vector>

namespace ZRV_CORE
{
class Model;
}

namespace ZRV_Engine
{
// Read-only handle on a registered model; test GetResourceError before reading.
class ModelView
{
public:
    ModelView() = default;
    explicit ModelView(void* model);
    ~ModelView() {}

    std::string GetModelName() const;
    unsigned GetVertexCount() const;
    unsigned GetIndexCount() const;
    unsigned GetMaterialCount() const;
    void GetModelMaterials(std::vector<Material3D>& outMaterials) const;
    // Every vertex as a 56-byte static record, position first (skinned models too).
    const void* GetRawVertexData() const;
    AABB GetModelAABB() const;
    ResourceResult GetResourceError() const { return m_Error; }

private:
    ZRV_CORE::Model* m_Model = nullptr;
    ResourceResult m_Error = ResourceError;
};
}
