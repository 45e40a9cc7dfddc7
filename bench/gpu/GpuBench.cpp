// One frame of 10000 small indexed draws into three render targets, each
// with a constant-buffer update and a texture bind: once through the GPU
// layer, once through plain OpenGL on a context of its own. Prints the ratio.

#include "common/MedianReporter.h"
#include "D3D11/D3D11.h"
#include "D3D11/TestHooks.h"

// Has to come before glcorearb.h, which otherwise declares only the function pointer types and not
// the gl functions called below.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int k_Draws = 10000;
constexpr UINT k_Size = 256;

// The unit quad shrinks to 0.02 of clip space, about 2.6 pixels on a 256-pixel target, so little
// of the frame goes into filling pixels. Both classes use this same source.
const char* k_Vs = R"(#version 450
out gl_PerVertex { vec4 gl_Position; };
layout(location = 0) in vec2 position;
layout(location = 0) out vec2 v_uv;
layout(std140, binding = 0) uniform Object { vec4 offset; };
void main()
{
    v_uv = position;
    gl_Position = vec4(position * 0.02 + offset.xy, 0.0, 1.0);
}
)";

// Writes all three outputs, so that every draw touches every render target.
const char* k_Ps = R"(#version 450
layout(location = 0) in vec2 v_uv;
layout(binding = 16) uniform sampler2D t0;
layout(location = 0) out vec4 o0;
layout(location = 1) out vec4 o1;
layout(location = 2) out vec4 o2;
void main() { vec4 c = texture(t0, v_uv); o0 = c; o1 = c.bgra; o2 = vec4(v_uv, 0.0, 1.0); }
)";

// Same layout as the vertex stage's binding 0 (VS b0) and pixel unit 16 (PS t0/s0).
const float k_Quad[] = {0, 0, 1, 0, 1, 1, 0, 1};
// Two triangles sharing the diagonal from 0 to 2. The 32-bit type has to agree with
// DXGI_FORMAT_R32_UINT and GL_UNSIGNED_INT in the draws.
const uint32_t k_Indices[] = {0, 1, 2, 0, 2, 3};

// Draws fill a 100 by 100 grid: draw 250 is column 50, row 2, at x = -0.98 + 1.96 * 0.5 = 0 and y
// = -0.98 + 1.96 * 0.02 = -0.941. The last column starts at 0.960, so its quad still ends inside
// the target.
float OffsetX(int i) { return -0.98f + 1.96f * float(i % 100) / 100.0f; }
float OffsetY(int i) { return -0.98f + 1.96f * float((i / 100) % 100) / 100.0f; }

// Creates everything once in the constructor, so that Draw repeats only the work of a frame. Each
// pointer member owns one reference, given back in the destructor.
class LayerFrame
{
public:
    LayerFrame()
    {
        const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
        D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION, &m_Device,
                          nullptr, &m_Context);
        Vireo::ShaderContainer::Decoded vs;
        vs.stage = Vireo::ShaderContainer::Stage::Vertex;
        vs.glsl = k_Vs;
        vs.inputs = {{"POSITION", 0, 3, Vireo::ShaderContainer::ComponentType::Float32, 0}};
        const auto vsCode = Vireo::D3D11::MakeGlslBytecode(vs);
        m_Device->CreateVertexShader(vsCode.data(), vsCode.size(), nullptr, &m_Vs);
        Vireo::ShaderContainer::Decoded ps;
        ps.stage = Vireo::ShaderContainer::Stage::Pixel;
        ps.glsl = k_Ps;
        // Ties binding 16 of k_Ps to slot 0, the slot Draw fills through PSSetShaderResources and
        // PSSetSamplers.
        ps.samplers = {{16, 0, 0, false}};
        const auto psCode = Vireo::D3D11::MakeGlslBytecode(ps);
        m_Device->CreatePixelShader(psCode.data(), psCode.size(), nullptr, &m_Ps);
        const D3D11_INPUT_ELEMENT_DESC element{"POSITION", 0, DXGI_FORMAT_R32G32_FLOAT, 0, 0,
                                               D3D11_INPUT_PER_VERTEX_DATA, 0};
        // The layout is matched against the vertex shader's inputs, so it takes the same bytecode,
        // and its semantic has to be the POSITION declared above.
        m_Device->CreateInputLayout(&element, 1, vsCode.data(), vsCode.size(), &m_Layout);

