// The god-ray source on screen: its clip-space position to texture
// coordinates (0, 0 top-left); a source behind the camera has none.

bool SourceOnScreen(float4 clip, out float2 uv)
{
    uv = float2(0, 0);
    if (clip.w <= 0.0)
        return false;
    uv = clip.xy / clip.w * float2(0.5, -0.5) + 0.5;
    return true;
}
