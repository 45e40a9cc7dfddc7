// The renderer's start-up and its less common draws, written the way the
// renderer writes them on Direct3D: raw interface pointers, descriptions
// zeroed and filled field by field, fixed resource paths with backslashes,
// a feature-level 10_1 device. Everything must compile as it stands and every
// call must succeed on the layer.

#include "D3D11/D3D11.h"
#include "D3D11/TestHooks.h"
#include "D3DX11/D3DCompiler.h"
#include "D3DX11/D3DX11.h"
#include "FontWrapper/FW1FontWrapper.h"
#include "Windows/Windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Takes the pointer by reference, so the caller's variable becomes null and a second call on it
// does nothing. Given a copy, as in a loop over plain pointer values, it still releases the object
// but leaves the original variable unchanged.
template <class T>
void SafeRelease(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

// The refresh-rate walk of device creation: the last mode of the size wins.
void FindRefreshRate(UINT width, UINT height, UINT& numerator, UINT& denominator)
{
    // The ASSERT macros below leave only this function, not the caller. The two outputs then keep
    // the values they came in with.
    IDXGIFactory* factory = nullptr;
    IDXGIAdapter* adapter = nullptr;
    IDXGIOutput* output = nullptr;
    ASSERT_FALSE(FAILED(CreateDXGIFactory(__uuidof(IDXGIFactory), (void**)&factory)));
    ASSERT_FALSE(FAILED(factory->EnumAdapters(0, &adapter)));
    ASSERT_FALSE(FAILED(adapter->EnumOutputs(0, &output)));
    // The list is fetched in two calls: with a NULL array the call only reports how many modes
    // there are, and the second call fills an array of that length.
    UINT numModes = 0;
    ASSERT_FALSE(FAILED(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &numModes,
                                                   NULL)));
    DXGI_MODE_DESC* displayModeList = new DXGI_MODE_DESC[numModes];
    ASSERT_FALSE(FAILED(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &numModes,
                                                   displayModeList)));
    // There is no break, so a later match overwrites an earlier one. With no match the outputs
    // stay untouched.
    for (UINT i = 0; i < numModes; i++)
        if (displayModeList[i].Width == width && displayModeList[i].Height == height)
        {
            numerator = displayModeList[i].RefreshRate.Numerator;
            denominator = displayModeList[i].RefreshRate.Denominator;
        }
    DXGI_ADAPTER_DESC adapterDesc;
    EXPECT_FALSE(FAILED(adapter->GetDesc(&adapterDesc)));
    delete[] displayModeList;
    // Released in the reverse of the order in which they were obtained: output, adapter, factory.
    SafeRelease(output);
    SafeRelease(adapter);
    SafeRelease(factory);
}

// Gives each test its own device, context and swap chain without a window, plus helpers for
// shaders, buffers and views. The helpers report trouble through EXPECT and return a raw pointer
// that the caller has to release, and which is null when creation failed. TearDown releases only
// what the members hold; objects a test keeps in local variables are its own to release.
class RendererSurface : public ::testing::Test
{
protected:
    // Floats, because viewports take floats; sizes of textures and buffers cast them to UINT.
    static constexpr float k_Width = 64.0f;
    static constexpr float k_Height = 48.0f;

    void SetUp() override
    {
        // Two modes share the size 64 x 48 with different rates, and a third has another size. The
        // search therefore has to skip the last entry and prefer the second over the first.
        Vireo::D3D11::SetDisplayModes({{64, 48, {50, 1}}, {64, 48, {60000, 1001}}, {800, 600, {75, 1}}});
        FindRefreshRate(UINT(k_Width), UINT(k_Height), m_Numerator, m_Denominator);
        // The mode list is set outside the fixture, so it is put back as soon as it has been read
        // and does not reach later tests.
        Vireo::D3D11::ResetDisplayModes();

        // Kept for the whole test, since the resize test changes the size in it and passes its
        // count, format and flags on to ResizeBuffers.
        m_SwapChainDesc = new DXGI_SWAP_CHAIN_DESC;
        ZeroMemory(m_SwapChainDesc, sizeof(DXGI_SWAP_CHAIN_DESC));
        m_SwapChainDesc->BufferCount = 1;
        m_SwapChainDesc->BufferDesc.Width = UINT(k_Width);
        m_SwapChainDesc->BufferDesc.Height = UINT(k_Height);
        m_SwapChainDesc->BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
        m_SwapChainDesc->BufferDesc.RefreshRate.Numerator = m_Numerator;
        m_SwapChainDesc->BufferDesc.RefreshRate.Denominator = m_Denominator;
        m_SwapChainDesc->BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
        m_SwapChainDesc->BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
        m_SwapChainDesc->BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
        m_SwapChainDesc->OutputWindow = nullptr; // headless
        m_SwapChainDesc->SampleDesc.Count = 1;
        m_SwapChainDesc->SampleDesc.Quality = 0;
        m_SwapChainDesc->Windowed = true;
        m_SwapChainDesc->SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
        // ResizeBuffers is later given these same flags.
        m_SwapChainDesc->Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;

        // The list holds this one level, so the device cannot quietly come up at a higher one.
        D3D_FEATURE_LEVEL featureLevel = D3D_FEATURE_LEVEL_10_1;
        ASSERT_FALSE(FAILED(D3D11CreateDeviceAndSwapChain(NULL, D3D_DRIVER_TYPE_HARDWARE, NULL, 0, &featureLevel, 1,
                                                          D3D11_SDK_VERSION, m_SwapChainDesc, &m_SwapChain,
                                                          &m_Device, NULL, &m_Context)));
    }

    // Googletest calls this even after a fatal failure in SetUp, so any member may still be null
    // here.
    void TearDown() override
    {
        // DXGI requires a swap chain to be in windowed mode when it is released, so full screen is
        // left first.
        if (m_SwapChain)
            m_SwapChain->SetFullscreenState(false, NULL);
        delete m_SwapChainDesc;
        // The view goes before its texture, and both go before the context, device and swap chain.
        SafeRelease(m_BackBufferView);
        SafeRelease(m_BackBuffer);
        SafeRelease(m_Context);
        SafeRelease(m_Device);
        SafeRelease(m_SwapChain);
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail the test.
        std::error_code error;
        // The folder has a name only if the test compiled a shader.
        if (!m_Folder.empty())
            std::filesystem::remove_all(m_Folder, error);
    }

