// A real window with the GPU layer on it. Needs a display (for example
// xvfb-run); skipped headless, which is how CI runs.

#include "D3D11/D3D11.h"
#include "D3D11/TestHooks.h"
#include "Util/Input.h"
#include "Util/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Vireo;

// Every ASSERT returns from the test at once, so a failed one leaves the window and the COM
// objects created up to then unreleased.
TEST(WindowedDevice, PresentsIntoTheWindowAndResizesFromIt)
{
    // Cleared first, so a value inherited from the environment is gone by the time
    // Window::Initialize runs.
    unsetenv("VIREO_HEADLESS");
    Window::Initialize();
    if (Window::IsHeadless())
    {
        // GTEST_SKIP returns from the test body, so the clean-up has to come before it.
        Window::Uninitialize();
        GTEST_SKIP() << "no display";
    }
    Handle<Window> window = Window::Create("Brightvale", 320, 200, Window::k_Centered, Window::k_Centered, wco_Resizable);
    ASSERT_NE(window->GetNativeHandle(), nullptr);

    DXGI_SWAP_CHAIN_DESC desc;
    desc.BufferCount = 1;
    desc.BufferDesc.Width = window->GetWidth();
    desc.BufferDesc.Height = window->GetHeight();
    desc.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    desc.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    desc.OutputWindow = static_cast<HWND>(window->GetNativeHandle());
    desc.SampleDesc = {1, 0};
    desc.Windowed = TRUE;
    desc.Flags = DXGI_SWAP_CHAIN_FLAG_ALLOW_MODE_SWITCH;
    IDXGISwapChain* swap = nullptr;
    ID3D11Device* device = nullptr;
    ID3D11DeviceContext* context = nullptr;
    // The list holds this one level, so creation cannot fall back to another.
    const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_10_1;
    ASSERT_EQ(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, 7, &desc, &swap,
                                            &device, nullptr, &context),
              S_OK);
    EXPECT_TRUE(Vireo::D3D11::HasWindow(device));

    ID3D11Texture2D* back = nullptr;
    ASSERT_EQ(swap->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&back)), S_OK);
    ID3D11RenderTargetView* view = nullptr;
    ASSERT_EQ(device->CreateRenderTargetView(back, nullptr, &view), S_OK);
    const float red[4] = {1, 0, 0, 1};
    context->ClearRenderTargetView(view, red);
    EXPECT_EQ(swap->Present(1, 0), S_OK);
    EXPECT_EQ(swap->Present(0, 0), S_OK);
    // ResizeBuffers fails while references to the back buffer are outstanding, so the view and the
    // texture both go before it.
    view->Release();
    back->Release();

    // A zero size takes the window's drawable size.
    Window::InjectResize(window, 400, 240);
    Window::Update();
    // DXGI_FORMAT_UNKNOWN keeps the existing format. The checks below compare with the size the
    // window reports, not with the literal 400 by 240.
    ASSERT_EQ(swap->ResizeBuffers(1, 0, 0, DXGI_FORMAT_UNKNOWN, desc.Flags), S_OK);
    ASSERT_EQ(swap->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(&back)), S_OK);
    D3D11_TEXTURE2D_DESC size;
    back->GetDesc(&size);
    EXPECT_EQ(size.Width, window->GetWidth());
    EXPECT_EQ(size.Height, window->GetHeight());
    back->Release();

    // DXGI requires a swap chain to be windowed when its last reference goes. The window is
    // destroyed after the swap chain that presents into it.
    swap->SetFullscreenState(FALSE, nullptr);
    swap->Release();
    context->Release();
    device->Release();
    Window::Destroy(window);
    Window::Uninitialize();
}
