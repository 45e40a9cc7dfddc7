/*
 * Declares the constants, description structs and abstract interfaces through which a renderer
 * drives the device, ending with the two functions that create it. A caller gets a device and its
 * immediate context there, fills descriptions to create resources, views, shaders and state
 * objects on the device, then binds these on the context and draws or dispatches. Vertex, index
 * and constant buffers are bound directly, while textures reach shaders and render targets through
 * views. Bindings stay in force from one draw to the next until they are replaced or ClearState
 * runs. The interfaces derive from IUnknown, so whoever receives a reference has to release it.
 */
#pragma once

// The Direct3D 11 subset the renderer is written against, implemented over
// OpenGL 4.5 core. Names, layouts, values and behaviours follow Direct3D:
// clip depth 0..1, row 0 at the top, per-stage slots, reference counting.

#include "D3D11/DXGI.h"

// The creation functions compare their sdkVersion argument with this and return E_INVALIDARG on a
// mismatch.
constexpr UINT D3D11_SDK_VERSION = 7;
// Matches the length of RenderTarget in D3D11_BLEND_DESC, which is written there as a plain 8;
// change both together.
constexpr UINT D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT = 8;
// A range must fit the slot count: startSlot 12 with 2 buffers fills slots 12 and 13, the last
// ones.
constexpr UINT D3D11_COMMONSHADER_CONSTANT_BUFFER_API_SLOT_COUNT = 14;
// Direct3D 11 itself has 128 of these per stage, so code ported from it must keep to slots 0 to
// 15.
constexpr UINT D3D11_COMMONSHADER_INPUT_RESOURCE_SLOT_COUNT = 16;
constexpr UINT D3D11_COMMONSHADER_SAMPLER_SLOT_COUNT = 16;
constexpr UINT D3D11_PS_CS_UAV_REGISTER_COUNT = 8;
// Direct3D 11 itself has 32; InputSlot in an input element picks one of these.
constexpr UINT D3D11_IA_VERTEX_INPUT_RESOURCE_SLOT_COUNT = 16;
constexpr UINT D3D11_VIEWPORT_AND_SCISSORRECT_OBJECT_COUNT_PER_PIPELINE = 16;
constexpr UINT D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION = 16384;
// An element is four 32-bit components, 16 bytes, so the largest constant buffer is 4096 * 16 =
// 65536 bytes.
constexpr UINT D3D11_REQ_CONSTANT_BUFFER_ELEMENT_COUNT = 4096;
// A marker for AlignedByteOffset, not a real offset: the element starts right after the previous
// one in its slot. After a three-float element at offset 0 it means 12.
constexpr UINT D3D11_APPEND_ALIGNED_ELEMENT = 0xffffffffu;
constexpr float D3D11_FLOAT32_MAX = 3.402823466e+38f;
// Every sample bit is set, so passing this to OMSetBlendState masks no sample out.
constexpr UINT D3D11_DEFAULT_SAMPLE_MASK = 0xffffffffu;

using D3D11_PRIMITIVE_TOPOLOGY = D3D_PRIMITIVE_TOPOLOGY;
// The D3D11 and D3D topology names share one type through the alias, so values of either pass
// without a cast.
constexpr D3D11_PRIMITIVE_TOPOLOGY D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED = D3D_PRIMITIVE_TOPOLOGY_UNDEFINED;
constexpr D3D11_PRIMITIVE_TOPOLOGY D3D11_PRIMITIVE_TOPOLOGY_POINTLIST = D3D_PRIMITIVE_TOPOLOGY_POINTLIST;
constexpr D3D11_PRIMITIVE_TOPOLOGY D3D11_PRIMITIVE_TOPOLOGY_LINELIST = D3D_PRIMITIVE_TOPOLOGY_LINELIST;
constexpr D3D11_PRIMITIVE_TOPOLOGY D3D11_PRIMITIVE_TOPOLOGY_LINESTRIP = D3D_PRIMITIVE_TOPOLOGY_LINESTRIP;
constexpr D3D11_PRIMITIVE_TOPOLOGY D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST = D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST;
constexpr D3D11_PRIMITIVE_TOPOLOGY D3D11_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP = D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP;

using D3D11_SRV_DIMENSION = D3D_SRV_DIMENSION;
constexpr D3D11_SRV_DIMENSION D3D11_SRV_DIMENSION_UNKNOWN = D3D_SRV_DIMENSION_UNKNOWN;
constexpr D3D11_SRV_DIMENSION D3D11_SRV_DIMENSION_BUFFER = D3D_SRV_DIMENSION_BUFFER;
constexpr D3D11_SRV_DIMENSION D3D11_SRV_DIMENSION_TEXTURE2D = D3D_SRV_DIMENSION_TEXTURE2D;
constexpr D3D11_SRV_DIMENSION D3D11_SRV_DIMENSION_TEXTURECUBE = D3D_SRV_DIMENSION_TEXTURECUBE;

// What GetType reports, so that a caller holding an ID3D11Resource knows which derived interface
// it may cast to.
enum D3D11_RESOURCE_DIMENSION : uint32_t
{
    D3D11_RESOURCE_DIMENSION_UNKNOWN = 0,
    D3D11_RESOURCE_DIMENSION_BUFFER = 1,
    D3D11_RESOURCE_DIMENSION_TEXTURE1D = 2,
    D3D11_RESOURCE_DIMENSION_TEXTURE2D = 3,
    D3D11_RESOURCE_DIMENSION_TEXTURE3D = 4,
};