    // Writes the source to a file and compiles it from there, because the entry point under test
    // takes a path. The entry function must be called main. The caller owns the returned blob,
    // which stays null if no code was produced, so tests check it before using it.
    ID3D10Blob* Compile(const std::string& name, const std::string& text, const char* profile)
    {
        // Created on the first call and then shared by the test's other shaders, which therefore
        // need different file names. The test's own name is part of the folder name, which keeps
        // tests in this fixture apart.
        if (m_Folder.empty())
        {
            m_Folder = std::filesystem::temp_directory_path() /
                       ("vireo_renderer_surface_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                        "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::create_directories(m_Folder);
        }
        const std::string path = (m_Folder / name).string();
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before the compiler opens it on the next line.
        std::ofstream(path, std::ios::binary) << text;
        ID3D10Blob* shaderBuffer = nullptr;
        ID3D10Blob* errorMessage = nullptr;
        HRESULT result = D3DX11CompileFromFileA(path.c_str(), NULL, NULL, "main", profile, 0x800, 0, NULL,
                                                &shaderBuffer, &errorMessage, NULL);
        // A failure without an error blob means there was no compiler output to show, so the
        // message falls back to fixed text.
        EXPECT_FALSE(FAILED(result)) << (errorMessage ? (const char*)errorMessage->GetBufferPointer() : "no file");
        // Released on success too, since a compiler can hand back warnings along with working
        // code.
        SafeRelease(errorMessage);
        return shaderBuffer;
    }

    // The input layout from the vertex shader's reflection, first element
    // forced to three floats.
    ID3D11InputLayout* InputLayoutFromReflection(ID3D10Blob* vertexShader)
    {
        // Walks the input parameters that the compiled shader declares and builds one element for
        // each, in the same order, all read from vertex slot 0. The caller owns the layout it
        // returns.
        ID3D11ShaderReflection* reflection = nullptr;
        EXPECT_FALSE(FAILED(D3DReflect(vertexShader->GetBufferPointer(), vertexShader->GetBufferSize(),
                                       IID_ID3D11ShaderReflection, (void**)&reflection)));
        // EXPECT lets the function continue, so a missing reflection has to be caught before it is
        // used.
        if (!reflection)
            return nullptr;
        D3D11_SHADER_DESC shaderDesc;
        reflection->GetDesc(&shaderDesc);
        std::vector<D3D11_INPUT_ELEMENT_DESC> elements;
        for (UINT i = 0; i < shaderDesc.InputParameters; i++)
        {
            D3D11_SIGNATURE_PARAMETER_DESC paramDesc;
            reflection->GetInputParameterDesc(i, &paramDesc);
            D3D11_INPUT_ELEMENT_DESC elementDesc;
            // The name is a pointer into memory owned by the reflection object, not a copy. This
            // is why the reflection is released only after CreateInputLayout has read the
            // elements.
            elementDesc.SemanticName = paramDesc.SemanticName;
            elementDesc.SemanticIndex = paramDesc.SemanticIndex;
            elementDesc.InputSlot = 0;
            // The first element starts the vertex and the others follow the one before. For the
            // shader in the slot test, position takes bytes 0 to 11 once it is cut to three
            // floats, the texture coordinate starts at 12 and the normal at 20.
            elementDesc.AlignedByteOffset = i == 0 ? 0 : D3D11_APPEND_ALIGNED_ELEMENT;
            elementDesc.InputSlotClass = D3D11_INPUT_PER_VERTEX_DATA;
            elementDesc.InstanceDataStepRate = 0;
            // Rows go by number of components, one to four, and columns by type: unsigned, signed,
            // float.
            const DXGI_FORMAT byMask[4][3] = {
                {DXGI_FORMAT_R32_UINT, DXGI_FORMAT_R32_SINT, DXGI_FORMAT_R32_FLOAT},
                {DXGI_FORMAT_R32G32_UINT, DXGI_FORMAT_R32G32_SINT, DXGI_FORMAT_R32G32_FLOAT},
                {DXGI_FORMAT_R32G32B32_UINT, DXGI_FORMAT_R32G32B32_SINT, DXGI_FORMAT_R32G32B32_FLOAT},
                {DXGI_FORMAT_R32G32B32A32_UINT, DXGI_FORMAT_R32G32B32A32_SINT, DXGI_FORMAT_R32G32B32A32_FLOAT}};
            // The mask has one bit per component, so 1 is x alone, 3 is xy, 7 is xyz and 15 is
            // xyzw. A float2 has mask 3 and picks row 1, which with column 2 gives R32G32_FLOAT.
            const int row = paramDesc.Mask == 1 ? 0 : paramDesc.Mask <= 3 ? 1 : paramDesc.Mask <= 7 ? 2 : 3;
            const int column = paramDesc.ComponentType == D3D_REGISTER_COMPONENT_UINT32   ? 0
                               : paramDesc.ComponentType == D3D_REGISTER_COMPONENT_SINT32 ? 1
                                                                                          : 2;
            elementDesc.Format = byMask[row][column];
            elements.push_back(elementDesc);
        }
        // The vertices store three floats for the position even where the shader declares four.
        // The input assembler supplies 1 for a missing w. The change comes after the loop but
        // before the layout is made, and the later elements move up with it because their offsets
        // are appended.
        if (!elements.empty())
            elements[0].Format = DXGI_FORMAT_R32G32B32_FLOAT;
        ID3D11InputLayout* layout = nullptr;
        // The shader's bytecode goes along so that the elements can be matched against its input
        // signature.
        EXPECT_FALSE(FAILED(m_Device->CreateInputLayout(elements.data(), UINT(elements.size()),
                                                        vertexShader->GetBufferPointer(),
                                                        vertexShader->GetBufferSize(), &layout)));
        reflection->Release();
        return layout;
    }

    // Sets every field of the description, so no zeroing is needed first. The stride matters for
    // structured buffers; the other callers pass 0. A null initial pointer creates the buffer
    // without contents, otherwise initial must point to at least byteWidth readable bytes. The
    // caller owns the result.
    ID3D11Buffer* MakeBuffer(UINT byteWidth, D3D11_USAGE usage, UINT bindFlags, UINT cpuAccess, UINT miscFlags,
                             UINT stride, const void* initial)
    {
        D3D11_BUFFER_DESC bufferDesc;
        bufferDesc.ByteWidth = byteWidth;
        bufferDesc.Usage = usage;
        bufferDesc.BindFlags = bindFlags;
        bufferDesc.CPUAccessFlags = cpuAccess;
        bufferDesc.MiscFlags = miscFlags;
        bufferDesc.StructureByteStride = stride;
        D3D11_SUBRESOURCE_DATA data;
        // The two pitches have no meaning for a buffer. When initial is null, this structure is
        // filled in but not passed on.
        data.pSysMem = initial;
        data.SysMemPitch = 0;
        data.SysMemSlicePitch = 0;
        ID3D11Buffer* buffer = nullptr;
        EXPECT_FALSE(FAILED(m_Device->CreateBuffer(&bufferDesc, initial ? &data : NULL, &buffer)))
            << byteWidth << " bytes";
        return buffer;
    }

    // Makes a view over the first elements of a structured buffer. Such a view has no format of
    // its own: DXGI_FORMAT_UNKNOWN makes the element size come from the stride the buffer was
    // created with.
    ID3D11ShaderResourceView* BufferView(ID3D11Buffer* buffer, UINT elements)
    {
        D3D11_SHADER_RESOURCE_VIEW_DESC srvDesc;
        srvDesc.Format = DXGI_FORMAT_UNKNOWN;
        srvDesc.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
        srvDesc.Buffer.FirstElement = 0;
        srvDesc.Buffer.NumElements = elements;
        ID3D11ShaderResourceView* view = nullptr;
        EXPECT_FALSE(FAILED(m_Device->CreateShaderResourceView(buffer, &srvDesc, &view)));
        return view;
    }

    // Binds the back buffer with a full viewport and clears it to black.
    void BindClearedBackBuffer()
    {
        // Both references go into members, which TearDown releases once, so a test calls this a
        // single time. An ASSERT here ends only this helper, and the test itself carries on.
        ASSERT_FALSE(FAILED(m_SwapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), (LPVOID*)&m_BackBuffer)));
        // A NULL description gives a view of the texture's own format and its first mip level.
        ASSERT_FALSE(FAILED(m_Device->CreateRenderTargetView(m_BackBuffer, NULL, &m_BackBufferView)));
        const float black[4] = {0, 0, 0, 1};
        m_Context->OMSetRenderTargets(1, &m_BackBufferView, NULL);
        // In order: left, top, width, height, nearest depth and farthest depth.
        const D3D11_VIEWPORT viewport = {0.0f, 0.0f, k_Width, k_Height, 0.0f, 1.0f};
        m_Context->RSSetViewports(1, &viewport);
        m_Context->ClearRenderTargetView(m_BackBufferView, black);
    }

    // A depth texture as the depth-texture manager makes it.
    ID3D11Texture2D* MakeDepthTexture(UINT width, UINT height)
    {
        // Zeroing covers the fields not named below, such as sample quality, CPU access and misc
        // flags. The caller owns the texture.
        D3D11_TEXTURE2D_DESC depthDesc;
        ZeroMemory(&depthDesc, sizeof(depthDesc));
        depthDesc.Width = width;
        depthDesc.Height = height;
        depthDesc.MipLevels = 1;
        depthDesc.ArraySize = 1;
        // Typeless, because the same 32 bits are seen in two ways: a depth view reads them as
        // D32_FLOAT and a shader view as R32_FLOAT. A fully typed depth format would not allow the
        // second view.
        depthDesc.Format = DXGI_FORMAT_R32_TYPELESS;
        depthDesc.SampleDesc.Count = 1;
        depthDesc.Usage = D3D11_USAGE_DEFAULT;
        depthDesc.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
        ID3D11Texture2D* depthTexture = nullptr;
        EXPECT_FALSE(FAILED(m_Device->CreateTexture2D(&depthDesc, NULL, &depthTexture)));
        return depthTexture;
    }

    // Empty until Compile is first called, which is also how TearDown knows whether there is
    // something to delete.
    std::filesystem::path m_Folder;
    // These two stay null in tests that do not call BindClearedBackBuffer.
    ID3D11Texture2D* m_BackBuffer = nullptr;
    ID3D11RenderTargetView* m_BackBufferView = nullptr;
    // Zero unless FindRefreshRate finds a mode of the right size.
    UINT m_Numerator = 0;
    UINT m_Denominator = 0;
    DXGI_SWAP_CHAIN_DESC* m_SwapChainDesc = nullptr;
    IDXGISwapChain* m_SwapChain = nullptr;
    ID3D11Device* m_Device = nullptr;
    ID3D11DeviceContext* m_Context = nullptr;
};

