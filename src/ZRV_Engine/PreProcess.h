#pragma once

#include "ZRV_Engine/Process.h"

namespace ZRV_CORE
{
class PreProcess : public Process
{
public:
    void Render() override;
    // One compute step of the GPU particles, driven by the first emitter; the frame does not run it.
    void UpdateGPUParticles(ID3D11DeviceContext* context);
};
}