        D3D11_BUFFER_DESC desc{sizeof k_Quad, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
        D3D11_SUBRESOURCE_DATA data{k_Quad, 0, 0};
        m_Device->CreateBuffer(&desc, &data, &m_Vertices);
        desc = {sizeof k_Indices, D3D11_USAGE_DEFAULT, D3D11_BIND_INDEX_BUFFER, 0, 0, 0};
        data.pSysMem = k_Indices;
        m_Device->CreateBuffer(&desc, &data, &m_Indices);
        // One vec4, the size of the Object block; constant buffer sizes must be multiples of 16.
        // Dynamic usage with CPU write access is what allows Map with WRITE_DISCARD in Draw.
        desc = {16, D3D11_USAGE_DYNAMIC, D3D11_BIND_CONSTANT_BUFFER, D3D11_CPU_ACCESS_WRITE, 0, 0};
        m_Device->CreateBuffer(&desc, nullptr, &m_Constants);

        for (int i = 0; i < 2; ++i)
        {
            // The exclusive or with i changes one bit of the last texel, 0xffffffff against
            // 0xfffffffe, so the two textures differ in content.
            const uint32_t texels[4] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0xffffffffu ^ uint32_t(i)};
            D3D11_TEXTURE2D_DESC t{};
            t.Width = t.Height = 2;
            t.MipLevels = t.ArraySize = 1;
            t.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
            t.SampleDesc = {1, 0};
            t.BindFlags = D3D11_BIND_SHADER_RESOURCE;
            // The row pitch of 8 is two texels of 4 bytes.
            D3D11_SUBRESOURCE_DATA init{texels, 8, 0};
            m_Device->CreateTexture2D(&t, &init, &m_Textures[i]);
            m_Device->CreateShaderResourceView(m_Textures[i], nullptr, &m_Views[i]);
        }
        for (int i = 0; i < 3; ++i)
        {
            D3D11_TEXTURE2D_DESC t{};
            t.Width = t.Height = k_Size;
            t.MipLevels = t.ArraySize = 1;
            t.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
            t.SampleDesc = {1, 0};
            t.BindFlags = D3D11_BIND_RENDER_TARGET | D3D11_BIND_SHADER_RESOURCE;
            m_Device->CreateTexture2D(&t, nullptr, &m_Targets[i]);
            m_Device->CreateRenderTargetView(m_Targets[i], nullptr, &m_TargetViews[i]);
        }
        D3D11_SAMPLER_DESC s;
        s.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
        m_Device->CreateSamplerState(&s, &m_Sampler);
    }

    // A pointer whose creation failed is still null and is skipped. Context and device come last,
    // after the objects made from them.
    ~LayerFrame()
    {
        IUnknown* objects[] = {m_Vs, m_Ps, m_Layout, m_Vertices, m_Indices, m_Constants, m_Textures[0], m_Textures[1],
                               m_Views[0], m_Views[1], m_Targets[0], m_Targets[1], m_Targets[2], m_TargetViews[0],
                               m_TargetViews[1], m_TargetViews[2], m_Sampler, m_Context, m_Device};
        for (IUnknown* object : objects)
            if (object)
                object->Release();
    }

    // Sets the shared state once, then changes only the constants and the texture between draws.
    // RawFrame::Draw follows the same sequence, and the comparison holds only while the two stay
    // alike.
    void Draw()
    {
        ID3D11DeviceContext* c = m_Context;
        c->OMSetRenderTargets(3, m_TargetViews, nullptr);
        const D3D11_VIEWPORT viewport{0, 0, float(k_Size), float(k_Size), 0, 1};
        c->RSSetViewports(1, &viewport);
        const float clear[4] = {0, 0, 0, 1};
        for (ID3D11RenderTargetView* view : m_TargetViews)
            c->ClearRenderTargetView(view, clear);
        const UINT stride = 8, offset = 0;
        c->IASetInputLayout(m_Layout);
        c->IASetVertexBuffers(0, 1, &m_Vertices, &stride, &offset);
        c->IASetIndexBuffer(m_Indices, DXGI_FORMAT_R32_UINT, 0);
        c->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
        c->VSSetShader(m_Vs, nullptr, 0);
        c->PSSetShader(m_Ps, nullptr, 0);
        c->VSSetConstantBuffers(0, 1, &m_Constants);
        c->PSSetSamplers(0, 1, &m_Sampler);
        for (int i = 0; i < k_Draws; ++i)
        {
            D3D11_MAPPED_SUBRESOURCE mapped;
            // Discarding hands out fresh contents for the buffer, so earlier draws keep their own
            // offsets and the CPU need not wait for them.
            c->Map(m_Constants, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped);
            const float data[4] = {OffsetX(i), OffsetY(i), 0, 0};
            std::memcpy(mapped.pData, data, sizeof data);
            c->Unmap(m_Constants, 0);
            // Alternates between the two views, so no bind repeats the one before and could be
            // dropped as redundant.
            c->PSSetShaderResources(0, 1, &m_Views[i & 1]);
            c->DrawIndexed(6, 0, 0);
        }
        // Reading back belongs to the timed frame; without it the time could end while the GPU is
        // still drawing.
        std::vector<uint8_t> pixel;
        Vireo::D3D11::ReadPixels(m_Targets[0], pixel); // waits for the frame
    }