TEST_F(RendererSurface, DeviceAndSwapChainFromTheLastMatchingDisplayMode)
{
    // 60000 / 1001 is about 59.94 Hz. The 50 Hz mode has the same size but comes earlier in the
    // list, so its values were overwritten.
    EXPECT_EQ(m_Numerator, 60000u);
    EXPECT_EQ(m_Denominator, 1001u);
    EXPECT_EQ(m_Device->GetFeatureLevel(), D3D_FEATURE_LEVEL_10_1);
    EXPECT_FALSE(FAILED(m_SwapChain->Present(0, 0)));
    // Goes to full screen and back, so the test ends in windowed mode; TearDown asks for windowed
    // mode once more.
    EXPECT_FALSE(FAILED(m_SwapChain->SetFullscreenState(TRUE, NULL)));
    EXPECT_FALSE(FAILED(m_SwapChain->SetFullscreenState(FALSE, NULL)));
}

TEST_F(RendererSurface, TargetsAndDepthTexturesSurviveAResize)
{
    // Round 0 works at 64 x 48 and ends by resizing to 80 x 60. Round 1 rebuilds everything at the
    // new size and then resizes to that same size, so a resize that changes nothing must succeed
    // too.
    for (int round = 0; round < 2; ++round)
    {
        const float width = round == 0 ? k_Width : 80.0f;
        const float height = round == 0 ? k_Height : 60.0f;

        // A local pointer, not the member, because the reference has to be given up inside the
        // loop before ResizeBuffers is called.
        ID3D11Texture2D* backBuffer = nullptr;
        ASSERT_FALSE(FAILED(m_SwapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), (LPVOID*)&backBuffer)));
        ID3D11RenderTargetView* backBufferView = nullptr;
        ASSERT_FALSE(FAILED(m_Device->CreateRenderTargetView(backBuffer, NULL, &backBufferView)));

        // Off-screen targets: 8-bit, 16-bit float, half and double size.
        D3D11_TEXTURE2D_DESC textureDesc;
        // One description serves all four textures; the loop below changes only its width, height
        // and format.
        ZeroMemory(&textureDesc, sizeof(textureDesc));
        textureDesc.MipLevels = 1;
        textureDesc.ArraySize = 1;
        textureDesc.SampleDesc.Count = 1;
        textureDesc.SampleDesc.Quality = 0;
        textureDesc.Usage = D3D11_USAGE_DEFAULT;
        textureDesc.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
        textureDesc.CPUAccessFlags = 0;
        textureDesc.MiscFlags = 0;
        struct Size
        {
            UINT w, h;
            DXGI_FORMAT format;
        };
        // In round 0 these are 64 x 48, 32 x 24, 128 x 96 and 64 x 48. Entries 0 and 3 match the
        // back buffer's size, which the binding of three targets further down depends on.
        const Size sizes[] = {{UINT(width), UINT(height), DXGI_FORMAT_R8G8B8A8_UNORM},
                              {UINT(width / 2), UINT(height / 2), DXGI_FORMAT_R8G8B8A8_UNORM},
                              {UINT(width * 2), UINT(height * 2), DXGI_FORMAT_R16G16B16A16_FLOAT},
                              {UINT(width), UINT(height), DXGI_FORMAT_R16G16B16A16_FLOAT}};
        std::vector<ID3D11Texture2D*> textures;
        std::vector<ID3D11RenderTargetView*> targetViews;
        std::vector<ID3D11ShaderResourceView*> resourceViews;
        for (const Size& size : sizes)
        {
            textureDesc.Width = size.w;
            textureDesc.Height = size.h;
            textureDesc.Format = size.format;
            // Neither view description is zeroed, so each field used by the chosen dimension is
            // set by hand.
            D3D11_RENDER_TARGET_VIEW_DESC rtvDesc;
            rtvDesc.Format = size.format;
            rtvDesc.ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
            rtvDesc.Texture2D.MipSlice = 0;
            D3D11_SHADER_RESOURCE_VIEW_DESC srvDesc;
            srvDesc.Format = size.format;
            srvDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
            srvDesc.Texture2D.MostDetailedMip = 0;
            srvDesc.Texture2D.MipLevels = 1;
            ID3D11Texture2D* texture = nullptr;
            ID3D11RenderTargetView* rtv = nullptr;
            ID3D11ShaderResourceView* srv = nullptr;
            ASSERT_FALSE(FAILED(m_Device->CreateTexture2D(&textureDesc, NULL, &texture)));
            ASSERT_FALSE(FAILED(m_Device->CreateRenderTargetView(texture, &rtvDesc, &rtv)));
            ASSERT_FALSE(FAILED(m_Device->CreateShaderResourceView(texture, &srvDesc, &srv)));
            // The vectors own these references until the release loops below.
            textures.push_back(texture);
            targetViews.push_back(rtv);
            resourceViews.push_back(srv);
        }

        // Depth slots: the scene depth and the 1024 x 1024 shadow map; the
        // texture's own reference goes once both views hold it.
        ID3D11DepthStencilView* depthViews[2] = {};
        ID3D11ShaderResourceView* depthResources[2] = {};
        // Slot 0 follows the size of the current round, while slot 1 stays the same in both
        // rounds.
        const UINT depthSizes[2][2] = {{UINT(width), UINT(height)}, {1024, 1024}};
        for (int slot = 0; slot < 2; ++slot)
        {
            ID3D11Texture2D* depthTexture = MakeDepthTexture(depthSizes[slot][0], depthSizes[slot][1]);
            ASSERT_NE(depthTexture, nullptr);
            D3D11_DEPTH_STENCIL_VIEW_DESC dsvDesc;
            ZeroMemory(&dsvDesc, sizeof(dsvDesc));
            // The texture is typeless, so each view has to name a format itself: depth here, a
            // plain float for the shader view.
            dsvDesc.Format = DXGI_FORMAT_D32_FLOAT;
            dsvDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
            dsvDesc.Texture2D.MipSlice = 0;
            ASSERT_FALSE(FAILED(m_Device->CreateDepthStencilView(depthTexture, &dsvDesc, &depthViews[slot])));
            D3D11_SHADER_RESOURCE_VIEW_DESC srvDesc;
            ZeroMemory(&srvDesc, sizeof(srvDesc));
            srvDesc.Format = DXGI_FORMAT_R32_FLOAT;
            srvDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
            srvDesc.Texture2D.MostDetailedMip = 0;
            srvDesc.Texture2D.MipLevels = 1;
            ASSERT_FALSE(FAILED(m_Device->CreateShaderResourceView(depthTexture, &srvDesc, &depthResources[slot])));
            depthTexture->Release();
        }

        // Three G-buffer style outputs with the scene depth, cleared as the
        // target manager clears them.
        ID3D11RenderTargetView* gbuffer[3] = {targetViews[0], targetViews[3], backBufferView};
        const D3D11_VIEWPORT viewport = {0.0f, 0.0f, width, height, 0.0f, 1.0f};
        m_Context->OMSetRenderTargets(3, gbuffer, depthViews[0]);
        m_Context->RSSetViewports(1, &viewport);
        const float colour[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (ID3D11RenderTargetView* view : gbuffer)
            m_Context->ClearRenderTargetView(view, colour);
        // The view is D32_FLOAT, which has no stencil part, so the stencil flag has nothing to
        // clear. Passing it must still be accepted.
        m_Context->ClearDepthStencilView(depthViews[0], D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);

        // Resize in the renderer's order: release every target while still
        // bound, then bind one null view, then resize.
        for (ID3D11Texture2D*& texture : textures)
            SafeRelease(texture);
        for (ID3D11RenderTargetView*& view : targetViews)
            SafeRelease(view);
        for (ID3D11ShaderResourceView*& view : resourceViews)
            SafeRelease(view);
        for (int slot = 0; slot < 2; ++slot)
        {
            SafeRelease(depthViews[slot]);
            SafeRelease(depthResources[slot]);
        }
        SafeRelease(backBufferView);
        SafeRelease(backBuffer);
        // Binding replaces the whole set of targets, so one null view also clears slots 1 and 2
        // and the depth view. Until then the context still refers to the back buffer, and
        // ResizeBuffers fails while such references remain.
        ID3D11RenderTargetView* nullViews[1] = {nullptr};
        m_Context->OMSetRenderTargets(1, nullViews, NULL);

        // The stored description is updated first, then supplies the new size together with the
        // unchanged buffer count, format and flags.
        m_SwapChainDesc->BufferDesc.Width = 80;
        m_SwapChainDesc->BufferDesc.Height = 60;
        ASSERT_FALSE(FAILED(m_SwapChain->ResizeBuffers(m_SwapChainDesc->BufferCount, m_SwapChainDesc->BufferDesc.Width,
                                                       m_SwapChainDesc->BufferDesc.Height,
                                                       m_SwapChainDesc->BufferDesc.Format, m_SwapChainDesc->Flags)));
    }
    // Asks the swap chain for its buffer again, since the earlier pointer was released before the
    // resize.
    ID3D11Texture2D* backBuffer = nullptr;
    ASSERT_FALSE(FAILED(m_SwapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), (LPVOID*)&backBuffer)));
    D3D11_TEXTURE2D_DESC desc;
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 80u);
    EXPECT_EQ(desc.Height, 60u);
    backBuffer->Release();
}

