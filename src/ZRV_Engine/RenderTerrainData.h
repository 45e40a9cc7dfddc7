#pragma once

#include "ZRV_Engine/BaseRenderData.h"
#include "ZRV_Engine/RenderTerrain.h"

#include <utility>
#include <vector>

namespace ZRV_CORE
{
class QuadTree;

// The terrain store: terrains with their quad trees. Nothing adds terrains,
// so it stays empty; it stands ready for a caller.
class RenderTerrainData : public BaseRenderData
{
public:
    using TerrainEntry = std::pair<ZRV_Engine::RenderTerrain, QuadTree*>;

    ~RenderTerrainData() override;

    // Adds nothing and answers 0.
    int AddTerrain();
    // The terrain at that position, null past the end.
    ZRV_Engine::RenderTerrain* GetTerrain(unsigned index);
    std::vector<TerrainEntry>& GetTerrainData() { return m_Terrains; }
    // Frees the quad tree of every entry and empties the store.
    void Destroy() override;

private:
    std::vector<TerrainEntry> m_Terrains;
};
}