private:
    ID3D11Device* m_Device = nullptr;
    ID3D11DeviceContext* m_Context = nullptr;
    ID3D11VertexShader* m_Vs = nullptr;
    ID3D11PixelShader* m_Ps = nullptr;
    ID3D11InputLayout* m_Layout = nullptr;
    ID3D11Buffer* m_Vertices = nullptr;
    ID3D11Buffer* m_Indices = nullptr;
    ID3D11Buffer* m_Constants = nullptr;
    ID3D11Texture2D* m_Textures[2] = {};
    ID3D11ShaderResourceView* m_Views[2] = {};
    ID3D11Texture2D* m_Targets[3] = {};
    ID3D11RenderTargetView* m_TargetViews[3] = {};
    ID3D11SamplerState* m_Sampler = nullptr;
};

// The same frame written directly against GL, on its own EGL context.
class RawFrame
{
public:
    RawFrame()
    {
        // An extension function, so its address is asked for at run time instead of being linked.
        auto getDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // The surfaceless platform needs no window or display server; all drawing goes into the
        // framebuffer object made below.
        m_Display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        eglInitialize(m_Display, nullptr, nullptr);
        // Must precede eglCreateContext, because EGL otherwise creates an OpenGL ES context.
        eglBindAPI(EGL_OPENGL_API);
        const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 4, EGL_CONTEXT_MINOR_VERSION, 5,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        m_Context = eglCreateContext(m_Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        // The gl calls from here on need a current context.
        MakeCurrent();
        // Upper-left origin and a depth range of 0 to 1 are Direct3D's conventions, which OpenGL
        // does not use by default.
        glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
        // Each stage becomes a separable program, joined in the pipeline object. That is why k_Vs
        // redeclares gl_PerVertex.
        m_Vs = glCreateShaderProgramv(GL_VERTEX_SHADER, 1, &k_Vs);
        m_Ps = glCreateShaderProgramv(GL_FRAGMENT_SHADER, 1, &k_Ps);
        glCreateProgramPipelines(1, &m_Pipeline);
        glUseProgramStages(m_Pipeline, GL_VERTEX_SHADER_BIT, m_Vs);
        glUseProgramStages(m_Pipeline, GL_FRAGMENT_SHADER_BIT, m_Ps);
        glCreateBuffers(1, &m_Vertices);
        glNamedBufferStorage(m_Vertices, sizeof k_Quad, k_Quad, 0);
        glCreateBuffers(1, &m_Indices);
        glNamedBufferStorage(m_Indices, sizeof k_Indices, k_Indices, 0);
        glCreateBuffers(1, &m_Constants);
        // The storage is immutable, and the dynamic flag is what permits glNamedBufferSubData in
        // Draw. The quad and its indices never change and get no flags.
        glNamedBufferStorage(m_Constants, 16, nullptr, GL_DYNAMIC_STORAGE_BIT);
        glCreateVertexArrays(1, &m_VertexArray);
        glEnableVertexArrayAttrib(m_VertexArray, 0);
        glVertexArrayAttribFormat(m_VertexArray, 0, 2, GL_FLOAT, GL_FALSE, 0);
        glVertexArrayAttribBinding(m_VertexArray, 0, 0);
        glVertexArrayVertexBuffer(m_VertexArray, 0, m_Vertices, 0, 8);
        glVertexArrayElementBuffer(m_VertexArray, m_Indices);
        glCreateTextures(GL_TEXTURE_2D, 2, m_Textures);
        for (int i = 0; i < 2; ++i)
        {
            const uint32_t texels[4] = {0xff0000ffu, 0xff00ff00u, 0xffff0000u, 0xffffffffu ^ uint32_t(i)};
            glTextureStorage2D(m_Textures[i], 1, GL_RGBA8, 2, 2);
            glTextureSubImage2D(m_Textures[i], 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        }
        glCreateSamplers(1, &m_Sampler);
        // Nearest filtering matches the point filter of LayerFrame's sampler.
        glSamplerParameteri(m_Sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glSamplerParameteri(m_Sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glCreateTextures(GL_TEXTURE_2D, 3, m_Targets);
        glCreateFramebuffers(1, &m_Framebuffer);
        const GLenum buffers[3] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
        for (int i = 0; i < 3; ++i)
        {
            glTextureStorage2D(m_Targets[i], 1, GL_RGBA8, k_Size, k_Size);
            glNamedFramebufferTexture(m_Framebuffer, buffers[i], m_Targets[i], 0);
        }
        // Without this list only the first attachment would receive the shader's output.
        glNamedFramebufferDrawBuffers(m_Framebuffer, 3, buffers);
    }

    // The context is released first, since destroying a current one is put off until it no longer
    // is. Its GL objects are shared with no other context and go with it.
    ~RawFrame()
    {
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_Display, m_Context);
    }

    // The current context is a per-thread setting, so Draw calls this again in case another one
    // was made current meanwhile.
    void MakeCurrent() { eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context); }

    void Draw()
    {
        MakeCurrent();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Framebuffer);
        glViewport(0, 0, k_Size, k_Size);
        const float clear[4] = {0, 0, 0, 1};
        for (int i = 0; i < 3; ++i)
            glClearTexImage(m_Targets[i], 0, GL_RGBA, GL_FLOAT, clear);
        glBindProgramPipeline(m_Pipeline);
        glBindVertexArray(m_VertexArray);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, m_Constants);
        glBindSampler(16, m_Sampler);
        for (int i = 0; i < k_Draws; ++i)
        {
            const float data[4] = {OffsetX(i), OffsetY(i), 0, 0};
            // GL keeps commands in order, so each draw sees the offset written just before it,
            // though all share one buffer.
            glNamedBufferSubData(m_Constants, 0, sizeof data, data);
            glBindTextureUnit(16, m_Textures[i & 1]);
            // The null pointer is an offset of 0 into the index buffer attached to the vertex
            // array.
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr);
        }
        // 256 * 256 * 4 = 262144 bytes. Fetching them waits for the draws, as ReadPixels does for
        // the other frame.
        uint8_t pixel[k_Size * k_Size * 4];
        glGetTextureImage(m_Targets[0], 0, GL_RGBA, GL_UNSIGNED_BYTE, sizeof pixel, pixel);
    }