TEST_F(RendererSurface, EveryStateOfTheStateTablesIsAccepted)
{
    // Blend states 1, 2, 0, each modifying the previous description.
    D3D11_BLEND_DESC blendDesc;
    // Zeroing matters because entries 1 to 7 of the render target array are never written below.
    ZeroMemory(&blendDesc, sizeof(blendDesc));
    blendDesc.AlphaToCoverageEnable = FALSE;
    // With independent blending off, the settings of target 0 apply to the others as well.
    blendDesc.IndependentBlendEnable = FALSE;
    blendDesc.RenderTarget[0].BlendEnable = TRUE;
    // Ordinary transparency: a source alpha of 0.25 gives a quarter of the new colour plus three
    // quarters of the old one.
    blendDesc.RenderTarget[0].SrcBlend = D3D11_BLEND_SRC_ALPHA;
    blendDesc.RenderTarget[0].DestBlend = D3D11_BLEND_INV_SRC_ALPHA;
    blendDesc.RenderTarget[0].BlendOp = D3D11_BLEND_OP_ADD;
    blendDesc.RenderTarget[0].SrcBlendAlpha = D3D11_BLEND_ONE;
    blendDesc.RenderTarget[0].DestBlendAlpha = D3D11_BLEND_ONE;
    blendDesc.RenderTarget[0].BlendOpAlpha = D3D11_BLEND_OP_ADD;
    blendDesc.RenderTarget[0].RenderTargetWriteMask = D3D11_COLOR_WRITE_ENABLE_ALL;
    ID3D11BlendState* blendStates[3] = {};
    EXPECT_FALSE(FAILED(m_Device->CreateBlendState(&blendDesc, &blendStates[1])));
    // Keeps the source factor but leaves the old colour at full strength, so colours add up.
    blendDesc.RenderTarget[0].DestBlend = D3D11_BLEND_ONE;
    EXPECT_FALSE(FAILED(m_Device->CreateBlendState(&blendDesc, &blendStates[2])));
    // Turns blending off; the factors left over from the previous state then have no effect.
    blendDesc.RenderTarget[0].BlendEnable = FALSE;
    EXPECT_FALSE(FAILED(m_Device->CreateBlendState(&blendDesc, &blendStates[0])));

    // Depth states 0 to 6.
    D3D11_DEPTH_STENCIL_DESC depthDesc;
    ZeroMemory(&depthDesc, sizeof(depthDesc));
    depthDesc.StencilReadMask = 0xFF;
    depthDesc.StencilWriteMask = 0xFF;
    // Where the depth test fails, front faces raise the stencil count and back faces lower it. The
    // stencil comparison always passes, so the reference value does not influence the outcome.
    // These settings are shared by all seven states.
    depthDesc.FrontFace.StencilFailOp = D3D11_STENCIL_OP_KEEP;
    depthDesc.FrontFace.StencilDepthFailOp = D3D11_STENCIL_OP_INCR;
    depthDesc.FrontFace.StencilPassOp = D3D11_STENCIL_OP_KEEP;
    depthDesc.FrontFace.StencilFunc = D3D11_COMPARISON_ALWAYS;
    depthDesc.BackFace.StencilFailOp = D3D11_STENCIL_OP_KEEP;
    depthDesc.BackFace.StencilDepthFailOp = D3D11_STENCIL_OP_DECR;
    depthDesc.BackFace.StencilPassOp = D3D11_STENCIL_OP_KEEP;
    depthDesc.BackFace.StencilFunc = D3D11_COMPARISON_ALWAYS;
    // Holds the three settings that differ from one depth state to the next.
    struct DepthRow
    {
        BOOL enable;
        D3D11_DEPTH_WRITE_MASK write;
        D3D11_COMPARISON_FUNC func;
    };
    // The position in the table is the state number. Row 1 is the one that writes depth; rows 2 to
    // 6 test against existing depth without changing it, and row 0 does not test at all.
    const DepthRow depthRows[] = {
        {FALSE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ALL, D3D11_COMPARISON_LESS},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_EQUAL},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_LESS_EQUAL},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_GREATER},
        {TRUE, D3D11_DEPTH_WRITE_MASK_ZERO, D3D11_COMPARISON_GREATER_EQUAL},
    };
    ID3D11DepthStencilState* depthStates[7] = {};
    for (int i = 0; i < 7; ++i)
    {
        depthDesc.DepthEnable = depthRows[i].enable;
        depthDesc.DepthWriteMask = depthRows[i].write;
        depthDesc.DepthFunc = depthRows[i].func;
        // Stencil goes on and off together with depth, so state 0 uses neither.
        depthDesc.StencilEnable = depthRows[i].enable;
        EXPECT_FALSE(FAILED(m_Device->CreateDepthStencilState(&depthDesc, &depthStates[i]))) << i;
    }

    // Rasterizer states 0, 1, 2, 3, 5, 4.
    D3D11_RASTERIZER_DESC rasterDesc;
    // The one description is changed step by step, so each state inherits what the previous one
    // left behind. Moving a block changes the states that come after it.
    ZeroMemory(&rasterDesc, sizeof(rasterDesc));
    rasterDesc.AntialiasedLineEnable = true;
    rasterDesc.CullMode = D3D11_CULL_BACK;
    rasterDesc.DepthBias = 0;
    rasterDesc.DepthBiasClamp = 0.0f;
    rasterDesc.DepthClipEnable = true;
    rasterDesc.FillMode = D3D11_FILL_SOLID;
    rasterDesc.FrontCounterClockwise = true;
    rasterDesc.MultisampleEnable = true;
    rasterDesc.ScissorEnable = false;
    rasterDesc.SlopeScaledDepthBias = 0.0f;
    ID3D11RasterizerState* rasterStates[6] = {};
    EXPECT_FALSE(FAILED(m_Device->CreateRasterizerState(&rasterDesc, &rasterStates[0])));
    rasterDesc.CullMode = D3D11_CULL_NONE;
    EXPECT_FALSE(FAILED(m_Device->CreateRasterizerState(&rasterDesc, &rasterStates[1])));
    // State 2 is state 1 with the scissor test switched on.
    rasterDesc.ScissorEnable = true;
    EXPECT_FALSE(FAILED(m_Device->CreateRasterizerState(&rasterDesc, &rasterStates[2])));
    // Scissoring has to be switched off again here, or states 3, 5 and 4 would inherit it.
    rasterDesc.ScissorEnable = false;
    rasterDesc.CullMode = D3D11_CULL_FRONT;
    EXPECT_FALSE(FAILED(m_Device->CreateRasterizerState(&rasterDesc, &rasterStates[3])));
    // State 5 draws wireframe and changes four fields. State 4 is made after it, although its
    // number is lower.
    rasterDesc.FillMode = D3D11_FILL_WIREFRAME;
    rasterDesc.CullMode = D3D11_CULL_NONE;
    rasterDesc.FrontCounterClockwise = false;
    rasterDesc.AntialiasedLineEnable = false;
    EXPECT_FALSE(FAILED(m_Device->CreateRasterizerState(&rasterDesc, &rasterStates[5])));
    // First undoes all four changes of the wireframe state, then adds the bias. Leaving one out
    // would carry it into state 4. The constant and slope-scaled bias push depth values away from
    // the viewer, more so on surfaces seen at a steep angle.
    rasterDesc.FillMode = D3D11_FILL_SOLID;
    rasterDesc.CullMode = D3D11_CULL_FRONT;
    rasterDesc.FrontCounterClockwise = true;
    rasterDesc.AntialiasedLineEnable = true;
    rasterDesc.DepthBias = 1;
    rasterDesc.SlopeScaledDepthBias = 1.0f;
    EXPECT_FALSE(FAILED(m_Device->CreateRasterizerState(&rasterDesc, &rasterStates[4])));

    // Sampler states 4, 3, 0, 1, 2.
    D3D11_SAMPLER_DESC samplerDesc;
    ZeroMemory(&samplerDesc, sizeof(samplerDesc));
    samplerDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
    samplerDesc.AddressU = D3D11_TEXTURE_ADDRESS_WRAP;
    samplerDesc.AddressV = D3D11_TEXTURE_ADDRESS_WRAP;
    samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    samplerDesc.MipLODBias = 0.0f;
    samplerDesc.MaxAnisotropy = 1;
    samplerDesc.ComparisonFunc = D3D11_COMPARISON_ALWAYS;
    samplerDesc.MinLOD = 0;
    // After zeroing, the upper limit would be 0 and sampling would stay on the largest mip level.
    // This value removes the limit.
    samplerDesc.MaxLOD = D3D11_FLOAT32_MAX;
    ID3D11SamplerState* samplers[5] = {};
    EXPECT_FALSE(FAILED(m_Device->CreateSamplerState(&samplerDesc, &samplers[4])));
    // Changes only the addressing, so sampler 3 keeps the point filter of sampler 4.
    samplerDesc.AddressU = samplerDesc.AddressV = samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    EXPECT_FALSE(FAILED(m_Device->CreateSamplerState(&samplerDesc, &samplers[3])));
    samplerDesc.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    samplerDesc.AddressU = samplerDesc.AddressV = samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    EXPECT_FALSE(FAILED(m_Device->CreateSamplerState(&samplerDesc, &samplers[0])));
    samplerDesc.AddressU = samplerDesc.AddressV = samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
    EXPECT_FALSE(FAILED(m_Device->CreateSamplerState(&samplerDesc, &samplers[1])));
    // This sampler returns the result of a comparison instead of a colour. Outside the texture it
    // reads the border value 1, and with LESS a reference depth of 0.7 passes against it, so
    // places beyond the edge of a shadow map count as lit.
    samplerDesc.Filter = D3D11_FILTER_COMPARISON_MIN_MAG_MIP_LINEAR;
    samplerDesc.AddressU = samplerDesc.AddressV = samplerDesc.AddressW = D3D11_TEXTURE_ADDRESS_BORDER;
    samplerDesc.ComparisonFunc = D3D11_COMPARISON_LESS;
    for (float& channel : samplerDesc.BorderColor)
        channel = 1.0f;
    EXPECT_FALSE(FAILED(m_Device->CreateSamplerState(&samplerDesc, &samplers[2])));

    // Compare-and-bind: the second request of the same value makes no call.
    Vireo::D3D11::ResetCallCounters(m_Context);
    // The counters were just set to zero, so the numbers below come from these six calls alone.
    const float blendFactor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    m_Context->OMSetBlendState(blendStates[1], blendFactor, 0xFFFFFFFF);
    m_Context->OMSetDepthStencilState(depthStates[1], 1);
    m_Context->RSSetState(rasterStates[2]);
    // Left, top, right and bottom, so this is a 16 x 16 area in the corner.
    const D3D11_RECT scissor = {0, 0, 16, 16};
    m_Context->RSSetScissorRects(1, &scissor);
    // Binds samplers 0 and 1 in one call, taking them from neighbouring array entries.
    m_Context->PSSetSamplers(0, 2, &samplers[0]);
    m_Context->GSSetSamplers(0, 1, &samplers[0]);
    const Vireo::D3D11::CallCounters counters = Vireo::D3D11::GetCallCounters(m_Context);
    EXPECT_EQ(counters.blendStateSets, 1u);
    EXPECT_EQ(counters.depthStencilStateSets, 1u);
    EXPECT_EQ(counters.rasterizerStateSets, 1u);
    // Calls are counted, not samplers: one for the pixel stage with two samplers and one for the
    // geometry stage make 2.
    EXPECT_EQ(counters.samplerSets, 2u);

    // state is a copy of the array entry, so these loops drop the references but leave the old
    // addresses in the arrays, which are not used again.
    for (auto* state : blendStates)
        SafeRelease(state);
    for (auto* state : depthStates)
        SafeRelease(state);
    for (auto* state : rasterStates)
        SafeRelease(state);
    for (auto* state : samplers)
        SafeRelease(state);
}

