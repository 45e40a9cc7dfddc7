/*
 * Cuts a terrain's triangle list into a tree of cells and gives each leaf its own mesh and GPU
 * buffers, so that drawing is a walk over the leaves. CreateQuadTree finds the model and device
 * and passes them to Build, which makes the root and lets CreateTreeNode split the triangle
 * numbers recursively until FillQuadNodeData turns a small enough group into a mesh. The source
 * vertices are only borrowed and are read only while building. Nodes are linked into the tree
 * before they are filled, so DestroyQuadTree can free a half-built tree after a failure.
 */
#include "ZRV_Engine/QuadTree.h"

#include "ZRV_Engine/DebugRenderAPI.h"
#include "ZRV_Engine/Model3D.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderSystem.h"
#include "ZRV_Engine/RenderTerrainModel.h"
#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/Vertex.h"

#include "D3D11/D3D11.h"

#include <cstring>
#include <functional>

namespace ZRV_CORE
{
QuadTree::~QuadTree()
{
    DestroyQuadTree();
}

// Averages the three corners of one triangle. The position must be the first field of the vertex,
// because the read starts at the vertex's first byte; memcpy avoids any demand on the alignment of
// the raw data.
Vector3 QuadTree::Centroid(uint32_t triangle) const
{
    Vector3 sum;
    for (uint32_t k = 0; k < 3; ++k)
    {
        Vector3 p;
        std::memcpy(&p, m_Vertices + (size_t(triangle) * 3 + k) * m_Stride, sizeof p);
        sum += p;
    }
    return sum / 3.0f;
}

// The old tree goes first, so a failed lookup leaves nothing of the previous terrain to draw. The
// terrain is kept by address, and the one-argument Render asks it for its world matrix on each
// call, so it must outlive such calls.
bool QuadTree::CreateQuadTree(ZRV_Engine::RenderTerrainModel& terrain, bool debugDraw)
{
    DestroyQuadTree();
    m_TerrainRenderable = &terrain;
    m_DebugDraw = debugDraw;
    ResourceManager* resources = RenderSystem::GetResourceManager();
    RenderContextManager* contexts = RenderSystem::GetRenderContextManager();
    const Model* model = resources ? resources->GetModel(terrain.GetModelName()) : nullptr;
    if (!model || !contexts)
        return false;
    return Build(*model, contexts->GetDevice(), debugDraw);
}

void QuadTree::Render(ID3D11DeviceContext* context) const
{
    Render(context, m_TerrainRenderable ? m_TerrainRenderable->GetWorldMatrix() : Matrix4());
}

bool QuadTree::Build(const Model& terrain, ID3D11Device* device, bool debugDraw)
{
    DestroyQuadTree();
    m_Terrain = &terrain;
    m_DebugDraw = debugDraw;
    const Mesh* mesh = terrain.GetMesh();
    m_Vertices = mesh ? static_cast<const uint8_t*>(mesh->GetRawVertexData()) : nullptr;
    m_Stride = mesh ? mesh->VertexStride : 0;
    const AABB box = terrain.GetModelAABB();
    m_Root = new QuadNode;
    m_Root->Center = box.Origin;
    m_Root->HalfExtents = box.HalfExtents;
    // Without vertices, or with a stride too short to hold a position, the count is 0 and the root
    // stays an empty node that draws nothing. Left-over vertices are ignored: 10 vertices give 3
    // triangles.
    const uint32_t triangleCount = m_Vertices && m_Stride >= sizeof(Vector3) ? terrain.GetVertexCount() / 3 : 0;
    std::vector<uint32_t> triangles(triangleCount);
    for (uint32_t t = 0; t < triangleCount; ++t)
        triangles[t] = t;
    if (CreateTreeNode(*m_Root, triangles, device))
        return true;
    DestroyQuadTree();
    return false;
}

// Consumes the triangle list it is given. An empty list counts as success, so Build returns true
// for a terrain without triangles.
bool QuadTree::CreateTreeNode(QuadNode& node, std::vector<uint32_t>& triangles, ID3D11Device* device)
{
    node.TriangleCount = 0;
    for (QuadNode*& child : node.Children)
        child = nullptr;
    if (triangles.empty())
        return true;
    // The depth limit ends the recursion when many centroids fall together, for example on one
    // point, where splitting would never shrink the group. A leaf at depth 8 may therefore hold
    // more than m_MaxTriangles.
    if (triangles.size() <= m_MaxTriangles || node.Depth >= k_MaxDepth)
        return FillQuadNodeData(node, triangles, device);

    // Half-open split at the centre: each triangle goes to exactly one child.
    std::vector<uint32_t> parts[4];
    for (uint32_t t : triangles)
    {
        const Vector3 c = Centroid(t);
        // Bit 0 is the x side and bit 1 the z side. With the centre at x 0, z 0, a centroid at x
        // 5, z -3 goes to part 1, and one exactly on the centre goes to part 3.
        parts[(c.x >= node.Center.x ? 1 : 0) | (c.z >= node.Center.z ? 2 : 0)].push_back(t);
    }
    triangles = {};
    for (int i = 0; i < 4; ++i)
    {
        if (parts[i].empty())
            continue;
        QuadNode* child = new QuadNode;
        // Linked before the recursive call, so that a failure below still leaves the child
        // reachable for DestroyTreeNode.
        node.Children[i] = child;
        child->Depth = node.Depth + 1;
        // Cells tile their parent in x and z; they keep its full height.
        child->HalfExtents = {node.HalfExtents.x * 0.5f, node.HalfExtents.y, node.HalfExtents.z * 0.5f};
        // A parent centred at x 0 with half extent 100 gives child 1 the half extent 50 and the
        // centre x 50, which covers 0 to 100.
        child->Center = {node.Center.x + ((i & 1) ? 0.5f : -0.5f) * node.HalfExtents.x, node.Center.y,
                         node.Center.z + ((i & 2) ? 0.5f : -0.5f) * node.HalfExtents.z};
        if (!CreateTreeNode(*child, parts[i], device))
            return false;
    }
    return true;
}

bool QuadTree::FillQuadNodeData(QuadNode& node, const std::vector<uint32_t>& triangles, ID3D11Device* device)
{
    auto* model = new Model3D;
    // The node owns the model from here on, even if a buffer fails below; Build then frees it with
    // the rest of the tree.
    node.NodeModel = model;
    node.TriangleCount = int(triangles.size());
    model->CreateMesh();
    auto* mesh = static_cast<Model3DMesh*>(model->GetMesh());
    const size_t vertexCount = triangles.size() * 3;
    mesh->Vertices.assign(vertexCount * sizeof(Vertex), 0);
    mesh->Indices.resize(vertexCount);
    // A shorter source vertex leaves the remaining bytes of the target at zero, and a longer one
    // is cut off.
    const size_t copied = m_Stride < sizeof(Vertex) ? m_Stride : sizeof(Vertex);
    for (size_t i = 0; i < vertexCount; ++i)
    {
        // Slot i is corner i % 3 of the triangle at i / 3. If the second triangle in the list is
        // number 7, slot 4 reads source vertex 7 * 3 + 1 = 22.
        const size_t source = size_t(triangles[i / 3]) * 3 + i % 3;
        std::memcpy(mesh->Vertices.data() + i * sizeof(Vertex), m_Vertices + source * m_Stride, copied);
        mesh->Indices[i] = uint32_t(i);
    }
    mesh->VertexCount = uint32_t(vertexCount);
    mesh->IndexCount = uint32_t(vertexCount);
    mesh->CalculateAABB();
    if (!model->CreateBuffers(device))
        return false;
    mesh->IndexBuffer = Model::CreateIndexBuffer(device, mesh->Indices);
    return mesh->IndexBuffer != nullptr;
}

void QuadTree::DestroyQuadTree()
{
    DestroyTreeNode(m_Root);
    m_Root = nullptr;
}

void QuadTree::DestroyTreeNode(QuadNode* node)
{
    if (!node)
        return;
    // Children go before their parent, because their pointers are stored in it.
    for (QuadNode* child : node->Children)
        DestroyTreeNode(child);
    delete node->NodeModel;
    delete node;
}

void QuadTree::Render(ID3D11DeviceContext* context, const Matrix4& world) const
{
    if (m_Root)
        RenderTreeNode(*m_Root, context, world);
}

void QuadTree::RenderTreeNode(const QuadNode& node, ID3D11DeviceContext* context, const Matrix4& world) const
{
    bool hasChild = false;
    for (const QuadNode* child : node.Children)
        if (child)
        {
            hasChild = true;
            RenderTreeNode(*child, context, world);
        }
    if (hasChild || !node.NodeModel)
        return;
    // The box is the cell, not the bounds of its triangles, which may reach over its edge because
    // only their centroids decide the cell.
    if (m_DebugDraw)
        QueueDebugBox(AABB(node.Center, node.HalfExtents).Transform(world));
    node.NodeModel->Render(context);
    // No vertex is shared between triangles, so the vertex buffer can be drawn in order without
    // the indices.
    context->Draw(node.NodeModel->GetVertexCount(), 0);
}

void QuadTree::QueueDebugBox(const AABB& worldBox)
{
    ZRV_Engine::DebugRenderAPI().DrawAABB(worldBox, Vector4(1.0f, 0.0f, 0.0f, 1.0f), ZRV_Engine::DebugSpaceWorld);
}

void QuadTree::GetLeaves(std::vector<const QuadNode*>& outLeaves) const
{
    std::function<void(const QuadNode*)> walk = [&](const QuadNode* node) {
        if (!node)
            return;
        bool hasChild = false;
        for (const QuadNode* child : node->Children)
            if (child)
            {
                hasChild = true;
                walk(child);
            }
        if (!hasChild && node->NodeModel)
            outLeaves.push_back(node);
    };
    walk(m_Root);
}
}
