#pragma once

#include "ZRV_Engine/MathTypes.h"
#include "ZRV_Engine/RenderManagers.h"
#include "ZRV_Engine/TextureTargetsEnum.h"

struct ID3D11DeviceContext;

namespace ZRV_CORE
{
// One-draw full-screen steps from one target into another.
class Filters
{
public:
    static constexpr int k_ShaderToyCount = 5;

    // Copies, scaling to the destination's size.
    static void ScaleTo(ID3D11DeviceContext* context, TextureTargetsEnum source, TextureTargetsEnum destination,
                        RenderManagers* managers);
    // Callers pass the source's height.
    static void VerticalBlur(ID3D11DeviceContext* context, TextureTargetsEnum source, TextureTargetsEnum destination,
                             RenderManagers* managers, float texelCount);
    // Callers pass the source's width.
    static void HorizontalBlur(ID3D11DeviceContext* context, TextureTargetsEnum source,
                               TextureTargetsEnum destination, RenderManagers* managers, float texelCount);
    static void Blur(ID3D11DeviceContext* context, TextureTargetsEnum source, TextureTargetsEnum workA,
                     TextureTargetsEnum workB, TextureTargetsEnum destination, RenderManagers* managers);
    // `count` vertical-horizontal pairs between the copy down and the copy up.
    static void Blur(ID3D11DeviceContext* context, TextureTargetsEnum source, TextureTargetsEnum workA,
                     TextureTargetsEnum workB, TextureTargetsEnum destination, RenderManagers* managers, int count);
    // The full-screen effect `index` (0 to 4; anything else draws as 0); data.w
    // is added to the effect clock.
    static void ShaderToyTest(ID3D11DeviceContext* context, TextureTargetsEnum source, TextureTargetsEnum destination,
                              RenderManagers* managers, Vector4 data, int index);

    // No vertex buffer, index buffer or input layout; triangle list: the
    // full-screen triangle comes from the vertex index.
    static void BindNoGeometry(ID3D11DeviceContext* context);

    static float GetShaderToyClock() { return s_ShaderToyClock; }
    static void ResetShaderToyClock() { s_ShaderToyClock = 0.0f; }

private:
    static void FullScreenStep(ID3D11DeviceContext* context, TextureTargetsEnum source,
                               TextureTargetsEnum destination, RenderManagers* managers, int shader, float texelCount);

    static inline float s_ShaderToyClock = 0.0f;
};
}
