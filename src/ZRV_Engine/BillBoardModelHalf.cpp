/*
 * Builds a quad one unit wide, centred on the origin.
 */
#include "ZRV_Engine/BillBoardModelHalf.h"

namespace ZRV_CORE
{
bool BillBoardModelHalf::CreateBuffers(ID3D11Device* device)
{
    return CreateQuad(device, 0.5f);
}
}
