/*
 * Finds a texture's view by name, or null if anything is missing; the reference is borrowed, so
 * callers must not release it.
 */
#include "ZRV_Engine/TextureResourceView.h"

#include "ZRV_Engine/ResourceManager.h"
#include "ZRV_Engine/TextureResource.h"

namespace ZRV_CORE
{
ID3D11ShaderResourceView* TextureResourceView(ResourceManager* resources, const char* name)
{
    TextureResource* texture = resources && name ? resources->GetTexture(name) : nullptr;
    return texture ? texture->GetShaderResourceView() : nullptr;
}
}
