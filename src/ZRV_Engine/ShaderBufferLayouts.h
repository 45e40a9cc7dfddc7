/*
 * The bytes of these structs are what the shaders read, so the order and size of the fields are a
 * contract with the HLSL side. ShaderManager takes each buffer's size from sizeof the matching
 * struct, and its WriteBuffer copies the bytes unchanged. The assertions at the end stop the build
 * when an edit moves a checked field or changes a size. Sizes must stay multiples of 16, which
 * Direct3D demands of a constant buffer.
 */
#pragma once

// C++ mirrors of the constant buffers of ZRV_Shaders/ShaderBuffers.hlsli, in
// Direct3D packing: a field never straddles a 16-byte register.

#include "ZRV_Engine/MathTypes.h"

#include <cstddef>
#include <cstdint>

namespace ZRV_CORE
{
struct MatrixBufferLayout
{
    Matrix4 Matrices[3];
};

struct ObjectMatrixBufferLayout
{
    Matrix4 World; // element 15 carries the face separation
    Matrix4 View;
    Matrix4 Projection;
    Matrix4 Normal;
};

struct ScreenMatrixBufferLayout
{
    Matrix4 World;
    Matrix4 Ortho;
};

struct ParticleMatrixBufferLayout
{
    Matrix4 Matrices[2];
};

struct BlurBufferLayout
{
    float TexelCount;
    // Fills the register: 4 bytes of data and 12 of padding give the 16 that a constant buffer
    // needs at least.
    float Padding[3];
};

struct BoneBufferLayout
{
    // Room for 80 bones of 64 bytes each, 5120 in all; a shader index past 79 would read outside
    // the array.
    Matrix4 Bones[80];
};

struct DirectionalLightBufferLayout
{
    Vector4 Direction; // view space, towards the light, w 0
    Vector3 Color;
    // Takes the fourth float of the register that Color begins, at byte 28.
    float Strength;
};

struct AmbientBufferLayout
{
    Vector3 AmbientDown;
    float AmbientDownOne;
    Vector3 AmbientUp;
    float AmbientUpOne;
};

struct PointLightBufferLayout
{
    Vector3 Position; // view space
    float InvRange;
    Vector3 Color;
    float Strength;
};

struct SpotLightBufferLayout
{
    Vector3 Position; // view space
    float InvRange;
    Vector3 Direction; // view space
    float CosHalfOuter;
    Vector3 Color;
    float CosHalfInner;
    Vector4 Strength; // the same value four times
    Matrix4 ShadowMatrix;
};

struct DepthParamsBufferLayout
{
    float Projection10;
    float Projection11;
    float Padding[2];
};

struct SpriteBufferLayout
{
    Vector2 UVStart;
    Vector2 UVEnd;
    // Alpha sits at byte 16 and Color at 20 to 31, so the three floats still fit in the same
    // register.
    float Alpha;
    Vector3 Color;
};

struct MaterialBufferLayout
{
    Vector3 Diffuse;
    float Roughness;
    Vector3 Emissive;
    float EmissiveIntensity;
    float Metallic;
    float Padding[3];
};

struct FogBufferLayout
{
    Vector3 FogColor;
    float FogStartDistance;
    Vector3 FogHighlightColor;
    float FogGlobalDensity;
    Vector3 CameraPosition;
    float FogHeightFalloff;
    // Three full registers come before it, so the matrix starts at byte 48 and the struct ends at
    // 112.
    Matrix4 CameraInvView;
};

struct DepthOfFieldBufferLayout
{
    float FocusDistance;
    float Strength;
    float Projection10;
    float Projection11;
};

struct GodRayBufferLayout
{
    Vector4 ClipPosition;
    float Density;
    float Weight;
    float Decay;
    float Exposure;
    std::uint32_t SampleCount;
    float Padding[3];
};

struct OcclusionBufferLayout
{
    Vector4 ClipPosition;
    Vector3 GodRayColor;
    float Zero;
    Vector2 ScreenSize;
    float GodRaySize;
    float Padding;
};

struct DeformerBufferLayout
{
    Vector4 Deformers[4]; // position, strength
};

struct ReservedBufferLayout
{
    Vector4 Data[2];
};

struct SSAOKernelBufferLayout
{
    // FillKernel in ShaderManager writes all 128 entries as one run of 512 floats.
    Vector4 Kernel[128];
};

struct SampleSetBufferLayout
{
    float Count;
    float Padding[3];
    // Holds up to 40 samples, but FillSampleSet fills the first 20, sets Count to 20 and leaves
    // the rest zero.
    Vector4 Samples[40];
};

struct SSAOBufferLayout
{
    Vector2 NoiseScale;
    float Power;
    float Radius;
    std::uint32_t KernelSize;
    float Padding[3];
    Matrix4 Projection;
};

struct SSAOBlurBufferLayout
{
    float ScreenWidth;
    float ScreenHeight;
    float Padding[2];
};

struct BloomBufferLayout
{
    float Saturation;
    float Intensity;
    float Threshold;
    float Padding;
};

// The effect data sits at byte 4; the shaders read the two registers and unpack.
struct ShaderToyBufferLayout
{
    float Clock;
    // Spans bytes 4 to 19: the first three values share a register with Clock, and the fourth
    // opens the next one.
    float Data[4];
    float Padding[3];
};

struct ParticleUpdateBufferLayout
{
    Vector2 GpuParameters;
    float DeltaTime;
    float CurrentTime;
    // Packed into one register like a float4; an HLSL float[4] would spread its elements over four
    // registers.
    float GpuValues[4];
};

// Size alone would miss swapped fields: with Color before Alpha, SpriteBufferLayout would still be
// 32 bytes, so offsets are checked too.
static_assert(sizeof(MatrixBufferLayout) == 192);
static_assert(sizeof(ObjectMatrixBufferLayout) == 256);
static_assert(sizeof(ScreenMatrixBufferLayout) == 128);
static_assert(sizeof(ParticleMatrixBufferLayout) == 128);
static_assert(sizeof(BlurBufferLayout) == 16);
static_assert(sizeof(BoneBufferLayout) == 5120);
static_assert(sizeof(DirectionalLightBufferLayout) == 32 && offsetof(DirectionalLightBufferLayout, Strength) == 28);
static_assert(sizeof(AmbientBufferLayout) == 32 && offsetof(AmbientBufferLayout, AmbientUp) == 16);
static_assert(sizeof(PointLightBufferLayout) == 32 && offsetof(PointLightBufferLayout, Color) == 16);
static_assert(sizeof(SpotLightBufferLayout) == 128 && offsetof(SpotLightBufferLayout, Strength) == 48 &&
              offsetof(SpotLightBufferLayout, ShadowMatrix) == 64);
static_assert(sizeof(DepthParamsBufferLayout) == 16);
static_assert(sizeof(SpriteBufferLayout) == 32 && offsetof(SpriteBufferLayout, Alpha) == 16 &&
              offsetof(SpriteBufferLayout, Color) == 20);
static_assert(sizeof(MaterialBufferLayout) == 48 && offsetof(MaterialBufferLayout, Metallic) == 32);
static_assert(sizeof(FogBufferLayout) == 112 && offsetof(FogBufferLayout, CameraInvView) == 48);
static_assert(sizeof(DepthOfFieldBufferLayout) == 16);
static_assert(sizeof(GodRayBufferLayout) == 48 && offsetof(GodRayBufferLayout, SampleCount) == 32);
static_assert(sizeof(OcclusionBufferLayout) == 48 && offsetof(OcclusionBufferLayout, ScreenSize) == 32 &&
              offsetof(OcclusionBufferLayout, GodRaySize) == 40);
static_assert(sizeof(DeformerBufferLayout) == 64);
static_assert(sizeof(ReservedBufferLayout) == 32);
static_assert(sizeof(SSAOKernelBufferLayout) == 2048);
static_assert(sizeof(SampleSetBufferLayout) == 656 && offsetof(SampleSetBufferLayout, Samples) == 16);
static_assert(sizeof(SSAOBufferLayout) == 96 && offsetof(SSAOBufferLayout, KernelSize) == 16 &&
              offsetof(SSAOBufferLayout, Projection) == 32);
static_assert(sizeof(SSAOBlurBufferLayout) == 16);
static_assert(sizeof(BloomBufferLayout) == 16);
static_assert(sizeof(ShaderToyBufferLayout) == 32 && offsetof(ShaderToyBufferLayout, Data) == 4);
static_assert(sizeof(ParticleUpdateBufferLayout) == 32 && offsetof(ParticleUpdateBufferLayout, GpuValues) == 16);
}
