/*
 * Holds a sky box's texture name and its alpha, 1 until set.
 */
#pragma once

#include "ZRV_Engine/Renderable.h"

#include <string>

namespace ZRV_Engine
{
class RenderSkyBoxModel : public Renderable
{
public:
    // The name is copied: callers may pass temporaries. Null clears it.
    void SetTextureName(const char* name)
    {
        m_HasTexture = name != nullptr;
        m_TextureName = name ? name : "";
    }
    const char* GetTextureName() const { return m_HasTexture ? m_TextureName.c_str() : nullptr; }
    float GetAlpha() const { return m_Alpha; }
    void SetAlpha(float alpha) { m_Alpha = alpha; }

private:
    std::string m_TextureName;
    // Tells a null name from an empty one, which the string alone could not: null reads back as
    // nullptr.
    bool m_HasTexture = false;
    float m_Alpha = 1.0f;
};
}
