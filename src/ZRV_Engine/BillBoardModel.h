#pragma once

#include "ZRV_Engine/AnimationModel.h"

namespace ZRV_CORE
{
// The screen-filling quad from -1 to 1 (four 56-byte vertices, six indices).
class BillBoardModel : public AnimationModel
{
public:
    bool CreateBuffers(ID3D11Device* device) override;
};
}
