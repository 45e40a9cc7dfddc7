/*
 * Gives skinned models their mesh and vertex buffer, and builds the indexed quad that the
 * billboard models use as geometry. CreateMesh has to come first, since CreateQuad fails without a
 * mesh.
 */
#include "ZRV_Engine/AnimationModel.h"

#include "ZRV_Engine/Vertex.h"

#include <cstring>

namespace ZRV_CORE
{
void AnimationModel::CreateMesh()
{
    Destroy();
    m_Mesh = new AnimationMesh();
    m_Mesh->VertexOffset = 0;
}

bool AnimationModel::CreateBuffers(ID3D11Device* device)
{
    return CreateMeshVertexBuffer(device);
}

bool AnimationModel::CreateQuad(ID3D11Device* device, float h)
{
    Mesh* mesh = m_Mesh;
    if (!mesh)
        return false;
    mesh->DestroyBuffers();
    // Replaces the 88-byte stride set by the mesh's constructor, as quad vertices have no weights
    // or bones.
    mesh->VertexStride = sizeof(Vertex);
    mesh->VertexOffset = 0;
    Vertex quad[4] = {};
    quad[0].Position = {-h, h, 0};
    quad[0].TexCoord = {0, 0};
    quad[1].Position = {h, h, 0};
    quad[1].TexCoord = {1, 0};
    quad[2].Position = {h, -h, 0};
    quad[2].TexCoord = {1, 1};
    quad[3].Position = {-h, -h, 0};
    quad[3].TexCoord = {0, 1};
    mesh->Vertices.resize(sizeof quad);
    std::memcpy(mesh->Vertices.data(), quad, sizeof quad);
    // Corners run clockwise from the top left; the two triangles share the diagonal between
    // corners 0 and 2.
    mesh->Indices = {3, 2, 0, 2, 1, 0};
    mesh->VertexCount = 4;
    mesh->IndexCount = 6;
    mesh->CalculateAABB();
    mesh->VertexBuffer = CreateVertexBuffer(device, mesh->Vertices.data(), mesh->Vertices.size(), false);
    mesh->IndexBuffer = CreateIndexBuffer(device, mesh->Indices);
    if (mesh->VertexBuffer && mesh->IndexBuffer)
        return true;
    // The quad needs both buffers to draw, so a single one is not kept.
    mesh->DestroyBuffers();
    return false;
}
}
