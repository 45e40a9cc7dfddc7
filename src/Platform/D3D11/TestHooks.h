#pragma once

// Layer-private entries for tests and tools: read-back of textures and
// buffers, per-call counters, the display-mode list, and shaders made from
// GLSL text without going through the shader compiler.

#include "D3D11/D3D11.h"
#include "ShaderContainer/ShaderContainer.h"

#include <cstdint>
#include <vector>

namespace Vireo::D3D11
{
// Counts of calls made on an immediate context since creation or the last reset.
struct CallCounters
{
    uint64_t draws = 0;          // Draw and DrawIndexed
    uint64_t dispatches = 0;
    uint64_t blendStateSets = 0;
    uint64_t depthStencilStateSets = 0;
    uint64_t rasterizerStateSets = 0;
    uint64_t samplerSets = 0;    // *SetSamplers calls
    uint64_t shaderSets = 0;     // *SetShader calls
    uint64_t inputLayoutSets = 0;
    uint64_t constantBufferSets = 0;
    uint64_t shaderResourceSets = 0;
    uint64_t renderTargetSets = 0;
    uint64_t viewportSets = 0;
    uint64_t clears = 0;
    uint64_t maps = 0;
    uint64_t presents = 0;

    // Every Set* call counted above.
    uint64_t StateChanges() const
    {
        return blendStateSets + depthStencilStateSets + rasterizerStateSets + samplerSets + shaderSets +
               inputLayoutSets + constantBufferSets + shaderResourceSets + renderTargetSets + viewportSets;
    }
};

CallCounters GetCallCounters(ID3D11DeviceContext* context);
void ResetCallCounters(ID3D11DeviceContext* context);

// Mip 0 of a 2-D texture, rows from the top, tightly packed. The byte form
// takes 8-bit RGBA/BGRA textures (4 bytes a texel, in R, G, B, A order); the
// float form takes any colour or depth texture (4 floats a texel for RGBA
// formats, 1 for single-channel and depth formats). Both return false for a
// resource they cannot read.
bool ReadPixels(ID3D11Resource* texture, std::vector<uint8_t>& outRgba8);
bool ReadPixels(ID3D11Resource* texture, std::vector<float>& outValues);
// The whole contents of a buffer.
bool ReadBuffer(ID3D11Buffer* buffer, std::vector<uint8_t>& outBytes);

// The modes every output reports (format and flags are ignored); the default
// list holds common 60 Hz desktop sizes.
void SetDisplayModes(const std::vector<DXGI_MODE_DESC>& modes);
void ResetDisplayModes();

// Wraps GLSL 4.50 text and its description into bytes that Create*Shader and
// CreateInputLayout accept in place of a compiled ".cso" container.
std::vector<uint8_t> MakeGlslBytecode(const ShaderContainer::Decoded& shader);

// Whether the device renders into a window (false: EGL surfaceless).
bool HasWindow(ID3D11Device* device);
}
