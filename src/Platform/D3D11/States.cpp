/*
 * Checks Direct3D 11 state descriptions and turns them into OpenGL state. Each state type pairs a
 * static Validate, which judges a raw description, with a constructor that does no checking of its
 * own. The helpers at the top hold the accepted enum ranges and the mappings to GL values. Blend
 * settings are translated in the constructor and samplers become GL objects there, while
 * depth-stencil and rasterizer settings are translated on every Apply. Apply and the sampler code
 * issue GL calls, so a GL context must be current.
 */
#include "D3D11/States.h"

namespace Vireo::D3D11
{
namespace
{
#ifndef GL_TEXTURE_MAX_ANISOTROPY
// The older EXT enum has the same value, so GL headers without the core name still compile.
constexpr GLenum GL_TEXTURE_MAX_ANISOTROPY = 0x84FE;
#endif

bool ValidComparison(D3D11_COMPARISON_FUNC func)
{
    return func >= D3D11_COMPARISON_NEVER && func <= D3D11_COMPARISON_ALWAYS;
}

bool ValidBlend(D3D11_BLEND blend)
{
    // The enum has a gap between SRC_ALPHA_SAT (11) and BLEND_FACTOR (14), so a single range test
    // would let 12 and 13 through. The dual-source SRC1 factors lie above 15 and are refused.
    return (blend >= D3D11_BLEND_ZERO && blend <= D3D11_BLEND_SRC_ALPHA_SAT) || blend == D3D11_BLEND_BLEND_FACTOR ||
           blend == D3D11_BLEND_INV_BLEND_FACTOR;
}

bool ValidBlendOp(D3D11_BLEND_OP op)
{
    return op >= D3D11_BLEND_OP_ADD && op <= D3D11_BLEND_OP_MAX;
}

// One face passes only if its three operations and its comparison are all in range; a zero-filled
// face fails, since these enums start at 1.
bool ValidStencilOp(const D3D11_DEPTH_STENCILOP_DESC& op)
{
    auto valid = [](D3D11_STENCIL_OP o) { return o >= D3D11_STENCIL_OP_KEEP && o <= D3D11_STENCIL_OP_DECR; };
    return valid(op.StencilFailOp) && valid(op.StencilDepthFailOp) && valid(op.StencilPassOp) &&
           ValidComparison(op.StencilFunc);
}

bool ValidAddress(D3D11_TEXTURE_ADDRESS_MODE mode)
{
    return mode >= D3D11_TEXTURE_ADDRESS_WRAP && mode <= D3D11_TEXTURE_ADDRESS_MIRROR_ONCE;
}

// Unchecked values reach this function too, because the BlendState constructor also converts the
// factors of disabled targets. They become GL_ONE, so the stored targets hold valid GL enums
// either way.
GLenum ToGlBlend(D3D11_BLEND blend)
{
    switch (blend)
    {
    case D3D11_BLEND_ZERO: return GL_ZERO;
    case D3D11_BLEND_ONE: return GL_ONE;
    case D3D11_BLEND_SRC_COLOR: return GL_SRC_COLOR;
    case D3D11_BLEND_INV_SRC_COLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3D11_BLEND_SRC_ALPHA: return GL_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA: return GL_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3D11_BLEND_DEST_COLOR: return GL_DST_COLOR;
    case D3D11_BLEND_INV_DEST_COLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3D11_BLEND_SRC_ALPHA_SAT: return GL_SRC_ALPHA_SATURATE;
    // As an alpha factor, GL_CONSTANT_COLOR reads the constant's alpha, so one mapping serves both
    // the colour and the alpha slots.
    case D3D11_BLEND_BLEND_FACTOR: return GL_CONSTANT_COLOR;
    case D3D11_BLEND_INV_BLEND_FACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    }
    return GL_ONE;
}

GLenum ToGlBlendOp(D3D11_BLEND_OP op)
{
    switch (op)
    {
    case D3D11_BLEND_OP_ADD: return GL_FUNC_ADD;
    case D3D11_BLEND_OP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3D11_BLEND_OP_REV_SUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3D11_BLEND_OP_MIN: return GL_MIN;
    case D3D11_BLEND_OP_MAX: return GL_MAX;
    }
    return GL_FUNC_ADD;
}

GLenum ToGlStencilOp(D3D11_STENCIL_OP op)
{
    switch (op)
    {
    case D3D11_STENCIL_OP_KEEP: return GL_KEEP;
    case D3D11_STENCIL_OP_ZERO: return GL_ZERO;
    case D3D11_STENCIL_OP_REPLACE: return GL_REPLACE;
    // The names cross over between the APIs: plain GL_INCR and GL_DECR saturate, and the _WRAP
    // forms roll over. With 8 stencil bits, incrementing 255 stays at 255 here but gives 0 with
    // D3D11_STENCIL_OP_INCR.
    case D3D11_STENCIL_OP_INCR_SAT: return GL_INCR;
    case D3D11_STENCIL_OP_DECR_SAT: return GL_DECR;
    case D3D11_STENCIL_OP_INVERT: return GL_INVERT;
    case D3D11_STENCIL_OP_INCR: return GL_INCR_WRAP;
    case D3D11_STENCIL_OP_DECR: return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

GLenum ToGlAddress(D3D11_TEXTURE_ADDRESS_MODE mode)
{
    switch (mode)
    {
    case D3D11_TEXTURE_ADDRESS_WRAP: return GL_REPEAT;
    case D3D11_TEXTURE_ADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3D11_TEXTURE_ADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3D11_TEXTURE_ADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    // Mirrors once around zero and then clamps: -0.25 samples at 0.25, while 3.0 samples at the
    // edge.
    case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    }
    return GL_REPEAT;
}

// For GL_BLEND the non-indexed calls switch all draw buffers at once, which BlendState::Apply
// relies on when blending is shared.
void SetEnabled(GLenum capability, bool enabled)
{
    enabled ? glEnable(capability) : glDisable(capability);
}
}

// Serves the depth, stencil and sampler comparisons alike. The fallback lets the test pass, but
// the Validate methods refuse such values beforehand.
GLenum ToGlComparison(D3D11_COMPARISON_FUNC func)
{
    switch (func)
    {
    case D3D11_COMPARISON_NEVER: return GL_NEVER;
    case D3D11_COMPARISON_LESS: return GL_LESS;
    case D3D11_COMPARISON_EQUAL: return GL_EQUAL;
    case D3D11_COMPARISON_LESS_EQUAL: return GL_LEQUAL;
    case D3D11_COMPARISON_GREATER: return GL_GREATER;
    case D3D11_COMPARISON_NOT_EQUAL: return GL_NOTEQUAL;
    case D3D11_COMPARISON_GREATER_EQUAL: return GL_GEQUAL;
    case D3D11_COMPARISON_ALWAYS: return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

// With IndependentBlendEnable off only target 0 counts, so the other seven may hold anything.
// Factors and operations are checked only where blending is on, but the write mask is checked
// regardless, because it takes effect without blending too.
HRESULT BlendState::Validate(const D3D11_BLEND_DESC* desc)
{
    if (!desc)
        return E_INVALIDARG;
    const int targets = desc->IndependentBlendEnable ? 8 : 1;
    for (int i = 0; i < targets; ++i)
    {
        const D3D11_RENDER_TARGET_BLEND_DESC& t = desc->RenderTarget[i];
        if (t.RenderTargetWriteMask > D3D11_COLOR_WRITE_ENABLE_ALL)
            return E_INVALIDARG;
        if (t.BlendEnable && !(ValidBlend(t.SrcBlend) && ValidBlend(t.DestBlend) && ValidBlend(t.SrcBlendAlpha) &&
                               ValidBlend(t.DestBlendAlpha) && ValidBlendOp(t.BlendOp) && ValidBlendOp(t.BlendOpAlpha)))
            return E_INVALIDARG;
    }
    return S_OK;
}

BlendState::BlendState(Device& device, const D3D11_BLEND_DESC& desc) : DeviceChild(device), m_Desc(desc)
{
    for (int i = 0; i < 8; ++i)
    {
        // With shared blending all eight slots copy target 0, so the unchecked entries 1 to 7
        // never get into m_Targets.
        const D3D11_RENDER_TARGET_BLEND_DESC& t = desc.RenderTarget[desc.IndependentBlendEnable ? i : 0];
        // The initialisers are positional and must keep the member order of Target: enable, then
        // source, destination and operation for colour, then the same three for alpha.
        m_Targets[i] = {t.BlendEnable != FALSE,     ToGlBlend(t.SrcBlend),      ToGlBlend(t.DestBlend),
                        ToGlBlendOp(t.BlendOp),     ToGlBlend(t.SrcBlendAlpha), ToGlBlend(t.DestBlendAlpha),
                        ToGlBlendOp(t.BlendOpAlpha)};
    }
}

void BlendState::Apply() const
{
    // The non-indexed calls write the state of every draw buffer, so this path also replaces
    // per-target settings left by an earlier independent state.
    if (!m_Desc.IndependentBlendEnable)
    {
        const Target& t = m_Targets[0];
        SetEnabled(GL_BLEND, t.enable);
        glBlendFuncSeparate(t.srcColor, t.dstColor, t.srcAlpha, t.dstAlpha);
        glBlendEquationSeparate(t.opColor, t.opAlpha);
        return;
    }
    for (GLuint i = 0; i < 8; ++i)
    {
        const Target& t = m_Targets[i];
        t.enable ? glEnablei(GL_BLEND, i) : glDisablei(GL_BLEND, i);
        glBlendFuncSeparatei(i, t.srcColor, t.dstColor, t.srcAlpha, t.dstAlpha);
        glBlendEquationSeparatei(i, t.opColor, t.opAlpha);
    }
}

void BlendState::ApplyDefault()
{
    // Source times one plus destination times zero simply replaces the target, which is Direct3D's
    // behaviour with no blend state bound.
    glDisable(GL_BLEND);
    glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
}

HRESULT DepthStencilState::Validate(const D3D11_DEPTH_STENCIL_DESC* desc)
{
    if (!desc)
        return E_INVALIDARG;
    if (desc->DepthWriteMask != D3D11_DEPTH_WRITE_MASK_ZERO && desc->DepthWriteMask != D3D11_DEPTH_WRITE_MASK_ALL)
        return E_INVALIDARG;
    // Checked even with depth and stencil testing disabled, because Apply converts these values
    // regardless. A zero-filled description is therefore refused, as 0 is not a comparison.
    if (!ValidComparison(desc->DepthFunc) || !ValidStencilOp(desc->FrontFace) || !ValidStencilOp(desc->BackFace))
        return E_INVALIDARG;
    return S_OK;
}

DepthStencilState::DepthStencilState(Device& device, const D3D11_DEPTH_STENCIL_DESC& desc)
    : DeviceChild(device), m_Desc(desc)
{
}

// Works from a description alone, so settings can be applied without a state object; the member
// overload passes its stored copy here.
void DepthStencilState::Apply(const D3D11_DEPTH_STENCIL_DESC& desc, UINT stencilRef)
{
    // A disabled depth test also writes no depth, on both APIs.
    SetEnabled(GL_DEPTH_TEST, desc.DepthEnable);
    glDepthFunc(ToGlComparison(desc.DepthFunc));
    // In GL this mask limits depth clears as well as draws, so it still matters to a clear that
    // follows.
    glDepthMask(desc.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL ? GL_TRUE : GL_FALSE);
    SetEnabled(GL_STENCIL_TEST, desc.StencilEnable);
    const struct
    {
        GLenum face;
        const D3D11_DEPTH_STENCILOP_DESC& op;
    } faces[] = {{GL_FRONT, desc.FrontFace}, {GL_BACK, desc.BackFace}};
    for (const auto& f : faces)
    {
        // The reference and both masks are common to the two faces; only the comparison and the
        // operations differ. GL clamps the reference to the range of the stencil buffer.
        glStencilFuncSeparate(f.face, ToGlComparison(f.op.StencilFunc), GLint(stencilRef), desc.StencilReadMask);
        glStencilOpSeparate(f.face, ToGlStencilOp(f.op.StencilFailOp), ToGlStencilOp(f.op.StencilDepthFailOp),
                            ToGlStencilOp(f.op.StencilPassOp));
        glStencilMaskSeparate(f.face, desc.StencilWriteMask);
    }
}

HRESULT RasterizerState::Validate(const D3D11_RASTERIZER_DESC* desc)
{
    if (!desc)
        return E_INVALIDARG;
    // Neither fill mode has the value 0, so a zero-filled description is refused.
    if (desc->FillMode != D3D11_FILL_SOLID && desc->FillMode != D3D11_FILL_WIREFRAME)
        return E_INVALIDARG;
    if (desc->CullMode < D3D11_CULL_NONE || desc->CullMode > D3D11_CULL_BACK)
        return E_INVALIDARG;
    return S_OK;
}

RasterizerState::RasterizerState(Device& device, const D3D11_RASTERIZER_DESC& desc)
    : DeviceChild(device), m_Desc(desc)
{
}

void RasterizerState::Apply(const D3D11_RASTERIZER_DESC& desc)
{
    glPolygonMode(GL_FRONT_AND_BACK, desc.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL);
    SetEnabled(GL_CULL_FACE, desc.CullMode != D3D11_CULL_NONE);
    // Set even for CULL_NONE, which ends up as GL_BACK; GL ignores the face while culling is
    // disabled.
    glCullFace(desc.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK);
    // Direct3D judges winding on screen, y down; the upper-left clip origin
    // mirrors GL's judgement, so the same words name the same triangles.
    glFrontFace(desc.FrontCounterClockwise ? GL_CCW : GL_CW);
    // Both switches are needed because the polygon mode decides which one GL consults: fill for
    // solid, line for wireframe. A DepthBias of 100 with a slope bias of 1.5 becomes factor 1.5
    // and units 100.
    const bool offset = desc.DepthBias != 0 || desc.SlopeScaledDepthBias != 0.0f;
    SetEnabled(GL_POLYGON_OFFSET_FILL, offset);
    SetEnabled(GL_POLYGON_OFFSET_LINE, offset);
    glPolygonOffset(desc.SlopeScaledDepthBias, float(desc.DepthBias));
    // The sense is inverted: switching depth clipping off in Direct3D means switching clamping on
    // in GL, which stops clipping at the near and far planes.
    SetEnabled(GL_DEPTH_CLAMP, !desc.DepthClipEnable);
    SetEnabled(GL_SCISSOR_TEST, desc.ScissorEnable);
}

HRESULT SamplerState::Validate(const D3D11_SAMPLER_DESC* desc)
{
    if (!desc)
        return E_INVALIDARG;
    // The mask is the sum of the five bits MakeSampler reads: 0x01, 0x04, 0x10, 0x40 and 0x80.
    // Filter 0x15 passes, while 0x155 leaves 0x100 over and is refused.
    if ((desc->Filter & ~0xd5u) != 0)
        return E_INVALIDARG;
    if (!ValidAddress(desc->AddressU) || !ValidAddress(desc->AddressV) || !ValidAddress(desc->AddressW))
        return E_INVALIDARG;
    // A MaxAnisotropy of 0 is accepted here and raised to 1 in MakeSampler. The comparison must be
    // valid even for filters that do not compare.
    if (desc->MaxAnisotropy > 16 || !ValidComparison(desc->ComparisonFunc) || desc->MinLOD > desc->MaxLOD)
        return E_INVALIDARG;
    return S_OK;
}

SamplerState::SamplerState(Device& device, const D3D11_SAMPLER_DESC& desc)
    : DeviceChild(device), m_Desc(desc), m_Name(MakeSampler(desc))
{
}

SamplerState::~SamplerState()
{
    m_Device->MakeCurrent();
    // Done before the delete, because GL may give the freed name to a later sampler and a
    // remembered binding would then seem to match it.
    m_Device->Context().ForgetSampler(m_Name);
    glDeleteSamplers(1, &m_Name);
}

GLuint SamplerState::MakeSampler(const D3D11_SAMPLER_DESC& desc)
{
    GLuint sampler = 0;
    glCreateSamplers(1, &sampler);
    // Each filter stage has its own bit. For example, 0x14 sets the min and mag bits but not the
    // mip bit, which gives GL_LINEAR_MIPMAP_NEAREST for minification and GL_LINEAR for
    // magnification.
    const bool minLinear = desc.Filter & 0x10, magLinear = desc.Filter & 0x4, mipLinear = desc.Filter & 0x1;
    const bool anisotropic = (desc.Filter & 0x40) != 0;
    const GLenum minFilter = minLinear ? (mipLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                       : (mipLinear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    // The anisotropic bit overrides the separate stage bits and forces linear filtering
    // throughout.
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, anisotropic ? GL_LINEAR_MIPMAP_LINEAR : minFilter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, anisotropic || magLinear ? GL_LINEAR : GL_NEAREST);
    if (anisotropic)
        glSamplerParameterf(sampler, GL_TEXTURE_MAX_ANISOTROPY, float(std::max(1u, desc.MaxAnisotropy)));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, ToGlAddress(desc.AddressU));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, ToGlAddress(desc.AddressV));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, ToGlAddress(desc.AddressW));
    glSamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, desc.MipLODBias);
    glSamplerParameterf(sampler, GL_TEXTURE_MIN_LOD, desc.MinLOD);
    glSamplerParameterf(sampler, GL_TEXTURE_MAX_LOD, desc.MaxLOD);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, desc.BorderColor);
    // Without this bit the sampler keeps GL's default of no comparison, and ComparisonFunc has no
    // effect.
    if (desc.Filter & 0x80)
    {
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glSamplerParameteri(sampler, GL_TEXTURE_COMPARE_FUNC, ToGlComparison(desc.ComparisonFunc));
    }
    return sampler;
}
}