// Usage decides how contents get in: IMMUTABLE takes them from the initial data alone, DYNAMIC
// through Map, DEFAULT also through UpdateSubresource.
enum D3D11_USAGE : uint32_t
{
    D3D11_USAGE_DEFAULT = 0,
    D3D11_USAGE_IMMUTABLE = 1,
    D3D11_USAGE_DYNAMIC = 2,
    D3D11_USAGE_STAGING = 3,
};

// Bits to be OR-ed into BindFlags: a texture that is rendered to and later sampled needs 0x20 |
// 0x8 = 0x28.
enum D3D11_BIND_FLAG : uint32_t
{
    D3D11_BIND_VERTEX_BUFFER = 0x1,
    D3D11_BIND_INDEX_BUFFER = 0x2,
    D3D11_BIND_CONSTANT_BUFFER = 0x4,
    D3D11_BIND_SHADER_RESOURCE = 0x8,
    D3D11_BIND_STREAM_OUTPUT = 0x10,
    D3D11_BIND_RENDER_TARGET = 0x20,
    D3D11_BIND_DEPTH_STENCIL = 0x40,
    D3D11_BIND_UNORDERED_ACCESS = 0x80,
};

enum D3D11_CPU_ACCESS_FLAG : uint32_t
{
    D3D11_CPU_ACCESS_WRITE = 0x10000,
    D3D11_CPU_ACCESS_READ = 0x20000,
};

enum D3D11_RESOURCE_MISC_FLAG : uint32_t
{
    D3D11_RESOURCE_MISC_GENERATE_MIPS = 0x1,
    D3D11_RESOURCE_MISC_SHARED = 0x2,
    // The six faces are array slices, so this goes with an ArraySize of 6.
    D3D11_RESOURCE_MISC_TEXTURECUBE = 0x4,
    D3D11_RESOURCE_MISC_DRAWINDIRECT_ARGS = 0x10,
    D3D11_RESOURCE_MISC_BUFFER_ALLOW_RAW_VIEWS = 0x20,
    // Goes with StructureByteStride, which gives the size of one element.
    D3D11_RESOURCE_MISC_BUFFER_STRUCTURED = 0x40,
};

// Modes, not bits, though 3 happens to equal 1 | 2. WRITE_DISCARD gives up the old contents, so
// everything needed must be written again; WRITE_NO_OVERWRITE keeps them, and the caller promises
// not to touch ranges that earlier draws may still read.
enum D3D11_MAP : uint32_t
{
    D3D11_MAP_READ = 1,
    D3D11_MAP_WRITE = 2,
    D3D11_MAP_READ_WRITE = 3,
    D3D11_MAP_WRITE_DISCARD = 4,
    D3D11_MAP_WRITE_NO_OVERWRITE = 5,
};

enum D3D11_CLEAR_FLAG : uint32_t
{
    D3D11_CLEAR_DEPTH = 0x1,
    D3D11_CLEAR_STENCIL = 0x2,
};

enum D3D11_RTV_DIMENSION : uint32_t
{
    D3D11_RTV_DIMENSION_UNKNOWN = 0,
    D3D11_RTV_DIMENSION_BUFFER = 1,
    D3D11_RTV_DIMENSION_TEXTURE1D = 2,
    D3D11_RTV_DIMENSION_TEXTURE1DARRAY = 3,
    D3D11_RTV_DIMENSION_TEXTURE2D = 4,
};

// Numbering differs between view kinds: TEXTURE2D is 3 here but 4 for render target and unordered
// access views, so a value must not be cast from one enum to another.
enum D3D11_DSV_DIMENSION : uint32_t
{
    D3D11_DSV_DIMENSION_UNKNOWN = 0,
    D3D11_DSV_DIMENSION_TEXTURE1D = 1,
    D3D11_DSV_DIMENSION_TEXTURE1DARRAY = 2,
    D3D11_DSV_DIMENSION_TEXTURE2D = 3,
};

enum D3D11_UAV_DIMENSION : uint32_t
{
    D3D11_UAV_DIMENSION_UNKNOWN = 0,
    D3D11_UAV_DIMENSION_BUFFER = 1,
    D3D11_UAV_DIMENSION_TEXTURE1D = 2,
    D3D11_UAV_DIMENSION_TEXTURE1DARRAY = 3,
    D3D11_UAV_DIMENSION_TEXTURE2D = 4,
};

enum D3D11_INPUT_CLASSIFICATION : uint32_t
{
    D3D11_INPUT_PER_VERTEX_DATA = 0,
    D3D11_INPUT_PER_INSTANCE_DATA = 1,
};

// Numbering starts at 1, so a zero-filled description holds no valid factor. Values 12 and 13 are
// unassigned; a table indexed directly by this enum needs 16 entries.
enum D3D11_BLEND : uint32_t
{
    D3D11_BLEND_ZERO = 1,
    D3D11_BLEND_ONE = 2,
    D3D11_BLEND_SRC_COLOR = 3,
    D3D11_BLEND_INV_SRC_COLOR = 4,
    D3D11_BLEND_SRC_ALPHA = 5,
    D3D11_BLEND_INV_SRC_ALPHA = 6,
    D3D11_BLEND_DEST_ALPHA = 7,
    D3D11_BLEND_INV_DEST_ALPHA = 8,
    D3D11_BLEND_DEST_COLOR = 9,
    D3D11_BLEND_INV_DEST_COLOR = 10,
    // The colour factor is min(source alpha, 1 - destination alpha); the alpha factor is 1.
    D3D11_BLEND_SRC_ALPHA_SAT = 11,
    // This and its inverse take their value from the blendFactor argument of OMSetBlendState, not
    // from the state object.
    D3D11_BLEND_BLEND_FACTOR = 14,
    D3D11_BLEND_INV_BLEND_FACTOR = 15,
};

