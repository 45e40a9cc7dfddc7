/*
 * Looks terrains up by position and tears the store down so that a quad tree shared by an entry
 * and its terrain is freed once.
 */
#include "ZRV_Engine/RenderTerrainData.h"

#include "ZRV_Engine/QuadTree.h"

namespace ZRV_CORE
{
RenderTerrainData::~RenderTerrainData()
{
    Destroy();
}

int RenderTerrainData::AddTerrain()
{
    return 0;
}

ZRV_Engine::RenderTerrain* RenderTerrainData::GetTerrain(unsigned index)
{
    return index < m_Terrains.size() ? &m_Terrains[index].first : nullptr;
}

void RenderTerrainData::Destroy()
{
    for (TerrainEntry& entry : m_Terrains)
    {
        // A terrain given its tree through SetQuadTreeData frees it itself.
        if (entry.second != entry.first.GetQuadTree())
            delete entry.second;
        entry.second = nullptr;
    }
    // Has to follow the loop, which still reads GetQuadTree; clearing runs the terrain
    // destructors, and those free the trees the terrains own.
    m_Terrains.clear();
}
}
