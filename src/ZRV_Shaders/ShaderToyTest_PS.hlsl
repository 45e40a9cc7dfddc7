#include "ShaderBuffers.hlsli"
#include "VertexTypes.hlsli"
#include "ShaderToy.hlsli"

// The game's tints on the scene. x: brightness (the death dimming, the arena
// transition's tint). y, z: flashes towards white that ease back to 0.
// w: the title screen's fade to black, which comes with y and z both at 1;
// the game camera passes its frame time there, with its flashes resting at 0.
static const float k_FlashWhite = 0.5;

float4 main(ShaderToyOut input) : SV_TARGET
{
    float3 scene = Scene.Sample(PointWrap, input.TexCoord).rgb;
    float brightness = max(input.Data.x, 0.0);
    float flashY = saturate(input.Data.y);
    float flashZ = saturate(input.Data.z);
    float fadeShare = flashY * flashZ;
    float fade = saturate(input.Data.w) * fadeShare;
    float flash = saturate((flashY + flashZ) * (1.0 - fadeShare)) * k_FlashWhite;
    float3 c = lerp(scene, float3(1.0, 1.0, 1.0), flash) * brightness * (1.0 - fade);
    // Opaque: the back buffer is never cleared, so a see-through pixel would keep the previous frame.
    return float4(saturate(c), 1.0);
}