// SUBTRACT is source minus destination, REV_SUBTRACT the reverse: with weighted source 0.25 and
// destination 0.75 the latter gives 0.5. MIN and MAX ignore the blend factors.
enum D3D11_BLEND_OP : uint32_t
{
    D3D11_BLEND_OP_ADD = 1,
    D3D11_BLEND_OP_SUBTRACT = 2,
    D3D11_BLEND_OP_REV_SUBTRACT = 3,
    D3D11_BLEND_OP_MIN = 4,
    D3D11_BLEND_OP_MAX = 5,
};

enum D3D11_COLOR_WRITE_ENABLE : uint8_t
{
    D3D11_COLOR_WRITE_ENABLE_RED = 1,
    D3D11_COLOR_WRITE_ENABLE_GREEN = 2,
    D3D11_COLOR_WRITE_ENABLE_BLUE = 4,
    D3D11_COLOR_WRITE_ENABLE_ALPHA = 8,
    D3D11_COLOR_WRITE_ENABLE_ALL = 15,
};

// The new value stands on the left and the stored one on the right. Less one, each value is a bit
// set of less (1), equal (2) and greater (4): LESS_EQUAL is 4 - 1 = 3. OpenGL lists its comparison
// functions in the same order.
enum D3D11_COMPARISON_FUNC : uint32_t
{
    D3D11_COMPARISON_NEVER = 1,
    D3D11_COMPARISON_LESS = 2,
    D3D11_COMPARISON_EQUAL = 3,
    D3D11_COMPARISON_LESS_EQUAL = 4,
    D3D11_COMPARISON_GREATER = 5,
    D3D11_COMPARISON_NOT_EQUAL = 6,
    D3D11_COMPARISON_GREATER_EQUAL = 7,
    D3D11_COMPARISON_ALWAYS = 8,
};

// ZERO stops depth writes while the depth test itself still runs.
enum D3D11_DEPTH_WRITE_MASK : uint32_t
{
    D3D11_DEPTH_WRITE_MASK_ZERO = 0,
    D3D11_DEPTH_WRITE_MASK_ALL = 1,
};

// The SAT forms stop at the ends and the plain ones wrap: from 255, INCR_SAT stays at 255 and INCR
// goes to 0. REPLACE writes the stencilRef given to OMSetDepthStencilState.
enum D3D11_STENCIL_OP : uint32_t
{
    D3D11_STENCIL_OP_KEEP = 1,
    D3D11_STENCIL_OP_ZERO = 2,
    D3D11_STENCIL_OP_REPLACE = 3,
    D3D11_STENCIL_OP_INCR_SAT = 4,
    D3D11_STENCIL_OP_DECR_SAT = 5,
    D3D11_STENCIL_OP_INVERT = 6,
    D3D11_STENCIL_OP_INCR = 7,
    D3D11_STENCIL_OP_DECR = 8,
};

enum D3D11_FILL_MODE : uint32_t
{
    D3D11_FILL_WIREFRAME = 2,
    D3D11_FILL_SOLID = 3,
};

// Which winding counts as front comes from FrontCounterClockwise in the rasterizer description.
enum D3D11_CULL_MODE : uint32_t
{
    D3D11_CULL_NONE = 1,
    D3D11_CULL_FRONT = 2,
    D3D11_CULL_BACK = 3,
};

// Bit 0 mip linear, bit 2 mag linear, bit 4 min linear, 0x40 anisotropic,
// 0x80 comparison.
enum D3D11_FILTER : uint32_t
{
    D3D11_FILTER_MIN_MAG_MIP_POINT = 0x0,
    D3D11_FILTER_MIN_MAG_POINT_MIP_LINEAR = 0x1,
    D3D11_FILTER_MIN_POINT_MAG_LINEAR_MIP_POINT = 0x4,
    D3D11_FILTER_MIN_POINT_MAG_MIP_LINEAR = 0x5,
    D3D11_FILTER_MIN_LINEAR_MAG_MIP_POINT = 0x10,
    // The names read min, mag, mip from high bit to low: 0x11 is 0x10 for min plus 0x1 for mip,
    // with mag left at point.
    D3D11_FILTER_MIN_LINEAR_MAG_POINT_MIP_LINEAR = 0x11,
    D3D11_FILTER_MIN_MAG_LINEAR_MIP_POINT = 0x14,
    D3D11_FILTER_MIN_MAG_MIP_LINEAR = 0x15,
    // 0x40 plus the three linear bits 0x15. Code that looks at the linear bits alone takes this
    // for trilinear, so test 0x40 first.
    D3D11_FILTER_ANISOTROPIC = 0x55,
    D3D11_FILTER_COMPARISON_MIN_MAG_MIP_POINT = 0x80,
    D3D11_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR = 0x95,
    // 0x80 + 0x40 + 0x15: comparison and anisotropic together.
    D3D11_FILTER_COMPARISON_ANISOTROPIC = 0xd5,
};

