/*
 * Ties a terrain to the one quad tree it owns, built on the first naming or handed in, and draws
 * through it.
 */
#include "ZRV_Engine/RenderTerrainModel.h"

#include "ZRV_Engine/QuadTree.h"

namespace ZRV_Engine
{
RenderTerrainModel::~RenderTerrainModel()
{
    delete m_QuadTree;
}

void RenderTerrainModel::SetModelName(const char* name)
{
    m_ModelName = name ? name : "";
    if (!m_QuadTree)
        m_QuadTree = new ZRV_CORE::QuadTree;
    // The tree is built from the terrain itself, so the name must already be stored.
    m_QuadTree->CreateQuadTree(*this, true);
}

void RenderTerrainModel::SetQuadTreeData(ZRV_CORE::QuadTree* tree)
{
    // Passing the tree already held must not free it.
    if (tree != m_QuadTree)
        delete m_QuadTree;
    m_QuadTree = tree;
}

void RenderTerrainModel::Render(ID3D11DeviceContext* context) const
{
    if (m_QuadTree)
        m_QuadTree->Render(context);
}
}
