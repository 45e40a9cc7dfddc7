#pragma once

#include "ZRV_Engine/Model.h"
#include "ZRV_Engine/Model3DMesh.h"

namespace ZRV_CORE
{
// A static model (56-byte vertices), drawn by subset vertex ranges without an index buffer.
class Model3D : public Model
{
public:
    void CreateMesh() override;
    bool CreateBuffers(ID3D11Device* device) override;

};
}
