/*
 * Draws text as textured quads through Direct3D 11. A wrapper compiles its two shaders and builds
 * its fixed pipeline state once, at creation. Each draw picks an atlas by font file and rounded
 * size, lays the lines out as glyph quads, uploads the atlas if its revision moved, fills the
 * vertex buffer, and only then binds state and draws. The atlases and the vertex buffer are shared
 * by all draws of a wrapper without a lock, so calls on one wrapper must not overlap.
 */
#include "FontWrapper/FW1FontWrapper.h"

#include "D3D11/ComObject.h"
#include "FontWrapper/ContextState.h"
#include "FontWrapper/FontResolver.h"
#include "FontWrapper/GlyphAtlas.h"
#include "ShaderContainer/ShaderCompiler.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <optional>

namespace Vireo::FontWrapper
{
namespace
{
// Positions arrive already in clip space, so the shader needs no constant buffer and the draw
// leaves those slots untouched.
const char* k_VertexShader = R"(
struct VSIn { float2 Position : POSITION; float2 Texel : TEXCOORD0; float4 Colour : COLOR; };
struct VSOut { float4 Position : SV_POSITION; float2 Texel : TEXCOORD0; float4 Colour : COLOR; };
VSOut main(VSIn input)
{
    VSOut output;
    output.Position = float4(input.Position, 0, 1);
    output.Texel = input.Texel;
    output.Colour = input.Colour;
    return output;
}
)";

// Glyph quads sit on whole pixels, one atlas texel per pixel, so a texel
// fetch needs no sampler (and leaves the sampler slots alone).
const char* k_PixelShader = R"(
Texture2D Atlas : register(t0);
struct PSIn { float4 Position : SV_POSITION; float2 Texel : TEXCOORD0; float4 Colour : COLOR; };
float4 main(PSIn input) : SV_TARGET
{
    float coverage = Atlas.Load(int3(int2(input.Texel), 0)).a;
    return float4(input.Colour.rgb, input.Colour.a * coverage);
}
)";

// 32 bytes with no padding. The offsets 0, 8 and 16 are repeated in the input elements in
// CreateResources, so a change here must be made there too.
struct Vertex
{
    float position[2];
    float texel[2];
    float colour[4];
};

using Vireo::D3D11::ComObject;
using Vireo::D3D11::Ref;

// Runs a Create* call that hands back a new reference and keeps it in `out`.
template <class T, class Call>
HRESULT Make(Ref<T>& out, Call call)
{
    // Starts null so that a call which fails without writing its output leaves `out` empty.
    // Whatever `out` held before is gone in either case.
    T* object = nullptr;
    HRESULT hr = call(&object);
    out = Ref<T>::Adopt(object);
    return hr;
}

class Wrapper final : public ComObject<IFW1FontWrapper>
{
public:
    static HRESULT Create(ID3D11Device* device, const std::wstring& family, IFW1FontWrapper** out)
    {
        Wrapper* created = new (std::nothrow) Wrapper(device, family);
        if (!created)
            return E_OUTOFMEMORY;
        // From here the Ref owns the new object, so each early return below releases it; Detach
        // passes that reference to the caller on success.
        Ref<Wrapper> wrapper = Ref<Wrapper>::Adopt(created);
        // Only tests that some font can be found, so that creation fails early. The file itself is
        // looked up again by AtlasFor at the first draw.
        if (ResolveFontFile(family).empty())
        {
            std::fprintf(stderr, "FontWrapper: no font file is installed for any family\n");
            return E_FAIL;
        }
        HRESULT hr = wrapper->CreateResources();
        if (FAILED(hr))
            return hr;
        *out = wrapper.Detach();
        return S_OK;
    }

    void DrawString(ID3D11DeviceContext* context, const WCHAR* text, FLOAT fontSize, FLOAT x, FLOAT y, UINT32 color,
                    UINT flags) override
    {
        Draw(context, text, m_Family, fontSize, x, y, color, flags);
    }

