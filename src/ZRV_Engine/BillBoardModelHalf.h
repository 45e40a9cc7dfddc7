#pragma once

#include "ZRV_Engine/AnimationModel.h"

namespace ZRV_CORE
{
// The sprite quad from -0.5 to 0.5: the geometry of billboards and texture sprites.
class BillBoardModelHalf : public AnimationModel
{
public:
    bool CreateBuffers(ID3D11Device* device) override;
};
}