TEST_F(RendererSurface, BuffersAndTexturesOfTheResourceManagers)
{
    // The 26 constant buffers, dynamic and without initial data.
    const UINT constantSizes[26] = {192, 256, 128, 128, 16,  5120, 32, 32, 32, 128, 16, 32, 48,
                                    112, 16,  48,  48,  64, 32,  2048, 656, 96, 16, 16,  32, 32};
    std::vector<ID3D11Buffer*> constantBuffers;
    for (UINT size : constantSizes)
        constantBuffers.push_back(
            MakeBuffer(size, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0, nullptr));
    D3D11_MAPPED_SUBRESOURCE mapped;
    // Entry 19 is the 2048-byte buffer, which is the length cleared below. Discarding hands out
    // memory with undefined contents, so the write covers the whole buffer.
    ASSERT_FALSE(FAILED(m_Context->Map(constantBuffers[19], 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)));
    std::memset(mapped.pData, 0, 2048);
    m_Context->Unmap(constantBuffers[19], 0);
    m_Context->VSSetConstantBuffers(0, 1, &constantBuffers[0]);
    // Binds two buffers from consecutive vector entries: 6 goes to slot 2 and 7 to slot 3.
    m_Context->PSSetConstantBuffers(2, 2, &constantBuffers[6]);
    m_Context->GSSetConstantBuffers(0, 1, &constantBuffers[3]);
    m_Context->CSSetConstantBuffers(0, 1, &constantBuffers[25]);

    // The dynamic triangle buffer and a debug-line buffer, both filled from
    // zeroed CPU arrays; the quad's default-usage vertex and index buffers.
    std::vector<char> zeros(size_t(833333) * 28);
    ID3D11Buffer* dynamicModel = MakeBuffer(132000 * 56, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER,
                                            D3D11_CPU_ACCESS_WRITE, 0, 0, zeros.data());
    ID3D11Buffer* debugLines = MakeBuffer(833333 * 28, D3D11_USAGE_DYNAMIC, D3D11_BIND_VERTEX_BUFFER,
                                          D3D11_CPU_ACCESS_WRITE, 0, 0, zeros.data());
    // Two triangles that share the edge between corners 0 and 2.
    const unsigned int indices[6] = {3, 2, 0, 2, 1, 0};
    ID3D11Buffer* quadVertices =
        MakeBuffer(4 * 56, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0, zeros.data());
    ID3D11Buffer* quadIndices = MakeBuffer(sizeof(indices), D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0,
                                           indices);
    // Map reuses the same local structure, so its earlier pointer, already unmapped, is replaced.
    ASSERT_FALSE(FAILED(m_Context->Map(debugLines, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)));
    // Two vertices of 28 bytes, which is one line.
    std::memcpy(mapped.pData, zeros.data(), 28 * 2);
    m_Context->Unmap(debugLines, 0);
    // The stride must match the vertex size of the buffer being bound: 56 bytes for the quad here
    // and 28 for the lines below. The variable can be reused because the value is read during the
    // call.
    UINT stride = 56, offset = 0;
    m_Context->IASetVertexBuffers(0, 1, &quadVertices, &stride, &offset);
    m_Context->IASetIndexBuffer(quadIndices, DXGI_FORMAT_R32_UINT, 0);
    m_Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    stride = 28;
    m_Context->IASetVertexBuffers(0, 1, &debugLines, &stride, &offset);
    m_Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_LINELIST);

    // The largest particle tier and the GPU particle buffers.
    std::vector<char> instances(size_t(500000) * 48);
    ID3D11Buffer* tier = MakeBuffer(500000 * 48, D3D11_USAGE_DYNAMIC, D3D11_BIND_SHADER_RESOURCE,
                                    D3D11_CPU_ACCESS_WRITE, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 48,
                                    instances.data());
    // The count given to the view has to agree with the buffer, which holds 500000 records of the
    // declared stride.
    ID3D11ShaderResourceView* tierView = BufferView(tier, 500000);
    std::vector<char> particles(size_t(200000) * 32);
    // Default usage with both bind flags, so a shader can read the particles through one view and
    // write them through another. No CPU access is requested, since a default-usage buffer of this
    // kind is not mapped.
    ID3D11Buffer* particleBuffer =
        MakeBuffer(200000 * 32, D3D11_USAGE_DEFAULT, D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS, 0,
                   D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 32, particles.data());
    ID3D11ShaderResourceView* particleView = BufferView(particleBuffer, 200000);
    D3D11_UNORDERED_ACCESS_VIEW_DESC uavDesc;
    ZeroMemory(&uavDesc, sizeof(uavDesc));
    // As with the shader view, a structured buffer takes no format here.
    uavDesc.Format = DXGI_FORMAT_UNKNOWN;
    uavDesc.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    uavDesc.Buffer.FirstElement = 0;
    uavDesc.Buffer.Flags = 0;
    uavDesc.Buffer.NumElements = 200000;
    ID3D11UnorderedAccessView* particleAccess = nullptr;
    EXPECT_FALSE(FAILED(m_Device->CreateUnorderedAccessView(particleBuffer, &uavDesc, &particleAccess)));
    // Needs 200000 * 16 = 3200000 bytes, the first half of the particle array.
    ID3D11Buffer* particleVertices = MakeBuffer(200000 * 16, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0,
                                                particles.data());

    // The 4 x 4 noise texture (float vectors behind an 8-bit declaration) and
    // a raw-pixel texture.
    float noise[4 * 4 * 4] = {};
    D3D11_TEXTURE2D_DESC textureDesc;
    ZeroMemory(&textureDesc, sizeof(textureDesc));
    textureDesc.Width = 4;
    textureDesc.Height = 4;
    textureDesc.MipLevels = 1;
    textureDesc.ArraySize = 1;
    textureDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    textureDesc.SampleDesc.Count = 1;
    textureDesc.Usage = D3D11_USAGE_DEFAULT;
    textureDesc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    D3D11_SUBRESOURCE_DATA initData;
    initData.pSysMem = noise;
    // One row is 4 texels of 4 bytes. The slice pitch below has no effect on a 2-D texture.
    initData.SysMemPitch = 4 * 4;
    initData.SysMemSlicePitch = 4 * 4 * 4;
    ID3D11Texture2D* noiseTexture = nullptr;
    ASSERT_FALSE(FAILED(m_Device->CreateTexture2D(&textureDesc, &initData, &noiseTexture)));
    ID3D11ShaderResourceView* noiseView = nullptr;
    ASSERT_FALSE(FAILED(m_Device->CreateShaderResourceView(noiseTexture, NULL, &noiseView)));
    // The view keeps the texture alive, so the local reference can go right away.
    noiseTexture->Release();
    m_Context->PSSetShaderResources(1, 1, &noiseView);
    // Five null views clear slots 0 to 4, including slot 1, where the noise texture was just
    // bound. The context then no longer refers to it when the view is released.
    ID3D11ShaderResourceView* nullViews[5] = {};
    m_Context->PSSetShaderResources(0, 5, nullViews);

    // Views are released before the buffers they look into. None of these are members, so TearDown
    // would not release them.
    SafeRelease(noiseView);
    SafeRelease(particleVertices);
    SafeRelease(particleAccess);
    SafeRelease(particleView);
    SafeRelease(particleBuffer);
    SafeRelease(tierView);
    SafeRelease(tier);
    SafeRelease(quadIndices);
    SafeRelease(quadVertices);
    SafeRelease(debugLines);
    SafeRelease(dynamicModel);
    for (ID3D11Buffer*& buffer : constantBuffers)
        SafeRelease(buffer);
}

