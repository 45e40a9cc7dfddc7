#pragma once

#include "ZRV_Engine/Material3DList.h"
#include "ZRV_Engine/Renderable.h"
#include "ZRV_Engine/ShardVertex.h"

#include <string>
#include <vector>

namespace ZRV_Engine
{
class RenderModelShard : public Renderable
{
public:
    // Appends the three vertices in argument order.
    void AddTriangle(const ShardVertex& a, const ShardVertex& b, const ShardVertex& c);
    // Empties the vertices, keeping their capacity.
    void Clear() { m_ShardVertices.clear(); }
    std::vector<ShardVertex>& GetShardData() { return m_ShardVertices; }
    // Vertices, not triangles.
    unsigned GetShardCount() const { return unsigned(m_ShardVertices.size()); }
    std::vector<Material3D*>& GetMaterialData() { return m_MaterialData.Items(); }
    const char* GetModelName() const { return m_ModelName.c_str(); }
    // Unknown name: emptied. Known: its materials are copied and the name kept.
    void SetModelName(const char* name);

private:
    std::string m_ModelName;
    Material3DList m_MaterialData;
    std::vector<ShardVertex> m_ShardVertices;
};
}
