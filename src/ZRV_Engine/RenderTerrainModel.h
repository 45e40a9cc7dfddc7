#pragma once

#include "ZRV_Engine/RenderModel.h"

#include <string>

struct ID3D11DeviceContext;

namespace ZRV_CORE
{
class QuadTree;
}

namespace ZRV_Engine
{
// A terrain drawn cell by cell through its quad tree (owned).
class RenderTerrainModel : public RenderModel
{
public:
    RenderTerrainModel() = default;
    RenderTerrainModel(const RenderTerrainModel&) = delete;
    RenderTerrainModel& operator=(const RenderTerrainModel&) = delete;
    ~RenderTerrainModel() override;

    // Stores the name and rebuilds the tree from the registered model of that
    // name, with debug boxes on; an unknown name leaves an empty tree.
    void SetModelName(const char* name);
    const char* GetModelName() const { return m_ModelName.c_str(); }
    // Takes ownership of `tree` (the earlier one is freed).
    void SetQuadTreeData(ZRV_CORE::QuadTree* tree);
    ZRV_CORE::QuadTree* GetQuadTree() const { return m_QuadTree; }
    // Draws the tree's leaves with the terrain's world matrix.
    void Render(ID3D11DeviceContext* context) const;

private:
    std::string m_ModelName;
    ZRV_CORE::QuadTree* m_QuadTree = nullptr;
};
}
