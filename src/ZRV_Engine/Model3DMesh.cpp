/*
 * Sets the static vertex stride and sends file and in-memory loads through one reader, where null
 * data means reading the named file.
 */
#include "ZRV_Engine/Model3DMesh.h"

#include "ZRV_Engine/Vertex.h"

namespace ZRV_CORE
{
Model3DMesh::Model3DMesh()
{
    VertexStride = sizeof(Vertex);
}

bool Model3DMesh::LoadModel(const char* filePath)
{
    return LoadModelFromMemory(nullptr, 0, filePath);
}

bool Model3DMesh::LoadModelFromMemory(const void* data, size_t size, const char* name)
{
    return LoadModelFile(name, data, size, sizeof(Vertex), true);
}
}
