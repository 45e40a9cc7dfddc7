/*
 * Stores a 2-D model's texture name and compares models by depth.
 */
#include "ZRV_Engine/RenderModel2D.h"

namespace ZRV_Engine
{
void RenderModel2D::SetTextureName(const char* name)
{
    // The flag tells a null name from an empty one, which the string alone cannot.
    m_HasTexture = name != nullptr;
    m_TextureName = name ? name : "";
}

bool RenderModel2D::SortRenderModel2D(const RenderModel2D* a, const RenderModel2D* b)
{
    // Strictly less, as std::sort requires: equal depths compare false both ways.
    return a->GetWorldMatrix().Elements[11] < b->GetWorldMatrix().Elements[11];
}
}