TEST_F(RendererSurface, FixedResourceFilesLoadByTheirEnginePaths)
{
    // The paths are relative, so the test has to run from the folder that contains resources.
    const char* textures[] = {
        ".\\resources\\textures\\default\\DefaultModelTexture.DDS",
        ".\\resources\\textures\\default\\DefaultNormalMap.DDS",
        ".\\resources\\textures\\default\\DefaultRoughnessMap.DDS",
        ".\\resources\\textures\\default\\DefaultMetallicMap.DDS",
        ".\\resources\\textures\\default\\DefaultEmessiveMap.DDS",
        ".\\resources\\textures\\TAKEDISBITCH.DDS",
    };
    // EXPECT is used so that one missing file does not hide the results for the others.
    for (const char* path : textures)
    {
        ID3D11ShaderResourceView* view = nullptr;
        EXPECT_FALSE(FAILED(D3DX11CreateShaderResourceViewFromFileA(m_Device, path, NULL, NULL, &view, NULL)))
            << path;
        EXPECT_NE(view, nullptr) << path;
        SafeRelease(view);
    }
    // The models are read with the engine's own spelling of the path too.
    for (const char* path : {".\\resources\\models\\default\\Cube.zrv", ".\\resources\\models\\default\\Sphere.zrv",
                             ".\\resources\\models\\default\\Cone.zrv"})
    {
        // Skips the leading dot and backslash and turns the remaining separators round, which
        // gives resources/models/default/Cube.zrv for the first entry. A standard stream does not
        // take backslashes as separators on every platform.
        std::string local = path + 2;
        std::replace(local.begin(), local.end(), '\\', '/');
        std::ifstream file(local, std::ios::binary);
        EXPECT_TRUE(file.good()) << path;
        // The first byte must be the character 0. An empty file yields the end-of-file value
        // instead and fails here.
        EXPECT_EQ(file.get(), '0') << path;
    }
}

TEST_F(RendererSurface, ShaderSlotsLoadAtFeatureLevel10_1)
{
    // A vertex shader whose first input is four floats, loaded with the
    // reflection-made layout (first element three floats) and drawn.
    ID3D10Blob* vs = Compile("Test_VS.hlsl", R"(
struct In { float4 position : POSITION; float2 uv : TEXCOORD0; float3 normal : NORMAL; };
float4 main(In i) : SV_POSITION { return float4(i.position.xy, 0.5, i.position.w); }
)",
                             "vs_4_0");
    ID3D10Blob* ps = Compile("Test_PS.hlsl", "float4 main() : SV_TARGET { return float4(0, 1, 0, 1); }", "ps_4_0");
    // Passes each triangle through unchanged, so the picture shows whether the geometry stage ran
    // and forwarded its input.
    ID3D10Blob* gs = Compile("Test_GS.hlsl", R"(
struct V { float4 position : SV_POSITION; };
[maxvertexcount(3)] void main(triangle V input[3], inout TriangleStream<V> output)
{
    for (int i = 0; i < 3; ++i) output.Append(input[i]);
}
)",
                             "gs_4_0");
    // One group handles 512 particles. The constant buffer packs parameters at byte 0, deltaTime
    // at 8, time at 12 and values at 16, 32 bytes together, and the array copied into it below
    // follows that order.
    ID3D10Blob* cs = Compile("Test_CS.hlsl", R"(
struct Particle { float4 position; float4 velocity; };
StructuredBuffer<Particle> input : register(t0);
RWStructuredBuffer<Particle> output : register(u0);
cbuffer ParticleUpdateBuffer : register(b0) { float2 parameters; float deltaTime; float time; float4 values; };
[numthreads(512, 1, 1)] void main(uint3 id : SV_DispatchThreadID)
{
    Particle p = input[id.x];
    p.position.xyz += p.velocity.xyz * deltaTime;
    output[id.x] = p;
}
)",
                             "cs_4_0");
    // Compile only reports a failure and returns null, so the test has to stop here before the
    // blobs are used.
    ASSERT_TRUE(vs && ps && gs && cs);

    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11PixelShader* pixelShader = nullptr;
    ID3D11GeometryShader* geometryShader = nullptr;
    ID3D11ComputeShader* computeShader = nullptr;
    ASSERT_FALSE(FAILED(m_Device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), NULL, &vertexShader)));
    ASSERT_FALSE(FAILED(m_Device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), NULL, &pixelShader)));
    ASSERT_FALSE(
        FAILED(m_Device->CreateGeometryShader(gs->GetBufferPointer(), gs->GetBufferSize(), NULL, &geometryShader)));
    ASSERT_FALSE(
        FAILED(m_Device->CreateComputeShader(cs->GetBufferPointer(), cs->GetBufferSize(), NULL, &computeShader)));
    ID3D11InputLayout* layout = InputLayoutFromReflection(vs);
    ASSERT_NE(layout, nullptr);

    // Draw one 56-byte-vertex triangle covering the target through all three
    // graphics stages; w comes in as 1 from the three-float element.
    BindClearedBackBuffer();
    // Each vertex has 14 floats, or 56 bytes, and those not listed are zero. The corners reach out
    // to 3, so one triangle covers the whole -1 to 1 square.
    float vertices[3][14] = {{-1, -1, 0}, {-1, 3, 0}, {3, -1, 0}};
    ID3D11Buffer* vertexBuffer = MakeBuffer(sizeof(vertices), D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0,
                                            vertices);
    D3D11_RASTERIZER_DESC rasterDesc;
    ZeroMemory(&rasterDesc, sizeof(rasterDesc));
    rasterDesc.FillMode = D3D11_FILL_SOLID;
    // Without culling, the winding of the triangle does not matter.
    rasterDesc.CullMode = D3D11_CULL_NONE;
    rasterDesc.DepthClipEnable = true;
    ID3D11RasterizerState* raster = nullptr;
    ASSERT_FALSE(FAILED(m_Device->CreateRasterizerState(&rasterDesc, &raster)));
    m_Context->RSSetState(raster);
    UINT stride = 56, offset = 0;
    m_Context->IASetVertexBuffers(0, 1, &vertexBuffer, &stride, &offset);
    m_Context->IASetInputLayout(layout);
    m_Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    m_Context->VSSetShader(vertexShader, NULL, 0);
    m_Context->GSSetShader(geometryShader, NULL, 0);
    m_Context->PSSetShader(pixelShader, NULL, 0);
    m_Context->Draw(3, 0);
    // The geometry shader stays bound until it is replaced, so it is taken off once the draw is
    // done.
    m_Context->GSSetShader(NULL, NULL, 0);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(Vireo::D3D11::ReadPixels(m_BackBuffer, pixels));
    // Row 24, column 32: (24 * 64 + 32) * 4 = 6272. The green byte is the next one, and 255 there
    // can only come from the pixel shader, as the target was cleared to black.
    const size_t middle = (size_t(k_Height / 2) * size_t(k_Width) + size_t(k_Width / 2)) * 4;
    EXPECT_EQ(pixels[middle + 1], 255);

    // One GPU particle step: A's view in, B's unordered access out.
    struct Particle
    {
        float position[4];
        float velocity[4];
    };
    // 1024 particles fill exactly two groups of 512. The large fourth value is not touched by the
    // shader, so it shows whether w is copied exactly.
    std::vector<Particle> particles(1024, Particle{{1, 2, 3, 100000000.0f}, {1, 0, -1, 0}});
    ID3D11Buffer* bufferA =
        MakeBuffer(UINT(particles.size() * 32), D3D11_USAGE_DEFAULT,
                   D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS, 0, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED,
                   32, particles.data());
    // Starts with the same contents as A. If the shader did not write to it, x would still be 1
    // and the check for 1.5 below would fail.
    ID3D11Buffer* bufferB =
        MakeBuffer(UINT(particles.size() * 32), D3D11_USAGE_DEFAULT,
                   D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS, 0, D3D11_RESOURCE_MISC_BUFFER_STRUCTURED,
                   32, particles.data());
    ID3D11ShaderResourceView* viewA = BufferView(bufferA, UINT(particles.size()));
    D3D11_UNORDERED_ACCESS_VIEW_DESC uavDesc;
    // Zeroing leaves the first element and the flags at 0, so the view covers the buffer from its
    // start.
    ZeroMemory(&uavDesc, sizeof(uavDesc));
    uavDesc.Format = DXGI_FORMAT_UNKNOWN;
    uavDesc.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    uavDesc.Buffer.NumElements = UINT(particles.size());
    ID3D11UnorderedAccessView* accessB = nullptr;
    ASSERT_FALSE(FAILED(m_Device->CreateUnorderedAccessView(bufferB, &uavDesc, &accessB)));
    ID3D11Buffer* update =
        MakeBuffer(32, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0, nullptr);
    D3D11_MAPPED_SUBRESOURCE mapped;
    ASSERT_FALSE(FAILED(m_Context->Map(update, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)));
    // The third value is deltaTime, 0.5, and the fourth is time, 10, which the shader does not
    // use.
    const float values[8] = {0, 0, 0.5f, 10, 0, 0, 0, 0};
    std::memcpy(mapped.pData, values, sizeof values);
    m_Context->Unmap(update, 0);
    m_Context->CSSetShader(computeShader, NULL, 0);
    m_Context->CSSetShaderResources(0, 1, &viewA);
    m_Context->CSSetUnorderedAccessViews(0, 1, &accessB, NULL);
    m_Context->CSSetConstantBuffers(0, 1, &update);
    // Two groups of 512 threads, one thread per particle.
    m_Context->Dispatch(2, 1, 1);
    ID3D11ShaderResourceView* nullView = nullptr;
    ID3D11UnorderedAccessView* nullAccess = nullptr;
    // Both buffers are taken off the compute stage before B is read back and before the views are
    // released.
    m_Context->CSSetShaderResources(0, 1, &nullView);
    m_Context->CSSetUnorderedAccessViews(0, 1, &nullAccess, NULL);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(Vireo::D3D11::ReadBuffer(bufferB, bytes));
    Particle last;
    // The last of the 1024 particles, at byte 32736, belongs to the second group, so its values
    // show that both groups ran.
    std::memcpy(&last, bytes.data() + 1023 * 32, 32);
    // x goes from 1 to 1 + 1 * 0.5 = 1.5 and z from 3 to 3 - 1 * 0.5 = 2.5, while w must be
    // unchanged.
    EXPECT_FLOAT_EQ(last.position[0], 1.5f);
    EXPECT_FLOAT_EQ(last.position[2], 2.5f);
    EXPECT_FLOAT_EQ(last.position[3], 100000000.0f);

    SafeRelease(update);
    SafeRelease(accessB);
    SafeRelease(viewA);
    SafeRelease(bufferB);
    SafeRelease(bufferA);
    SafeRelease(raster);
    SafeRelease(vertexBuffer);
    SafeRelease(layout);
    SafeRelease(computeShader);
    SafeRelease(geometryShader);
    SafeRelease(pixelShader);
    SafeRelease(vertexShader);
    SafeRelease(cs);
    SafeRelease(gs);
    SafeRelease(ps);
    SafeRelease(vs);
}

