#pragma once

struct ID3D11ShaderResourceView;

namespace ZRV_CORE
{
class ResourceManager;

// The view of the texture registered under `name`, or null.
ID3D11ShaderResourceView* TextureResourceView(ResourceManager* resources, const char* name);
}