// Outside 0..1, MIRROR reads 1.25 as 0.75, while MIRROR_ONCE mirrors around 0 and then clamps, so
// -0.25 reads 0.25 and -3 reads 1. BORDER returns the sampler's BorderColor.
enum D3D11_TEXTURE_ADDRESS_MODE : uint32_t
{
    D3D11_TEXTURE_ADDRESS_WRAP = 1,
    D3D11_TEXTURE_ADDRESS_MIRROR = 2,
    D3D11_TEXTURE_ADDRESS_CLAMP = 3,
    D3D11_TEXTURE_ADDRESS_BORDER = 4,
    D3D11_TEXTURE_ADDRESS_MIRROR_ONCE = 5,
};

struct D3D11_BUFFER_DESC
{
    UINT ByteWidth = 0;
    D3D11_USAGE Usage = D3D11_USAGE_DEFAULT;
    UINT BindFlags = 0;
    UINT CPUAccessFlags = 0;
    UINT MiscFlags = 0;
    // Bytes per element of a structured buffer: a ByteWidth of 1024 with a stride of 16 holds 64
    // elements.
    UINT StructureByteStride = 0;
};

struct D3D11_TEXTURE2D_DESC
{
    UINT Width = 0;
    UINT Height = 0;
    // In Direct3D 0 asks for the full chain down to 1x1: 256x64 has 9 levels, as the larger side
    // halves eight times.
    UINT MipLevels = 0;
    UINT ArraySize = 0;
    DXGI_FORMAT Format = DXGI_FORMAT_UNKNOWN;
    DXGI_SAMPLE_DESC SampleDesc;
    D3D11_USAGE Usage = D3D11_USAGE_DEFAULT;
    UINT BindFlags = 0;
    UINT CPUAccessFlags = 0;
    UINT MiscFlags = 0;
};

// Describes caller-owned memory for one subresource. A texture with several levels or slices takes
// an array of these, every level of slice 0 first, then those of slice 1.
struct D3D11_SUBRESOURCE_DATA
{
    const void* pSysMem = nullptr;
    // Bytes from one row to the next: 1024 for a tightly packed 256-texel row of 4-byte texels.
    // Buffers have no rows and ignore it.
    UINT SysMemPitch = 0;
    UINT SysMemSlicePitch = 0;
};

struct D3D11_MAPPED_SUBRESOURCE
{
    // Valid until the matching Unmap; the pointer must not be kept beyond it.
    void* pData = nullptr;
    // May exceed the packed row size, so step from row to row by this and not by the width.
    UINT RowPitch = 0;
    UINT DepthPitch = 0;
};

// Half-open: right, bottom and back lie one past the last texel. A 64x64 area at the origin of a
// 2-D texture is 0,0,0 to 64,64,1; the default box is empty, since its back equals its front. For
// a buffer, left and right count bytes.
struct D3D11_BOX
{
    UINT left = 0;
    UINT top = 0;
    UINT front = 0;
    UINT right = 0;
    UINT bottom = 0;
    UINT back = 0;
};

// The view structs from here on carry no default values, unlike the descriptions above. A default
// on a union member would delete the default constructor of the description holding it, so callers
// zero or fill each field themselves.
struct D3D11_BUFFER_RTV
{
    UINT FirstElement;
    UINT NumElements;
};
struct D3D11_TEX2D_RTV
{
    UINT MipSlice;
};
struct D3D11_RENDER_TARGET_VIEW_DESC
{
    DXGI_FORMAT Format;
    // Tells which union member below is meaningful; set both together.
    D3D11_RTV_DIMENSION ViewDimension;
    union
    {
        D3D11_BUFFER_RTV Buffer;
        D3D11_TEX2D_RTV Texture2D;
    };
};

struct D3D11_BUFFER_SRV
{
    // Two names for the same four bytes, as in the next union: writing ElementOffset overwrites
    // FirstElement.
    union
    {
        UINT FirstElement;
        UINT ElementOffset;
    };
    union
    {
        UINT NumElements;
        UINT ElementWidth;
    };
};
struct D3D11_TEX2D_SRV
{
    // Becomes level 0 for the shader: on a 5-level texture, 2 with MipLevels 0xffffffff shows
    // levels 2, 3 and 4.
    UINT MostDetailedMip;
    UINT MipLevels; // 0xffffffff: every level from MostDetailedMip on
};
struct D3D11_TEXCUBE_SRV
{
    UINT MostDetailedMip;
    UINT MipLevels;
};
struct D3D11_SHADER_RESOURCE_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D11_SRV_DIMENSION ViewDimension;
    union
    {
        D3D11_BUFFER_SRV Buffer;
        D3D11_TEX2D_SRV Texture2D;
        D3D11_TEXCUBE_SRV TextureCube;
    };
};

struct D3D11_TEX2D_DSV
{
    UINT MipSlice;
};
struct D3D11_DEPTH_STENCIL_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D11_DSV_DIMENSION ViewDimension;
    // Marks read-only depth or stencil in Direct3D; it has no default, so set 0 for an ordinary
    // writable view.
    UINT Flags;
    union
    {
        D3D11_TEX2D_DSV Texture2D;
    };
};

struct D3D11_BUFFER_UAV
{
    UINT FirstElement;
    UINT NumElements;
    UINT Flags;
};
struct D3D11_TEX2D_UAV
{
    UINT MipSlice;
};
struct D3D11_UNORDERED_ACCESS_VIEW_DESC
{
    DXGI_FORMAT Format;
    D3D11_UAV_DIMENSION ViewDimension;
    union
    {
        D3D11_BUFFER_UAV Buffer;
        D3D11_TEX2D_UAV Texture2D;
    };
};

