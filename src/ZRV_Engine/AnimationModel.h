#pragma once

#include "ZRV_Engine/AnimationMesh.h"
#include "ZRV_Engine/Model.h"

namespace ZRV_CORE
{
// A skinned model (88-byte vertices) from a skinned model file.
class AnimationModel : public Model
{
public:
    void CreateMesh() override;
    bool CreateBuffers(ID3D11Device* device) override;

protected:
    // The built-in quads: corners at +-halfSize, 56-byte vertices, six indices, both buffers.
    bool CreateQuad(ID3D11Device* device, float halfSize);
};
}
