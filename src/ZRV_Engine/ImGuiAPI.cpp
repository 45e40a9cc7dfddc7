/*
 * Hands an interface built by the caller to the renderer through two statics: a mesh with the
 * vertices and a record of the clip commands. Until CreateConstVertexBuffer has succeeded, vertex
 * updates and texture names are ignored.
 */
#include "ZRV_Engine/ImGuiAPI.h"

#include "ZRV_Engine/ImGuiMesh.h"
#include "ZRV_Engine/RenderContextManager.h"
#include "ZRV_Engine/RenderSystem.h"

namespace ZRV_Engine
{
ZRV_CORE::ImGuiMesh* ImGuiAPI::rawVertexMesh = nullptr;
ZRV_RECT_DATA ImGuiAPI::rawClippingRect;

bool ImGuiAPI::CreateConstVertexBuffer(void* vertices, unsigned capacity)
{
    ZRV_CORE::RenderContextManager* context = ZRV_CORE::RenderSystem::GetRenderContextManager();
    if (!vertices || capacity == 0 || !context)
        return false;
    // The new mesh is completed before the old one is touched, so a failed call leaves the earlier
    // mesh in use.
    auto* mesh = new ZRV_CORE::ImGuiMesh(vertices, capacity);
    if (!mesh->CreateVertexBuffer(context->GetDevice()))
    {
        delete mesh;
        return false;
    }
    // A second call replaces the earlier mesh.
    if (rawVertexMesh)
    {
        rawVertexMesh->Destroy();
        delete rawVertexMesh;
    }
    rawVertexMesh = mesh;
    return true;
}

void ImGuiAPI::UpdateImGuiBuffer(unsigned vertexCount, unsigned commandCount)
{
    // The count is stored even when there is no mesh to update.
    rawClippingRect.CommandCount = commandCount;
    ZRV_CORE::RenderContextManager* context = ZRV_CORE::RenderSystem::GetRenderContextManager();
    if (!rawVertexMesh || !context)
        return;
    rawVertexMesh->SetCurrentVertexCount(vertexCount);
    rawVertexMesh->UpdateBuffer(context->GetRenderContext());
}

void ImGuiAPI::SetCurrentTextureName(const char* name)
{
    if (rawVertexMesh)
        rawVertexMesh->SetTextureName(name);
}

void ImGuiAPI::SetClippingRect(const ZRV_CLIPCMD* commands)
{
    // Only the pointer is kept, so the caller's array must outlive its use.
    rawClippingRect.Commands = commands;
}

ZRV_CORE::ImGuiMesh* ImGuiAPI::GetRawVertexMesh()
{
    return rawVertexMesh;
}

ZRV_RECT_DATA* ImGuiAPI::GetClipRectData()
{
    return &rawClippingRect;
}
}