private:
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
    GLuint m_Vs = 0, m_Ps = 0, m_Pipeline = 0, m_Vertices = 0, m_Indices = 0, m_Constants = 0, m_VertexArray = 0;
    GLuint m_Textures[2] = {}, m_Sampler = 0, m_Targets[3] = {}, m_Framebuffer = 0;
};

// Setup lies outside the timed loop, and the frame's objects are gone before the next benchmark
// starts.
void BM_LayerFrame(benchmark::State& state)
{
    LayerFrame frame;
    for (auto _ : state)
        frame.Draw();
    state.SetItemsProcessed(state.iterations() * k_Draws);
}
// Wall time includes waiting for the GPU, which CPU time would miss. It also adds the "/real_time"
// suffix to the name main looks up.
BENCHMARK(BM_LayerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RawGlFrame(benchmark::State& state)
{
    RawFrame frame;
    for (auto _ : state)
        frame.Draw();
    state.SetItemsProcessed(state.iterations() * k_Draws);
}
BENCHMARK(BM_RawGlFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Vireo::Bench::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names have to match the registered functions plus their suffix.
    const double layer = reporter.Seconds("BM_LayerFrame/real_time"), raw = reporter.Seconds("BM_RawGlFrame/real_time");
    // The ratio needs both times; the test also keeps a zero out of the division.
    if (layer > 0 && raw > 0)
        std::printf("layer / raw GL frame time: %.3fx (%d draws a frame)\n", layer / raw, k_Draws);
    benchmark::Shutdown();
    return 0;
}
