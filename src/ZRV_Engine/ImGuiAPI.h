#pragma once

#include "ZRV_Engine/ZRV_RECT_DATA.h"

namespace ZRV_CORE
{
class ImGuiMesh;
}

namespace ZRV_Engine
{
// An immediate-mode interface built outside: caller-owned 36-byte vertices and clip commands.
class ImGuiAPI
{
public:
    // False for a null array or a zero capacity.
    bool CreateConstVertexBuffer(void* vertices, unsigned capacity);
    void UpdateImGuiBuffer(unsigned vertexCount, unsigned commandCount);
    void SetCurrentTextureName(const char* name);
    void SetClippingRect(const ZRV_CLIPCMD* commands);

    static ZRV_CORE::ImGuiMesh* GetRawVertexMesh();
    static ZRV_RECT_DATA* GetClipRectData();

    static ZRV_CORE::ImGuiMesh* rawVertexMesh;
    static ZRV_RECT_DATA rawClippingRect;
};
}
