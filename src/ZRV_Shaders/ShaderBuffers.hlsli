// The renderer's 26 constant-buffer layouts, each a macro taking its register
// so that a shader declares the buffer at the slot its pass binds it to.
// The C++ mirrors live in ZRV_Engine/ShaderBufferLayouts.h.

#define MATRIX_BUFFER(reg) cbuffer MatrixBuffer : register(reg) \
{ \
    row_major float4x4 Matrix0; \
    row_major float4x4 Matrix1; \
    row_major float4x4 Matrix2; \
}

#define OBJECT_MATRIX_BUFFER(reg) cbuffer ObjectMatrixBuffer : register(reg) \
{ \
    row_major float4x4 ObjectWorld; \
    row_major float4x4 ObjectView; \
    row_major float4x4 ObjectProjection; \
    row_major float4x4 ObjectNormal; \
}

#define SCREEN_MATRIX_BUFFER(reg) cbuffer ScreenMatrixBuffer : register(reg) \
{ \
    row_major float4x4 ScreenWorld; \
    row_major float4x4 ScreenOrtho; \
}

#define PARTICLE_MATRIX_BUFFER(reg) cbuffer ParticleMatrixBuffer : register(reg) \
{ \
    row_major float4x4 ParticleMatrix0; \
    row_major float4x4 ParticleMatrix1; \
}

#define BLUR_BUFFER(reg) cbuffer BlurBuffer : register(reg) \
{ \
    float BlurTexelCount; \
    float3 BlurPadding; \
}

#define BONE_BUFFER(reg) cbuffer BoneBuffer : register(reg) \
{ \
    row_major float4x4 Bones[80]; \
}

#define DIRECTIONAL_LIGHT_BUFFER(reg) cbuffer DirectionalLightBuffer : register(reg) \
{ \
    float4 DirLightDirection; \
    float3 DirLightColor; \
    float DirLightStrength; \
}

#define AMBIENT_BUFFER(reg) cbuffer AmbientBuffer : register(reg) \
{ \
    float3 AmbientDown; \
    float AmbientDownOne; \
    float3 AmbientUp; \
    float AmbientUpOne; \
}

#define POINT_LIGHT_BUFFER(reg) cbuffer PointLightBuffer : register(reg) \
{ \
    float3 PointLightPosition; \
    float PointLightInvRange; \
    float3 PointLightColor; \
    float PointLightStrength; \
}

#define SPOT_LIGHT_BUFFER(reg) cbuffer SpotLightBuffer : register(reg) \
{ \
    float3 SpotLightPosition; \
    float SpotLightInvRange; \
    float3 SpotLightDirection; \
    float SpotLightCosOuter; \
    float3 SpotLightColor; \
    float SpotLightCosInner; \
    float4 SpotLightStrength; \
    row_major float4x4 SpotLightShadowMatrix; \
}

#define DEPTH_PARAMS_BUFFER(reg) cbuffer DepthParamsBuffer : register(reg) \
{ \
    float DepthProjection10; \
    float DepthProjection11; \
    float2 DepthParamsPadding; \
}

#define SPRITE_BUFFER(reg) cbuffer SpriteBuffer : register(reg) \
{ \
    float2 SpriteUVStart; \
    float2 SpriteUVEnd; \
    float SpriteAlpha; \
    float3 SpriteColor; \
}

#define MATERIAL_BUFFER(reg) cbuffer MaterialBuffer : register(reg) \
{ \
    float3 MaterialDiffuse; \
    float MaterialRoughness; \
    float3 MaterialEmissive; \
    float MaterialEmissiveIntensity; \
    float MaterialMetallic; \
    float3 MaterialPadding; \
}

#define FOG_BUFFER(reg) cbuffer FogBuffer : register(reg) \
{ \
    float3 FogColor; \
    float FogStartDistance; \
    float3 FogHighlightColor; \
    float FogGlobalDensity; \
    float3 FogCameraPosition; \
    float FogHeightFalloff; \
    row_major float4x4 FogCameraInvView; \
}

#define DEPTH_OF_FIELD_BUFFER(reg) cbuffer DepthOfFieldBuffer : register(reg) \
{ \
    float DOFFocusDistance; \
    float DOFStrength; \
    float DOFProjection10; \
    float DOFProjection11; \
}

#define GOD_RAY_BUFFER(reg) cbuffer GodRayBuffer : register(reg) \
{ \
    float4 GodRayClipPosition; \
    float GodRayDensity; \
    float GodRayWeight; \
    float GodRayDecay; \
    float GodRayExposure; \
    uint GodRaySampleCount; \
    float3 GodRayPadding; \
}

#define OCCLUSION_BUFFER(reg) cbuffer OcclusionBuffer : register(reg) \
{ \
    float4 OcclusionClipPosition; \
    float3 OcclusionGodRayColor; \
    float OcclusionZero; \
    float2 OcclusionScreenSize; \
    float OcclusionGodRaySize; \
    float OcclusionPadding; \
}

#define DEFORMER_BUFFER(reg) cbuffer DeformerBuffer : register(reg) \
{ \
    float4 Deformers[4]; \
}

#define RESERVED_BUFFER(reg) cbuffer ReservedBuffer : register(reg) \
{ \
    float4 ReservedData[2]; \
}

#define SSAO_KERNEL_BUFFER(reg) cbuffer SSAOKernelBuffer : register(reg) \
{ \
    float4 SSAOKernel[128]; \
}

#define SAMPLE_SET_BUFFER(reg) cbuffer SampleSetBuffer : register(reg) \
{ \
    float SampleSetCount; \
    float3 SampleSetPadding; \
    float4 SampleSet[40]; \
}

#define SSAO_BUFFER(reg) cbuffer SSAOBuffer : register(reg) \
{ \
    float2 SSAONoiseScale; \
    float SSAOPower; \
    float SSAORadius; \
    uint SSAOKernelSize; \
    float3 SSAOPadding; \
    row_major float4x4 SSAOProjection; \
}

#define SSAO_BLUR_BUFFER(reg) cbuffer SSAOBlurBuffer : register(reg) \
{ \
    float SSAOBlurScreenWidth; \
    float SSAOBlurScreenHeight; \
    float2 SSAOBlurPadding; \
}

#define BLOOM_BUFFER(reg) cbuffer BloomBuffer : register(reg) \
{ \
    float BloomSaturation; \
    float BloomIntensity; \
    float BloomThreshold; \
    float BloomPadding; \
}

// The CPU writes the clock at byte 0 and the effect data at bytes 4 to 19,
// which no HLSL declaration can place: the two registers are unpacked below.
#define SHADER_TOY_BUFFER(reg) cbuffer ShaderToyBuffer : register(reg) \
{ \
    float4 ShaderToyPacked0; \
    float4 ShaderToyPacked1; \
}
#define SHADER_TOY_CLOCK (ShaderToyPacked0.x)
#define SHADER_TOY_DATA (float4(ShaderToyPacked0.yzw, ShaderToyPacked1.x))

#define PARTICLE_UPDATE_BUFFER(reg) cbuffer ParticleUpdateBuffer : register(reg) \
{ \
    float2 ParticleGpuParameters; \
    float ParticleDeltaTime; \
    float ParticleCurrentTime; \
    float4 ParticleGpuValues; \
}