    void DrawString(ID3D11DeviceContext* context, const WCHAR* text, const WCHAR* fontFamily, FLOAT fontSize,
                    FLOAT x, FLOAT y, UINT32 color, UINT flags) override
    {
        Draw(context, text, fontFamily ? std::wstring(fontFamily) : m_Family, fontSize, x, y, color, flags);
    }

private:
    // One font file at one pixel size: the glyphs in memory and their copy on the GPU, with the
    // revision and height that copy was made from. Null glyphs mark a font that could not be
    // opened.
    struct Atlas
    {
        std::unique_ptr<GlyphAtlas> glyphs;
        Ref<ID3D11Texture2D> texture;
        Ref<ID3D11ShaderResourceView> view;
        uint64_t uploadedRevision = ~uint64_t(0);
        uint32_t uploadedHeight = 0;
    };

    Wrapper(ID3D11Device* device, std::wstring family) : m_Device(device), m_Family(std::move(family))
    {
        m_Device->AddRef();
    }
    ~Wrapper() override { m_Device->Release(); }

    HRESULT CreateResources()
    {
        using namespace Vireo::ShaderContainer;
        CompileResult vs = CompileHlsl(k_VertexShader, "FontWrapper_VS.hlsl", "main", Stage::Vertex);
        CompileResult ps = CompileHlsl(k_PixelShader, "FontWrapper_PS.hlsl", "main", Stage::Pixel);
        if (!vs.ok || !ps.ok)
        {
            std::fprintf(stderr, "FontWrapper: %s%s", vs.messages.c_str(), ps.messages.c_str());
            return E_FAIL;
        }
        const D3D11_INPUT_ELEMENT_DESC elements[] = {
            {"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"TEXCOORD", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 8, D3D11_INPUT_PER_VERTEX_DATA, 0},
            {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0},
        };
        // Each step runs only if the one before succeeded, so hr ends up holding the first
        // failure.
        HRESULT hr = Make(m_VertexShader, [&](ID3D11VertexShader** out) {
            return m_Device->CreateVertexShader(vs.container.data(), vs.container.size(), nullptr, out);
        });
        if (SUCCEEDED(hr))
            hr = Make(m_PixelShader, [&](ID3D11PixelShader** out) {
                return m_Device->CreatePixelShader(ps.container.data(), ps.container.size(), nullptr, out);
            });
        if (SUCCEEDED(hr))
            hr = Make(m_Layout, [&](ID3D11InputLayout** out) {
                // Direct3D checks the elements against the vertex shader's input signature, which
                // is why the compiled vertex shader is passed in again.
                return m_Device->CreateInputLayout(elements, 3, vs.container.data(), vs.container.size(), out);
            });
        if (FAILED(hr))
            return hr;

        D3D11_BLEND_DESC blend;
        blend.RenderTarget[0].BlendEnable = TRUE;
        // The colour is weighted by alpha here, so the shader must output it unmultiplied. Source
        // alpha uses ONE so that it isn't multiplied by itself.
        blend.RenderTarget[0].SrcBlend = D3D11_BLEND_SRC_ALPHA;
        blend.RenderTarget[0].DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
        blend.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
        blend.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_INV_SRC_ALPHA;
        hr = Make(m_Blend, [&](ID3D11BlendState** out) { return m_Device->CreateBlendState(&blend, out); });
        if (FAILED(hr))
            return hr;

        D3D11_DEPTH_STENCIL_DESC depth;
        // Text ignores the depth buffer and leaves it unchanged, so it lands on top of what is
        // already drawn.
        depth.DepthEnable = FALSE;
        depth.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
        depth.StencilEnable = FALSE;
        hr = Make(m_DepthStencil,
                  [&](ID3D11DepthStencilState** out) { return m_Device->CreateDepthStencilState(&depth, out); });
        if (FAILED(hr))
            return hr;

        D3D11_RASTERIZER_DESC raster;
        raster.FillMode = D3D11_FILL_SOLID;
        raster.CullMode = D3D11_CULL_NONE;
        raster.DepthClipEnable = TRUE;
        // A scissor rectangle left by an earlier draw can't cut the text.
        raster.ScissorEnable = FALSE;
        return Make(m_Rasterizer,
                    [&](ID3D11RasterizerState** out) { return m_Device->CreateRasterizerState(&raster, out); });
    }

    // Looks up in two steps, family to file and then file with size to atlas, so names that share
    // a file share an atlas: "robo" and "roboto" at 16 pixels use the same one. The returned
    // pointer stays valid as more atlases are added, because map entries don't move.
    Atlas* AtlasFor(const std::wstring& family, uint32_t pixelSize)
    {
        auto file = m_Files.find(family);
        if (file == m_Files.end())
            file = m_Files.emplace(family, ResolveFontFile(family)).first;
        auto key = std::make_pair(file->second, pixelSize);
        auto found = m_Atlases.find(key);
        if (found != m_Atlases.end())
            return found->second.glyphs ? &found->second : nullptr;
        // The entry is made before the font is opened, so a failure is remembered too: later draws
        // stop at the lookup above, and the message is printed once per file and size.
        Atlas& atlas = m_Atlases[key];
        std::string error;
        atlas.glyphs = GlyphAtlas::Create(file->second, pixelSize, error);
        if (!atlas.glyphs)
            std::fprintf(stderr, "FontWrapper: %s\n", error.c_str());
        return atlas.glyphs ? &atlas : nullptr;
    }

    // Brings the GPU copy up to the atlas's current revision. Call it after layout, so that it
    // sees any change the layout made to the atlas. On false the draw must be dropped.
    bool Upload(ID3D11DeviceContext* context, Atlas& atlas)
    {
        const GlyphAtlas& glyphs = *atlas.glyphs;
        if (atlas.view && atlas.uploadedRevision == glyphs.Revision())
            return true;
        // Every texel starts as opaque white, then its coverage replaces the alpha byte: texel 2
        // writes byte 11.
        std::vector<uint8_t> rgba(size_t(glyphs.Width()) * glyphs.Height() * 4, 255);
        for (size_t i = 0; i < glyphs.Pixels().size(); ++i)
            rgba[i * 4 + 3] = glyphs.Pixels()[i];
        // A texture can't be resized, so a new height needs a new texture and view; otherwise the
        // whole image is rewritten in place. Width isn't compared, so it must stay fixed for the
        // life of an atlas.
        if (!atlas.view || atlas.uploadedHeight != glyphs.Height())
        {
            D3D11_TEXTURE2D_DESC desc;
            desc.Width = glyphs.Width();
            desc.Height = glyphs.Height();
            desc.MipLevels = 1;
            desc.ArraySize = 1;
            desc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
            desc.SampleDesc.Count = 1;
            desc.SampleDesc.Quality = 0;
            desc.Usage = D3D11_USAGE_DEFAULT;
            desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
            D3D11_SUBRESOURCE_DATA data;
            data.pSysMem = rgba.data();
            data.SysMemPitch = glyphs.Width() * 4;
            if (FAILED(Make(atlas.texture, [&](ID3D11Texture2D** out) {
                    return m_Device->CreateTexture2D(&desc, &data, out);
                })))
                return false;
            D3D11_SHADER_RESOURCE_VIEW_DESC viewDesc{};
            viewDesc.Format = desc.Format;
            viewDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
            viewDesc.Texture2D.MostDetailedMip = 0;
            viewDesc.Texture2D.MipLevels = 1;
            if (FAILED(Make(atlas.view, [&](ID3D11ShaderResourceView** out) {
                    return m_Device->CreateShaderResourceView(atlas.texture.Get(), &viewDesc, out);
                })))
                return false;
            // Recorded only once both texture and view exist. After a failure the missing view or
            // the old height sends the next draw through this branch again.
            atlas.uploadedHeight = glyphs.Height();
        }
        else
            context->UpdateSubresource(atlas.texture.Get(), 0, nullptr, rgba.data(), glyphs.Width() * 4, 0);
        atlas.uploadedRevision = glyphs.Revision();
        return true;
    }

    bool EnsureVertexCapacity(size_t vertices)
    {
        // Both are tested because a failed creation empties m_Vertices but leaves m_VertexCapacity
        // at its old value.
        if (m_Vertices && m_VertexCapacity >= vertices)
            return true;
        // At least doubles, so slowly growing text doesn't make a new buffer each draw. Ten glyphs
        // need 60 vertices and get the minimum of 384; a later need of 400 gets 768.
        size_t capacity = std::max<size_t>(vertices, std::max<size_t>(m_VertexCapacity * 2, 6 * 64));
        D3D11_BUFFER_DESC desc;
        desc.ByteWidth = static_cast<UINT>(capacity * sizeof(Vertex));
        desc.Usage = D3D11_USAGE_DYNAMIC;
        desc.BindFlags = D3D11_BIND_VERTEX_BUFFER;
        desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
        if (FAILED(Make(m_Vertices, [&](ID3D11Buffer** out) { return m_Device->CreateBuffer(&desc, nullptr, out); })))
            return false;
        m_VertexCapacity = capacity;
        return true;
    }

    void Draw(ID3D11DeviceContext* context, const WCHAR* text, const std::wstring& family, FLOAT fontSize, FLOAT x,
              FLOAT y, UINT32 color, UINT flags)
    {
        // Written as a negated comparison so that a NaN size is refused along with sizes below 1.
        if (!context || !text || !*text || !(fontSize >= 1.0f))
            return;
        // Goes in as the room available and comes back as the number of viewports bound. Without
        // one there is no pixel scale to place the text by.
        UINT viewportCount = 1;
        D3D11_VIEWPORT viewport{};
        context->RSGetViewports(&viewportCount, &viewport);
        if (viewportCount == 0 || viewport.Width <= 0 || viewport.Height <= 0)
            return;
        // Nearby sizes share an atlas: 15.6 and 16.4 both draw at 16 pixels.
        Atlas* atlas = AtlasFor(family, static_cast<uint32_t>(std::lround(fontSize)));
        if (!atlas)
            return;

        // WCHAR is 32 bits here: a wide string is already UTF-32. Each '\n'
        // starts a line below; the alignment flags apply line by line.
        std::vector<std::u32string> lines(1);
        // Empty lines are kept and take up height: "A", two newlines and "B" make three lines, and
        // a trailing newline adds one more.
        for (const WCHAR* c = text; *c; ++c)
            if (*c == L'\n')
                lines.emplace_back();
            else
                lines.back() += static_cast<char32_t>(*c);
        const float lineHeight = atlas->glyphs->LineHeight();
        float top = y;
        // Moves the top of the whole block, not of each line. With y = 100 and three lines of 20
        // pixels, the middle flag gives a top of 70 and the bottom flag 40. If both are set, the
        // middle wins.
        if (flags & FW1_VCENTER)
            top -= lineHeight * float(lines.size()) * 0.5f;
        else if (flags & FW1_BOTTOM)
            top -= lineHeight * float(lines.size());
        std::vector<GlyphQuad> quads;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            float left = x;
            if (flags & FW1_RIGHT)
                left -= atlas->glyphs->MeasureWidth(lines[i]);
            std::vector<GlyphQuad> line =
                atlas->glyphs->Layout(lines[i], left, top + lineHeight * float(i), (flags & FW1_CENTER) != 0);
            quads.insert(quads.end(), line.begin(), line.end());
        }
        // The order matters: text without visible glyphs stops before any GPU work, and the upload
        // waits until every line has been laid out. Each quad takes six vertices.
        if (quads.empty() || !Upload(context, *atlas) || !EnsureVertexCapacity(quads.size() * 6))
            return;

        // Red is the lowest byte: 0x80FF0000 is blue at about half opacity, 128 / 255.
        const float colour[4] = {float(color & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                                 float((color >> 16) & 0xFF) / 255.0f, float(color >> 24) / 255.0f};
        D3D11_MAPPED_SUBRESOURCE mapped;
        // Discard hands back fresh memory, so draws already queued keep their own vertices. The
        // old contents are lost, so everything drawn must be written again.
        if (FAILED(context->Map(m_Vertices.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)))
            return;
        Vertex* out = static_cast<Vertex*>(mapped.pData);
        // Turns pixels into clip space, with y flipped because pixels count downwards. In an 800 x
        // 600 viewport at the origin, (200, 150) becomes (-0.5, 0.5).
        auto ndcX = [&](float px) { return (px - viewport.TopLeftX) / viewport.Width * 2.0f - 1.0f; };
        auto ndcY = [&](float py) { return 1.0f - (py - viewport.TopLeftY) / viewport.Height * 2.0f; };
        for (const GlyphQuad& q : quads)
        {
            const float u0 = float(q.texelX), v0 = float(q.texelY);
            // The texel range is as wide as the quad, which keeps one texel per pixel. A quad from
            // x = 10 to 18 with texelX 32 spans 32 to 40; the centre of its first pixel, 10.5,
            // reads 32.5, which the shader truncates to 32.
            const float u1 = u0 + (q.x1 - q.x0), v1 = v0 + (q.y1 - q.y0);
            const Vertex corners[4] = {
                {{ndcX(q.x0), ndcY(q.y0)}, {u0, v0}, {}}, {{ndcX(q.x1), ndcY(q.y0)}, {u1, v0}, {}},
                {{ndcX(q.x1), ndcY(q.y1)}, {u1, v1}, {}}, {{ndcX(q.x0), ndcY(q.y1)}, {u0, v1}, {}},
            };
            // Two triangles sharing the diagonal from corner 0 to corner 2, written out in full as
            // there is no index buffer.
            for (int index : {0, 1, 2, 0, 2, 3})
            {
                *out = corners[index];
                std::copy(colour, colour + 4, out->colour);
                ++out;
            }
        }
        // The buffer must be unmapped before the GPU may read it in the draw below.
        context->Unmap(m_Vertices.Get(), 0);

        // Filled before the first Set call below. Its destructor runs when this method returns,
        // after the draw has been issued, and that is what restores the state.
        std::optional<ContextState> saved;
        if (flags & FW1_RESTORESTATE)
            saved.emplace(context);
        ID3D11Buffer* vertexBuffer = m_Vertices.Get();
        const UINT stride = sizeof(Vertex), offset = 0;
        ID3D11ShaderResourceView* view = atlas->view.Get();
        const FLOAT blendFactor[4] = {0, 0, 0, 0};
        context->IASetInputLayout(m_Layout.Get());
        context->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
        context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        context->VSSetShader(m_VertexShader.Get(), nullptr, 0);
        // A geometry shader left bound by an earlier draw would otherwise process the glyph
        // triangles.
        context->GSSetShader(nullptr, nullptr, 0);
        context->PSSetShader(m_PixelShader.Get(), nullptr, 0);
        context->PSSetShaderResources(0, 1, &view);
        // No blend term in m_Blend uses the factor, so zeros do no harm; the full mask lets every
        // sample be written.
        context->OMSetBlendState(m_Blend.Get(), blendFactor, 0xFFFFFFFFu);
        context->OMSetDepthStencilState(m_DepthStencil.Get(), 0);
        context->RSSetState(m_Rasterizer.Get());
        context->Draw(static_cast<UINT>(quads.size() * 6), 0);
    }

    // A raw pointer that holds a reference: taken in the constructor, released in the destructor.
    ID3D11Device* m_Device;
    std::wstring m_Family;
    Ref<ID3D11VertexShader> m_VertexShader;
    Ref<ID3D11PixelShader> m_PixelShader;
    Ref<ID3D11InputLayout> m_Layout;
    Ref<ID3D11BlendState> m_Blend;
    Ref<ID3D11DepthStencilState> m_DepthStencil;
    Ref<ID3D11RasterizerState> m_Rasterizer;
    Ref<ID3D11Buffer> m_Vertices;
    // Counted in vertices, not bytes.
    size_t m_VertexCapacity = 0;
    // A family keeps the file found at its first draw, so a font installed later isn't noticed by
    // this wrapper.
    std::map<std::wstring, std::string> m_Files;
    // Nothing is removed before the wrapper goes, so each distinct size used costs an atlas and a
    // texture for that long.
    std::map<std::pair<std::string, uint32_t>, Atlas> m_Atlases;
};

class Factory final : public ComObject<IFW1Factory>
{
public:
    HRESULT CreateFontWrapper(ID3D11Device* device, const WCHAR* fontFamily, IFW1FontWrapper** wrapper) override
    {
        if (!wrapper)
            return E_INVALIDARG;
        *wrapper = nullptr;
        if (!device)
            return E_INVALIDARG;
        return Wrapper::Create(device, fontFamily ? fontFamily : L"", wrapper);
    }
};
}
}

HRESULT FW1CreateFactory(UINT32 version, IFW1Factory** factory)
{
    if (!factory)
        return E_INVALIDARG;
    *factory = nullptr;
    // Checked after the output is cleared, so a caller with the wrong version gets null and not a
    // stale pointer.
    if (version != FW1_VERSION)
        return E_INVALIDARG;
    auto* created = new (std::nothrow) Vireo::FontWrapper::Factory();
    if (!created)
        return E_OUTOFMEMORY;
    *factory = created;
    return S_OK;
}
