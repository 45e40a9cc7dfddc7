#pragma once

#include "ZRV_Engine/RenderModel.h"

#include <string>

namespace ZRV_Engine
{
// 0 and other values: a group of its own; 1 alpha-blended; 2 additive.
using BlendType = int;

class RenderModel2D : public RenderModel
{
public:
    // The name is copied: callers may pass temporaries. Null clears it.
    void SetTextureName(const char* name);
    const char* GetTextureName() const { return m_HasTexture ? m_TextureName.c_str() : nullptr; }
    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha) { m_Alpha = alpha; }
    BlendType GetBlendType() const { return m_BlendType; }
    void SetBlendType(BlendType type) { m_BlendType = type; }
    const Vector2& GetUVStart() const { return m_UVStart; }
    void SetUVStart(const Vector2& uv) { m_UVStart = uv; }
    const Vector2& GetUVEnd() const { return m_UVEnd; }
    void SetUVEnd(const Vector2& uv) { m_UVEnd = uv; }
    const Vector3& GetColor() const { return m_Color; }
    void SetColor(const Vector3& color) { m_Color = color; }

    // Orders 2-D models by ascending world z translation.
    static bool SortRenderModel2D(const RenderModel2D* a, const RenderModel2D* b);

protected:
    std::string m_TextureName;
    bool m_HasTexture = false;
    float m_Alpha = 1.0f;
    BlendType m_BlendType = 0;
    Vector2 m_UVStart{0.0f, 0.0f};
    Vector2 m_UVEnd{1.0f, 1.0f};
    Vector3 m_Color;
};
}
