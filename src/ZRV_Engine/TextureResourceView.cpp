#include "ZRV_Engine/TextureResourceView.h"

#include "ZRV_Engine/ResourceManager.h"

namespace ZRV_CORE
{
// Until textures can be registered no name has a view.
ID3D11ShaderResourceView* TextureResourceView(ResourceManager* resources, const char* name)
{
    if (!resources || !name || !resources->GetTexture(name))
        return nullptr;
    return nullptr;
}
}