TEST_F(RendererSurface, ParticleQuadsFromAnIndexBufferAndInstanceRecordsAlone)
{
    // Four corners per particle from the vertex id, the particle's record
    // from a dynamic structured buffer; no vertex buffer, no input layout.
    ID3D10Blob* vs = Compile("Particle_VS.hlsl", R"(
struct Instance { float4 position; float4 colour; float4 extra; };
StructuredBuffer<Instance> instances : register(t0);
struct Out { float4 position : SV_POSITION; float4 colour : COLOR0; };
Out main(uint id : SV_VertexID)
{
    Instance p = instances[id / 4];
    uint corner = id % 4;
    float2 offset = float2(corner == 1 || corner == 2 ? 1 : -1, corner >= 2 ? -1 : 1) * p.position.w;
    Out o;
    o.position = float4(p.position.xy + offset, 0.5, 1);
    o.colour = p.colour;
    return o;
}
)",
                             "vs_4_0");
    ID3D10Blob* ps = Compile("Particle_PS.hlsl", R"(
struct Out { float4 position : SV_POSITION; float4 colour : COLOR0; };
float4 main(Out i) : SV_TARGET { return i.colour; }
)",
                             "ps_4_0");
    ASSERT_TRUE(vs && ps);
    ID3D11VertexShader* vertexShader = nullptr;
    ID3D11PixelShader* pixelShader = nullptr;
    ASSERT_FALSE(FAILED(m_Device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), NULL, &vertexShader)));
    ASSERT_FALSE(FAILED(m_Device->CreatePixelShader(ps->GetBufferPointer(), ps->GetBufferSize(), NULL, &pixelShader)));

    // The vector of zeros is a temporary, but it lives until the end of this full statement, long
    // enough for MakeBuffer to read it.
    ID3D11Buffer* tier = MakeBuffer(500 * 48, D3D11_USAGE_DYNAMIC, D3D11_BIND_SHADER_RESOURCE, D3D11_CPU_ACCESS_WRITE,
                                    D3D11_RESOURCE_MISC_BUFFER_STRUCTURED, 48, std::vector<char>(500 * 48).data());
    ID3D11ShaderResourceView* tierView = BufferView(tier, 500);
    std::vector<unsigned int> indices;
    // Splits each quad into the triangles 0-1-2 and 0-2-3, shifted by four per particle; particle
    // 1 gets 4, 5, 6, 4, 6, 7. Both run clockwise on screen, the front side under the default
    // rasterizer state, which this test does not replace.
    for (unsigned int k = 0; k < 500; ++k)
        for (unsigned int i : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(4 * k + i);
    ID3D11Buffer* indexBuffer = MakeBuffer(UINT(indices.size() * 4), D3D11_USAGE_DYNAMIC, D3D11_BIND_INDEX_BUFFER,
                                           D3D11_CPU_ACCESS_WRITE, 0, 0, indices.data());

    // Two particles: red at the left half's centre, blue at the right's.
    const float records[2][12] = {{-0.5f, 0, 0, 0.25f, 1, 0, 0, 1}, {0.5f, 0, 0, 0.25f, 0, 0, 1, 1}};
    D3D11_MAPPED_SUBRESOURCE mapped;
    ASSERT_FALSE(FAILED(m_Context->Map(tier, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped)));
    // Writes 96 bytes, two records. After a discard the rest of the buffer is undefined, so the
    // draw must not go past particle 1.
    std::memcpy(mapped.pData, records, sizeof records);
    m_Context->Unmap(tier, 0);

    BindClearedBackBuffer();
    ID3D11Buffer* noBuffer = nullptr;
    UINT stride = 0, offset = 0;
    // Clears the slot on purpose, as the vertex shader takes nothing but the vertex id. For the
    // same reason the input layout is NULL.
    m_Context->IASetVertexBuffers(0, 1, &noBuffer, &stride, &offset);
    m_Context->IASetInputLayout(NULL);
    m_Context->IASetIndexBuffer(indexBuffer, DXGI_FORMAT_R32_UINT, 0);
    m_Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    m_Context->VSSetShader(vertexShader, NULL, 0);
    m_Context->PSSetShader(pixelShader, NULL, 0);
    // The records are read in the vertex stage, so the view is bound there and not to the pixel
    // stage.
    m_Context->VSSetShaderResources(0, 1, &tierView);
    // Six indices for each of the two particles written above.
    m_Context->DrawIndexed(2 * 6, 0, 0);

    std::vector<uint8_t> pixels;
    ASSERT_TRUE(Vireo::D3D11::ReadPixels(m_BackBuffer, pixels));
    // Takes fractions of the width and height and returns red, green and blue. For (0.25, 0.5)
    // that is column 16 of row 24, byte 6208.
    auto at = [&](float u, float v) {
        const size_t i = (size_t(v * k_Height) * size_t(k_Width) + size_t(u * k_Width)) * 4;
        return std::vector<int>{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    // The red quad runs from -0.75 to -0.25 in x, which is 0.125 to 0.375 of the width, so a
    // quarter of the way across lies in its middle. The blue quad mirrors it.
    EXPECT_EQ(at(0.25f, 0.5f), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(at(0.75f, 0.5f), (std::vector<int>{0, 0, 255}));
    // Row 2 lies above both quads and must still show the clear colour.
    EXPECT_EQ(at(0.5f, 0.05f), (std::vector<int>{0, 0, 0}));

    SafeRelease(indexBuffer);
    SafeRelease(tierView);
    SafeRelease(tier);
    SafeRelease(pixelShader);
    SafeRelease(vertexShader);
    SafeRelease(ps);
    SafeRelease(vs);
}

TEST_F(RendererSurface, ShadowMapDrawnWithNoRenderTargetAndNoPixelShader)
{
    // Builds the triangle from the vertex id alone. Ids 0, 1 and 2 give p = (0,0), (2,0) and
    // (0,2), which become the corners (-1,1), (3,1) and (-1,-3) and cover the whole target at
    // depth 0.25.
    ID3D10Blob* vs = Compile("PreDepth_VS.hlsl", R"(
float4 main(uint id : SV_VertexID) : SV_POSITION
{
    float2 p = float2((id << 1) & 2, id & 2);
    return float4(p * float2(2, -2) + float2(-1, 1), 0.25, 1);
}
)",
                             "vs_4_0");
    ASSERT_TRUE(vs);
    ID3D11VertexShader* vertexShader = nullptr;
    ASSERT_FALSE(FAILED(m_Device->CreateVertexShader(vs->GetBufferPointer(), vs->GetBufferSize(), NULL, &vertexShader)));

    ID3D11Texture2D* shadowTexture = MakeDepthTexture(1024, 1024);
    ASSERT_NE(shadowTexture, nullptr);
    D3D11_DEPTH_STENCIL_VIEW_DESC dsvDesc;
    // Leaves the mip slice at 0, the only level this texture has.
    ZeroMemory(&dsvDesc, sizeof(dsvDesc));
    dsvDesc.Format = DXGI_FORMAT_D32_FLOAT;
    dsvDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    ID3D11DepthStencilView* shadowDepth = nullptr;
    ASSERT_FALSE(FAILED(m_Device->CreateDepthStencilView(shadowTexture, &dsvDesc, &shadowDepth)));

    D3D11_RASTERIZER_DESC rasterDesc;
    ZeroMemory(&rasterDesc, sizeof(rasterDesc));
    rasterDesc.FillMode = D3D11_FILL_SOLID;
    rasterDesc.CullMode = D3D11_CULL_FRONT;
    rasterDesc.FrontCounterClockwise = true;
    // On this flat triangle the slope part adds nothing, and one unit of constant bias at depth
    // 0.25 is far below the tolerance used at the end.
    rasterDesc.DepthBias = 1;
    rasterDesc.SlopeScaledDepthBias = 1.0f;
    rasterDesc.DepthClipEnable = true;
    ID3D11RasterizerState* shadowBias = nullptr;
    ASSERT_FALSE(FAILED(m_Device->CreateRasterizerState(&rasterDesc, &shadowBias)));
    D3D11_DEPTH_STENCIL_DESC depthState;
    ZeroMemory(&depthState, sizeof(depthState));
    depthState.DepthEnable = TRUE;
    depthState.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    depthState.DepthFunc = D3D11_COMPARISON_LESS;
    // Stencil stays disabled because the description was zeroed, so these operations are set but
    // have no effect.
    depthState.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP,
                            D3D11_COMPARISON_ALWAYS};
    depthState.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP,
                           D3D11_COMPARISON_ALWAYS};
    ID3D11DepthStencilState* depthWrite = nullptr;
    ASSERT_FALSE(FAILED(m_Device->CreateDepthStencilState(&depthState, &depthWrite)));

    // The full-screen triangle winds clockwise on screen, so culling front
    // (counter-clockwise) faces keeps it. Both spellings of "no target".
    for (int form = 0; form < 2; ++form)
    {
        ID3D11RenderTargetView* nullTarget = nullptr;
        if (form == 0)
            m_Context->OMSetRenderTargets(0, NULL, shadowDepth);
        else
            m_Context->OMSetRenderTargets(1, &nullTarget, shadowDepth);
        // Cleared in both passes. Without this, the second pass would find the 0.25 left by the
        // first and the check would pass even if nothing had been drawn.
        m_Context->ClearDepthStencilView(shadowDepth, D3D11_CLEAR_DEPTH | D3D11_CLEAR_STENCIL, 1.0f, 0);
        m_Context->RSSetState(shadowBias);
        m_Context->OMSetDepthStencilState(depthWrite, 1);
        const D3D11_VIEWPORT viewport = {0.0f, 0.0f, 1024.0f, 1024.0f, 0.0f, 1.0f};
        m_Context->RSSetViewports(1, &viewport);
        m_Context->IASetInputLayout(NULL);
        m_Context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        m_Context->VSSetShader(vertexShader, NULL, 0);
        // With no pixel shader the depth test and depth write still take place, so the triangle's
        // depth reaches the texture.
        m_Context->PSSetShader(NULL, NULL, 0);
        m_Context->Draw(3, 0);

        // The float vector receives one value per texel, as the size check below confirms.
        std::vector<float> depth;
        ASSERT_TRUE(Vireo::D3D11::ReadPixels(shadowTexture, depth));
        ASSERT_EQ(depth.size(), 1024u * 1024u);
        // Reads the texel in the middle of the map, where the value 1 would mean that the triangle
        // was culled or not drawn.
        EXPECT_NEAR(depth[512 * 1024 + 512], 0.25f, 1e-4f) << "form " << form;
    }

    SafeRelease(depthWrite);
    SafeRelease(shadowBias);
    SafeRelease(shadowDepth);
    SafeRelease(shadowTexture);
    SafeRelease(vertexShader);
    SafeRelease(vs);
}