struct D3D11_INPUT_ELEMENT_DESC
{
    LPCSTR SemanticName;
    // Separates elements that share a name: TEXCOORD with index 1 matches the shader input
    // TEXCOORD1.
    UINT SemanticIndex;
    DXGI_FORMAT Format;
    UINT InputSlot;
    UINT AlignedByteOffset;
    D3D11_INPUT_CLASSIFICATION InputSlotClass;
    // Instances drawn before the element advances: with 2, instances 0 and 1 read entry 0, and 2
    // and 3 read entry 1. Per-vertex elements use 0.
    UINT InstanceDataStepRate;
};

// The defaults write the source unchanged: source * 1 + destination * 0, on every channel. The
// write mask applies even with BlendEnable off.
struct D3D11_RENDER_TARGET_BLEND_DESC
{
    BOOL BlendEnable = FALSE;
    D3D11_BLEND SrcBlend = D3D11_BLEND_ONE;
    D3D11_BLEND DestBlend = D3D11_BLEND_ZERO;
    D3D11_BLEND_OP BlendOp = D3D11_BLEND_OP_ADD;
    D3D11_BLEND SrcBlendAlpha = D3D11_BLEND_ONE;
    D3D11_BLEND DestBlendAlpha = D3D11_BLEND_ZERO;
    D3D11_BLEND_OP BlendOpAlpha = D3D11_BLEND_OP_ADD;
    UINT8 RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
};

struct D3D11_BLEND_DESC
{
    BOOL AlphaToCoverageEnable = FALSE;
    // While FALSE, RenderTarget[0] governs every target and the other seven entries are ignored.
    BOOL IndependentBlendEnable = FALSE;
    D3D11_RENDER_TARGET_BLEND_DESC RenderTarget[8];
};

// The defaults pass every test and keep the stored value, so enabling stencil without setting
// these changes nothing.
struct D3D11_DEPTH_STENCILOP_DESC
{
    D3D11_STENCIL_OP StencilFailOp = D3D11_STENCIL_OP_KEEP;
    // Runs when the stencil test passes but the depth test fails.
    D3D11_STENCIL_OP StencilDepthFailOp = D3D11_STENCIL_OP_KEEP;
    D3D11_STENCIL_OP StencilPassOp = D3D11_STENCIL_OP_KEEP;
    D3D11_COMPARISON_FUNC StencilFunc = D3D11_COMPARISON_ALWAYS;
};

struct D3D11_DEPTH_STENCIL_DESC
{
    // Turning this off stops depth writes as well, whatever DepthWriteMask says. To write depth
    // without testing, leave it on and use COMPARISON_ALWAYS.
    BOOL DepthEnable = TRUE;
    D3D11_DEPTH_WRITE_MASK DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    D3D11_COMPARISON_FUNC DepthFunc = D3D11_COMPARISON_LESS;
    BOOL StencilEnable = FALSE;
    // ANDed with both the reference and the stored value before comparing: under 0x0f, 0x13 and
    // 0x23 are equal.
    UINT8 StencilReadMask = 0xff;
    UINT8 StencilWriteMask = 0xff;
    D3D11_DEPTH_STENCILOP_DESC FrontFace;
    D3D11_DEPTH_STENCILOP_DESC BackFace;
};

struct D3D11_RASTERIZER_DESC
{
    D3D11_FILL_MODE FillMode = D3D11_FILL_SOLID;
    D3D11_CULL_MODE CullMode = D3D11_CULL_BACK;
    // FALSE makes clockwise triangles front-facing, so with CULL_BACK the counter-clockwise ones
    // are dropped.
    BOOL FrontCounterClockwise = FALSE;
    // Counts steps of the depth format's resolution, not depth units, so the same number shifts by
    // different amounts in different formats.
    INT DepthBias = 0;
    FLOAT DepthBiasClamp = 0.0f;
    FLOAT SlopeScaledDepthBias = 0.0f;
    // FALSE clamps depth to the viewport's range where the primitive would otherwise be clipped at
    // the near and far planes.
    BOOL DepthClipEnable = TRUE;
    BOOL ScissorEnable = FALSE;
    BOOL MultisampleEnable = FALSE;
    BOOL AntialiasedLineEnable = FALSE;
};

struct D3D11_SAMPLER_DESC
{
    D3D11_FILTER Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    D3D11_TEXTURE_ADDRESS_MODE AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
    D3D11_TEXTURE_ADDRESS_MODE AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
    D3D11_TEXTURE_ADDRESS_MODE AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    FLOAT MipLODBias = 0.0f;
    // Has an effect with the anisotropic filters alone, just as ComparisonFunc matters to the
    // comparison filters alone.
    UINT MaxAnisotropy = 1;
    D3D11_COMPARISON_FUNC ComparisonFunc = D3D11_COMPARISON_NEVER;
    FLOAT BorderColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // With MaxLOD this leaves the level choice unrestricted; a MaxLOD of 0 would pin sampling to
    // the view's most detailed level.
    FLOAT MinLOD = -D3D11_FLOAT32_MAX;
    FLOAT MaxLOD = D3D11_FLOAT32_MAX;
};

