/*
 * Builds a quad two units wide, centred on the origin.
 */
#include "ZRV_Engine/BillBoardModel.h"

namespace ZRV_CORE
{
bool BillBoardModel::CreateBuffers(ID3D11Device* device)
{
    return CreateQuad(device, 1.0f);
}
}