TEST_F(RendererSurface, TextManagerStartUpAndDraw)
{
    IFW1Factory* fontFactory = nullptr;
    IFW1FontWrapper* fontWrapper = nullptr;
    // Empties the log first, so that a box found in it later must come from the calls below.
    Vireo::Windows::ClearMessageBoxLog();
    // A failure is reported through a message box, as in the block after it. The boxes are logged,
    // and the test expects that log to be empty.
    if (FAILED(FW1CreateFactory(FW1_VERSION, &fontFactory)))
        MessageBoxA(NULL, "FW1CreateFactory", "Error", MB_OK);
    ASSERT_NE(fontFactory, nullptr);
    if (FAILED(fontFactory->CreateFontWrapper(m_Device, L"ROBO", &fontWrapper)))
        MessageBoxA(NULL, "CreateFontWrapper", "Error", MB_OK);
    // The factory is given up before the wrapper is used, so the wrapper has to work without the
    // caller's reference to it.
    fontFactory->Release();
    ASSERT_NE(fontWrapper, nullptr);
    EXPECT_TRUE(Vireo::Windows::GetMessageBoxLog().empty());

    BindClearedBackBuffer();
    const std::wstring text = L"HH";
    const std::wstring family = L"ROBO";
    // The text is placed around x = 32, the middle of the target, starting near y = 10. The colour
    // has 0xFF in its lowest byte, and the check below expects to find that as red.
    fontWrapper->DrawString(m_Context, text.c_str(), family.c_str(), 20.0f, k_Width / 2, 10.0f, 0xFF0000FF, 0x801);
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(Vireo::D3D11::ReadPixels(m_BackBuffer, pixels));
    int lit = 0;
    // The comparison adds 1 for each pixel with strong red and little blue, so black background is
    // not counted, and text with the two channels swapped would not be either.
    for (size_t i = 0; i < pixels.size(); i += 4)
        lit += pixels[i] > 128 && pixels[i + 2] < 64;
    EXPECT_GT(lit, 0);

    // Released here, before TearDown lets go of the device it was created with.
    fontWrapper->Release();
}
}
