#pragma once

#include "ZRV_Engine/MathTypes.h"

#include <cstdint>
#include <vector>

struct ID3D11Device;
struct ID3D11DeviceContext;

namespace ZRV_Engine
{
class RenderTerrainModel;
}

namespace ZRV_CORE
{
class Model;

// Square cells over a terrain model in the horizontal plane. A triangle belongs
// to the one cell holding its centroid's x and z; a cell splits into four while
// it holds more than k_MaxTrianglesPerLeaf triangles, down to k_MaxDepth.
class QuadTree
{
public:
    static constexpr unsigned k_MaxTrianglesPerLeaf = 2048;
    static constexpr int k_MaxDepth = 8;

    struct QuadNode
    {
        Vector3 Center;
        Vector3 HalfExtents;
        int TriangleCount = 0;
        // A leaf's own triangles (56-byte vertices, indices 0..n-1) with GPU buffers.
        Model* NodeModel = nullptr;
        QuadNode* Children[4] = {};
        int Depth = 0;
    };

    QuadTree() = default;
    QuadTree(const QuadTree&) = delete;
    QuadTree& operator=(const QuadTree&) = delete;
    ~QuadTree();

    // Builds the tree of the terrain's registered model (looked up by its name)
    // on the renderer's device; an unknown model leaves an empty tree.
    bool CreateQuadTree(ZRV_Engine::RenderTerrainModel& terrain, bool debugDraw);
    // Builds the cells of `terrain` (its CPU vertices as a triangle list) inside
    // its bounding box; an earlier tree is destroyed first. False when a leaf's
    // buffers cannot be made (the tree is then empty).
    bool Build(const Model& terrain, ID3D11Device* device, bool debugDraw);
    void DestroyQuadTree();
    // Draws every leaf; with debug drawing each leaf's box, moved by `world`, is queued in red.
    void Render(ID3D11DeviceContext* context, const Matrix4& world) const;
    // The same with the world matrix of the terrain the tree was made for.
    void Render(ID3D11DeviceContext* context) const;

    const QuadNode* GetRoot() const { return m_Root; }
    bool GetDebugDraw() const { return m_DebugDraw; }
    // Leaves in depth-first order, children 0 to 3.
    void GetLeaves(std::vector<const QuadNode*>& outLeaves) const;

private:
    bool CreateTreeNode(QuadNode& node, std::vector<uint32_t>& triangles, ID3D11Device* device);
    void DestroyTreeNode(QuadNode* node);
    void RenderTreeNode(const QuadNode& node, ID3D11DeviceContext* context, const Matrix4& world) const;
    bool FillQuadNodeData(QuadNode& node, const std::vector<uint32_t>& triangles, ID3D11Device* device);
    Vector3 Centroid(uint32_t triangle) const;
    static void QueueDebugBox(const AABB& worldBox);

    const Model* m_Terrain = nullptr;
    const ZRV_Engine::RenderTerrainModel* m_TerrainRenderable = nullptr;
    const uint8_t* m_Vertices = nullptr;
    uint32_t m_Stride = 0;
    unsigned m_MaxTriangles = k_MaxTrianglesPerLeaf;
    QuadNode* m_Root = nullptr;
    bool m_DebugDraw = false;
};
}
