// Direct3D's rule for a resource bound as shader input and as output at once:
// binding the output unbinds the input; binding the input while it is an
// output binds null. The input does not come back when the output goes.

#include "GpuFixture.h"

namespace GpuTest
{
// Supplies two textures that can each be a render target and a shader input, so a test can create
// an overlap on one and use the other as a control.
class InputOutputOverlap : public GpuFixture
{
protected:
    void SetUp() override
    {
        // The base has to run first, since it creates the device that everything below uses.
        GpuFixture::SetUp();
        MakeTarget(a, 4, 4);
        MakeTarget(b, 4, 4);
        ASSERT_EQ(device->CreateShaderResourceView(a.texture, nullptr, &aInput), S_OK);
        ASSERT_EQ(device->CreateShaderResourceView(b.texture, nullptr, &bInput), S_OK);
    }

    // The getter adds a reference, which is given back at once. The result is therefore only
    // borrowed, and the tests use it just for comparing pointers.
    ID3D11ShaderResourceView* PixelInput(UINT slot)
    {
        ID3D11ShaderResourceView* view = nullptr;
        context->PSGetShaderResources(slot, 1, &view);
        if (view)
            view->Release();
        return view;
    }

    Target a, b;
    Com<ID3D11ShaderResourceView> aInput, bInput;
};

TEST_F(InputOutputOverlap, BindingTheOutputUnbindsTheInputOfThatResourceOnly)
{
    ID3D11ShaderResourceView* inputs[] = {aInput, bInput};
    context->PSSetShaderResources(0, 2, inputs);
    // Only the first entry, the view of `a`, goes to vertex slot 3. This shows that the unbinding
    // reaches another stage and a slot other than 0.
    context->VSSetShaderResources(3, 1, inputs);
    Bind(a, 4, 4);
    EXPECT_EQ(PixelInput(0), nullptr);
    EXPECT_EQ(PixelInput(1), bInput.p);
    ID3D11ShaderResourceView* vertexInput = nullptr;
    context->VSGetShaderResources(3, 1, &vertexInput);
    EXPECT_EQ(vertexInput, nullptr);
    // Moving the output away does not bring the input back.
    Bind(b, 4, 4);
    // Slot 0 stays empty although `a` is no longer an output; slot 1 is now cleared because `b`
    // has become one.
    EXPECT_EQ(PixelInput(0), nullptr);
    EXPECT_EQ(PixelInput(1), nullptr);
}

TEST_F(InputOutputOverlap, BindingTheInputOfABoundOutputBindsNull)
{
    Bind(a, 4, 4);
    ID3D11ShaderResourceView* inputs[] = {aInput, bInput};
    context->PSSetShaderResources(0, 2, inputs);
    EXPECT_EQ(PixelInput(0), nullptr);
    // The conflict nulls only its own slot; the other view in the same call is still bound.
    EXPECT_EQ(PixelInput(1), bInput.p);
    Bind(b, 4, 4);
    EXPECT_EQ(PixelInput(0), nullptr);
    // With `a` no longer an output, binding it explicitly works again.
    context->PSSetShaderResources(0, 1, inputs);
    EXPECT_EQ(PixelInput(0), aInput.p);
}

TEST_F(InputOutputOverlap, ADepthBufferBoundForDrawingCannotBeRead)
{
    D3D11_TEXTURE2D_DESC desc = {};
    desc.Width = 4;
    desc.Height = 4;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    // Typeless storage lets one texture have both views: D32_FLOAT for depth testing and R32_FLOAT
    // for reading in a shader.
    desc.Format = DXGI_FORMAT_R32_TYPELESS;
    desc.SampleDesc = {1, 0};
    desc.BindFlags = D3D11_BIND_DEPTH_STENCIL | D3D11_BIND_SHADER_RESOURCE;
    Com<ID3D11Texture2D> texture;
    ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &texture), S_OK);
    D3D11_DEPTH_STENCIL_VIEW_DESC dsvDesc = {};
    dsvDesc.Format = DXGI_FORMAT_D32_FLOAT;
    dsvDesc.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    Com<ID3D11DepthStencilView> depth;
    ASSERT_EQ(device->CreateDepthStencilView(texture, &dsvDesc, &depth), S_OK);
    D3D11_SHADER_RESOURCE_VIEW_DESC srvDesc = {};
    srvDesc.Format = DXGI_FORMAT_R32_FLOAT;
    srvDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    srvDesc.Texture2D.MipLevels = 1;
    Com<ID3D11ShaderResourceView> depthInput;
    ASSERT_EQ(device->CreateShaderResourceView(texture, &srvDesc, &depthInput), S_OK);

    ID3D11ShaderResourceView* input = depthInput;
    context->PSSetShaderResources(2, 1, &input);
    // The colour target `a` is unrelated to the input, so it's the depth view alone that must
    // clear slot 2.
    Bind(a, 4, 4, depth);
    EXPECT_EQ(PixelInput(2), nullptr);
    context->PSSetShaderResources(2, 1, &input);
    EXPECT_EQ(PixelInput(2), nullptr);
    // The default null depth argument unbinds the depth view, which ends the conflict before the
    // last attempt.
    Bind(a, 4, 4);
    context->PSSetShaderResources(2, 1, &input);
    EXPECT_EQ(PixelInput(2), depthInput.p);
}
}

namespace GpuTest
{
TEST_F(GpuFixture, ConstantBufferGettersReportEachStagesOwnSlots)
{
    Com<ID3D11Buffer> first, second;
    first.p = MakeConstantBuffer(16);
    second.p = MakeConstantBuffer(16);
    ID3D11Buffer* buffers[] = {first, second};
    context->VSSetConstantBuffers(0, 1, buffers);
    // The pixel stage gets the same buffers at slots 2 and 3, so stages sharing one slot table
    // would show up in the null checks on pixel slot 0 and vertex slot 1.
    context->PSSetConstantBuffers(2, 2, buffers);
    ID3D11Buffer* read[4] = {};
    context->PSGetConstantBuffers(0, 4, read);
    EXPECT_EQ(read[0], nullptr);
    EXPECT_EQ(read[2], first.p);
    EXPECT_EQ(read[3], second.p);
    // The getter added a reference to each buffer it returned, and those must be given back.
    for (ID3D11Buffer* buffer : read)
        if (buffer)
            buffer->Release();
    // Overwrites only the first two entries. Entries 2 and 3 still hold pointers already released
    // above, so just entry 0 is released afterwards.
    context->VSGetConstantBuffers(0, 2, read);
    EXPECT_EQ(read[0], first.p);
    EXPECT_EQ(read[1], nullptr);
    if (read[0])
        read[0]->Release();
}
}
