/*
 * Gives a static model a fresh mesh after freeing the old one, and uploads vertices only.
 */
#include "ZRV_Engine/Model3D.h"

namespace ZRV_CORE
{
void Model3D::CreateMesh()
{
    Destroy();
    m_Mesh = new Model3DMesh();
    m_Mesh->VertexOffset = 0;
}

bool Model3D::CreateBuffers(ID3D11Device* device)
{
    return CreateMeshVertexBuffer(device);
}
}