// Has no defaults. Depth maps to MinDepth + z * (MaxDepth - MinDepth), so leaving both at 0
// flattens everything to depth 0; the usual pair is 0 and 1.
struct D3D11_VIEWPORT
{
    FLOAT TopLeftX;
    FLOAT TopLeftY;
    FLOAT Width;
    FLOAT Height;
    FLOAT MinDepth;
    FLOAT MaxDepth;
};

using D3D11_RECT = RECT;

// Declared ahead because GetDevice below names the device, whose own interface needs the types in
// between.
struct ID3D11Device;

struct ID3D11DeviceChild : IUnknown
{
    // Adds a reference to the device.
    virtual void GetDevice(ID3D11Device** device) = 0;
};
VIREO_INTERFACE_ID(ID3D11DeviceChild);

struct ID3D11Resource : ID3D11DeviceChild
{
    virtual void GetType(D3D11_RESOURCE_DIMENSION* dimension) = 0;
};
VIREO_INTERFACE_ID(ID3D11Resource);

struct ID3D11Buffer : ID3D11Resource
{
    virtual void GetDesc(D3D11_BUFFER_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(ID3D11Buffer);

struct ID3D11Texture2D : ID3D11Resource
{
    virtual void GetDesc(D3D11_TEXTURE2D_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(ID3D11Texture2D);

struct ID3D11View : ID3D11DeviceChild
{
    // Adds a reference to the viewed resource.
    virtual void GetResource(ID3D11Resource** resource) = 0;
};
VIREO_INTERFACE_ID(ID3D11View);

struct ID3D11RenderTargetView : ID3D11View
{
    virtual void GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(ID3D11RenderTargetView);

struct ID3D11ShaderResourceView : ID3D11View
{
    virtual void GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(ID3D11ShaderResourceView);

struct ID3D11DepthStencilView : ID3D11View
{
    virtual void GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(ID3D11DepthStencilView);

struct ID3D11UnorderedAccessView : ID3D11View
{
    virtual void GetDesc(D3D11_UNORDERED_ACCESS_VIEW_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(ID3D11UnorderedAccessView);

struct ID3D11BlendState : ID3D11DeviceChild
{
    virtual void GetDesc(D3D11_BLEND_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(ID3D11BlendState);

struct ID3D11DepthStencilState : ID3D11DeviceChild
{
    virtual void GetDesc(D3D11_DEPTH_STENCIL_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(ID3D11DepthStencilState);

struct ID3D11RasterizerState : ID3D11DeviceChild
{
    virtual void GetDesc(D3D11_RASTERIZER_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(ID3D11RasterizerState);

struct ID3D11SamplerState : ID3D11DeviceChild
{
    virtual void GetDesc(D3D11_SAMPLER_DESC* desc) = 0;
};
VIREO_INTERFACE_ID(ID3D11SamplerState);

struct ID3D11InputLayout : ID3D11DeviceChild
{
};
VIREO_INTERFACE_ID(ID3D11InputLayout);

// The shader interfaces add no methods; being separate types, they make the compiler reject a
// pixel shader passed to VSSetShader.
struct ID3D11VertexShader : ID3D11DeviceChild
{
};
VIREO_INTERFACE_ID(ID3D11VertexShader);

struct ID3D11PixelShader : ID3D11DeviceChild
{
};
VIREO_INTERFACE_ID(ID3D11PixelShader);

struct ID3D11GeometryShader : ID3D11DeviceChild
{
};
VIREO_INTERFACE_ID(ID3D11GeometryShader);

struct ID3D11HullShader : ID3D11DeviceChild
{
};
VIREO_INTERFACE_ID(ID3D11HullShader);

struct ID3D11ComputeShader : ID3D11DeviceChild
{
};
VIREO_INTERFACE_ID(ID3D11ComputeShader);

// Dynamic shader linkage is not offered: these appear only as null arguments.
struct ID3D11ClassLinkage : ID3D11DeviceChild
{
};
VIREO_INTERFACE_ID(ID3D11ClassLinkage);
struct ID3D11ClassInstance : ID3D11DeviceChild
{
};
VIREO_INTERFACE_ID(ID3D11ClassInstance);

struct ID3D11DeviceContext : ID3D11DeviceChild
{
    // Input assembler.
    virtual void IASetInputLayout(ID3D11InputLayout* layout) = 0;
    // Three parallel arrays of numBuffers entries. An attribute is read at offset + vertex *
    // stride + AlignedByteOffset: with offset 64, stride 32 and element offset 12, vertex 2 reads
    // byte 140.
    virtual void IASetVertexBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer* const* buffers, const UINT* strides,
                                    const UINT* offsets) = 0;
    // The offset is in bytes, while startIndex in DrawIndexed counts indices; the two add up.
    virtual void IASetIndexBuffer(ID3D11Buffer* buffer, DXGI_FORMAT format, UINT offset) = 0;
    virtual void IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) = 0;

    // Shader stages; slots are per stage.
    virtual void VSSetShader(ID3D11VertexShader* shader, ID3D11ClassInstance* const* instances, UINT numInstances) = 0;
    virtual void PSSetShader(ID3D11PixelShader* shader, ID3D11ClassInstance* const* instances, UINT numInstances) = 0;
    // A null shader switches the stage off, which is how drawing goes back to having no geometry
    // stage.
    virtual void GSSetShader(ID3D11GeometryShader* shader, ID3D11ClassInstance* const* instances, UINT numInstances) = 0;
    virtual void CSSetShader(ID3D11ComputeShader* shader, ID3D11ClassInstance* const* instances, UINT numInstances) = 0;
    // Entry i goes to slot startSlot + i and slots outside the range keep their binding; a null
    // entry unbinds its slot. The resource and sampler setters follow the same scheme.
    virtual void VSSetConstantBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer* const* buffers) = 0;
    virtual void PSSetConstantBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer* const* buffers) = 0;
    virtual void GSSetConstantBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer* const* buffers) = 0;
    virtual void CSSetConstantBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer* const* buffers) = 0;
    virtual void VSSetShaderResources(UINT startSlot, UINT numViews, ID3D11ShaderResourceView* const* views) = 0;
    virtual void PSSetShaderResources(UINT startSlot, UINT numViews, ID3D11ShaderResourceView* const* views) = 0;
    virtual void GSSetShaderResources(UINT startSlot, UINT numViews, ID3D11ShaderResourceView* const* views) = 0;
    virtual void CSSetShaderResources(UINT startSlot, UINT numViews, ID3D11ShaderResourceView* const* views) = 0;
    virtual void VSSetSamplers(UINT startSlot, UINT numSamplers, ID3D11SamplerState* const* samplers) = 0;
    virtual void PSSetSamplers(UINT startSlot, UINT numSamplers, ID3D11SamplerState* const* samplers) = 0;
    virtual void GSSetSamplers(UINT startSlot, UINT numSamplers, ID3D11SamplerState* const* samplers) = 0;
    virtual void CSSetSamplers(UINT startSlot, UINT numSamplers, ID3D11SamplerState* const* samplers) = 0;
    // initialCounts sets the hidden counters of append, consume and counter views; an entry of -1
    // keeps the current count.
    virtual void CSSetUnorderedAccessViews(UINT startSlot, UINT numViews, ID3D11UnorderedAccessView* const* views,
                                           const UINT* initialCounts) = 0;

    // Rasterizer and output merger.
    virtual void RSSetState(ID3D11RasterizerState* state) = 0;
    // Replaces the whole set, so viewports beyond numViewports are switched off; RSSetScissorRects
    // does the same for its rectangles.
    virtual void RSSetViewports(UINT numViewports, const D3D11_VIEWPORT* viewports) = 0;
    // Has no effect on drawing until the bound rasterizer state has ScissorEnable set.
    virtual void RSSetScissorRects(UINT numRects, const D3D11_RECT* rects) = 0;
    // Replaces the full set: targets beyond numViews, and the depth buffer when depthStencil is
    // null, are unbound.
    virtual void OMSetRenderTargets(UINT numViews, ID3D11RenderTargetView* const* views,
                                    ID3D11DepthStencilView* depthStencil) = 0;
    virtual void OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4], UINT sampleMask) = 0;
    // The reference value is kept apart from the state object, so it can change per draw without
    // creating another state. A null state selects the defaults.
    virtual void OMSetDepthStencilState(ID3D11DepthStencilState* state, UINT stencilRef) = 0;

    // Read back what is bound (each adds a reference to what it returns).
    virtual void OMGetBlendState(ID3D11BlendState** state, FLOAT blendFactor[4], UINT* sampleMask) = 0;
    virtual void OMGetDepthStencilState(ID3D11DepthStencilState** state, UINT* stencilRef) = 0;
    virtual void RSGetState(ID3D11RasterizerState** state) = 0;
    // numViewports goes in as the array's capacity and comes back as a count; with null viewports
    // it just reports how many are bound.
    virtual void RSGetViewports(UINT* numViewports, D3D11_VIEWPORT* viewports) = 0;
    virtual void IAGetInputLayout(ID3D11InputLayout** layout) = 0;
    // The arrays need room for numBuffers entries, and each non-null buffer returned has to be
    // released.
    virtual void IAGetVertexBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer** buffers, UINT* strides,
                                    UINT* offsets) = 0;
    virtual void IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* topology) = 0;
    virtual void VSGetShader(ID3D11VertexShader** shader, ID3D11ClassInstance** instances, UINT* numInstances) = 0;
    virtual void PSGetShader(ID3D11PixelShader** shader, ID3D11ClassInstance** instances, UINT* numInstances) = 0;
    virtual void GSGetShader(ID3D11GeometryShader** shader, ID3D11ClassInstance** instances, UINT* numInstances) = 0;
    virtual void PSGetShaderResources(UINT startSlot, UINT numViews, ID3D11ShaderResourceView** views) = 0;
    virtual void VSGetShaderResources(UINT startSlot, UINT numViews, ID3D11ShaderResourceView** views) = 0;
    virtual void VSGetConstantBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer** buffers) = 0;
    virtual void PSGetConstantBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer** buffers) = 0;

    // Clears ignore scissor, masks and bound state, as on Direct3D.
    virtual void ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT colorRGBA[4]) = 0;
    // clearFlags picks the planes: 0x1 | 0x2 clears both, while 0x1 alone leaves stencil as it
    // was.
    virtual void ClearDepthStencilView(ID3D11DepthStencilView* view, UINT clearFlags, FLOAT depth, UINT8 stencil) = 0;

    // Resource updates. Map supports WRITE_DISCARD and WRITE_NO_OVERWRITE on
    // dynamic buffers; UpdateSubresource supports default-usage resources.
    virtual HRESULT Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP mapType, UINT mapFlags,
                        D3D11_MAPPED_SUBRESOURCE* mapped) = 0;
    virtual void Unmap(ID3D11Resource* resource, UINT subresource) = 0;
    // A null box means the whole subresource, and the pitches describe the caller's data. The
    // index is mip + slice * MipLevels: with 5 levels, mip 1 of slice 2 is 11.
    virtual void UpdateSubresource(ID3D11Resource* resource, UINT subresource, const D3D11_BOX* box,
                                   const void* data, UINT rowPitch, UINT depthPitch) = 0;
    // Every texel of every mip level of one 2-D texture into another of the same
    // size, levels and format; other pairs copy nothing.
    virtual void CopyResource(ID3D11Resource* destination, ID3D11Resource* source) = 0;

    // Work.
    virtual void Draw(UINT vertexCount, UINT startVertex) = 0;
    // baseVertex is added to each index after it is fetched and may be negative: index 7 with
    // baseVertex 100 reads vertex 107.
    virtual void DrawIndexed(UINT indexCount, UINT startIndex, INT baseVertex) = 0;
    // Counts thread groups, not threads: covering 1280x720 with 8x8 groups takes 160x90x1.
    virtual void Dispatch(UINT groupsX, UINT groupsY, UINT groupsZ) = 0;
    // Unbinds everything and restores every default state.
    virtual void ClearState() = 0;
    // Submits queued work without waiting for it to finish.
    virtual void Flush() = 0;
};
VIREO_INTERFACE_ID(ID3D11DeviceContext);

struct ID3D11Device : IUnknown
{
    // Every Create* validates its description and fails with E_INVALIDARG
    // for what it does not support; with a null output it only validates
    // and returns S_FALSE.
    virtual HRESULT CreateBuffer(const D3D11_BUFFER_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                 ID3D11Buffer** buffer) = 0;
    // initialData points to one entry per subresource, not one per texture.
    virtual HRESULT CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc, const D3D11_SUBRESOURCE_DATA* initialData,
                                    ID3D11Texture2D** texture) = 0;
    // In Direct3D a null desc views the whole resource in its own format; a resource created
    // typeless needs an explicit one. The other view creators treat null the same way.
    virtual HRESULT CreateShaderResourceView(ID3D11Resource* resource, const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                             ID3D11ShaderResourceView** view) = 0;
    virtual HRESULT CreateUnorderedAccessView(ID3D11Resource* resource, const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                              ID3D11UnorderedAccessView** view) = 0;
    virtual HRESULT CreateRenderTargetView(ID3D11Resource* resource, const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                           ID3D11RenderTargetView** view) = 0;
    virtual HRESULT CreateDepthStencilView(ID3D11Resource* resource, const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                           ID3D11DepthStencilView** view) = 0;
    // Elements are matched by semantic against the vertex shader's inputs.
    virtual HRESULT CreateInputLayout(const D3D11_INPUT_ELEMENT_DESC* elements, UINT numElements,
                                      const void* shaderBytecode, SIZE_T bytecodeLength,
                                      ID3D11InputLayout** layout) = 0;
    virtual HRESULT CreateVertexShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                       ID3D11VertexShader** shader) = 0;
    virtual HRESULT CreateGeometryShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                         ID3D11GeometryShader** shader) = 0;
    virtual HRESULT CreatePixelShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                      ID3D11PixelShader** shader) = 0;
    // Needs feature level 11_0.
    virtual HRESULT CreateHullShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                     ID3D11HullShader** shader) = 0;
    virtual HRESULT CreateComputeShader(const void* bytecode, SIZE_T length, ID3D11ClassLinkage* linkage,
                                        ID3D11ComputeShader** shader) = 0;
    virtual HRESULT CreateBlendState(const D3D11_BLEND_DESC* desc, ID3D11BlendState** state) = 0;
    virtual HRESULT CreateDepthStencilState(const D3D11_DEPTH_STENCIL_DESC* desc,
                                            ID3D11DepthStencilState** state) = 0;
    virtual HRESULT CreateRasterizerState(const D3D11_RASTERIZER_DESC* desc, ID3D11RasterizerState** state) = 0;
    virtual HRESULT CreateSamplerState(const D3D11_SAMPLER_DESC* desc, ID3D11SamplerState** state) = 0;
    virtual D3D_FEATURE_LEVEL GetFeatureLevel() = 0;
    // Adds a reference to the immediate context.
    virtual void GetImmediateContext(ID3D11DeviceContext** context) = 0;
};
VIREO_INTERFACE_ID(ID3D11Device);

// The device runs on an EGL surfaceless context when the swap chain has no
// window (null OutputWindow), else on a GL context of that SDL window.
HRESULT D3D11CreateDeviceAndSwapChain(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software,
                                      UINT flags, const D3D_FEATURE_LEVEL* featureLevels, UINT numFeatureLevels,
                                      UINT sdkVersion, const DXGI_SWAP_CHAIN_DESC* swapChainDesc,
                                      IDXGISwapChain** swapChain, ID3D11Device** device,
                                      D3D_FEATURE_LEVEL* featureLevel, ID3D11DeviceContext** immediateContext);

// A device without a swap chain, always on an EGL surfaceless context.
HRESULT D3D11CreateDevice(IDXGIAdapter* adapter, D3D_DRIVER_TYPE driverType, HMODULE software, UINT flags,
                          const D3D_FEATURE_LEVEL* featureLevels, UINT numFeatureLevels, UINT sdkVersion,
                          ID3D11Device** device, D3D_FEATURE_LEVEL* featureLevel,
                          ID3D11DeviceContext** immediateContext);
