#pragma once

#include "ZRV_Engine/Process.h"

namespace ZRV_CORE
{
// Pass 6: the frame's debug lines, then the interface.
class DebugLinesProcess : public Process
{
public:
    void Render() override;
    void RenderDebugLines(ID3D11DeviceContext* context);
    void RenderImGui(ID3D11DeviceContext* context);
    static void RenderImGuiStatic(ID3D11DeviceContext* context, RenderManagers* managers);
};
}
