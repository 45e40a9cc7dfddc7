#pragma once

// Shader objects (one separable GL program per stage) and input layouts.

#include "D3D11/Device.h"
#include "D3D11/GL.h"
#include "ShaderContainer/ShaderContainer.h"

#include <string>
#include <vector>

namespace Vireo::D3D11
{
// What a stage object knows of its program: the GL name and the
// texture/sampler pairs its texture units stand for.
struct ShaderProgram
{
    GLuint program = 0;
    ShaderContainer::Stage stage = ShaderContainer::Stage::Vertex;
    std::vector<ShaderContainer::SamplerBinding> samplers;
    std::vector<ShaderContainer::InputElement> inputs;
};

// Reads a compiled container (or the layer's GLSL test form) into `out`.
bool DecodeBytecode(const void* bytecode, size_t length, ShaderContainer::Decoded& out, std::string& error);

// Decodes, checks the stage and compiles. E_INVALIDARG for bytecode that is
// corrupt, of another stage, or that GL refuses (the reason goes to stderr).
HRESULT BuildProgram(const void* bytecode, size_t length, ShaderContainer::Stage stage, ShaderProgram& out);

template <class Interface>
class Shader final : public DeviceChild<Interface>
{
public:
    Shader(Device& device, ShaderProgram program) : DeviceChild<Interface>(device), m_Program(std::move(program)) {}
    ~Shader() override
    {
        this->m_Device->MakeCurrent();
        glDeleteProgram(m_Program.program);
    }
    const ShaderProgram& Program() const { return m_Program; }

private:
    ShaderProgram m_Program;
};

class InputLayout final : public DeviceChild<ID3D11InputLayout>
{
public:
    // Validates the elements against the vertex shader's inputs and builds
    // the vertex array; `outLayout` null only validates.
    static HRESULT Create(Device& device, const D3D11_INPUT_ELEMENT_DESC* elements, UINT numElements,
                          const void* bytecode, SIZE_T length, InputLayout** outLayout);
    ~InputLayout() override;

    GLuint VertexArray() const { return m_VertexArray; }
    // Bit n set: input slot n feeds an attribute.
    uint32_t SlotMask() const { return m_SlotMask; }

private:
    InputLayout(Device& device, GLuint vertexArray, uint32_t slotMask)
        : DeviceChild(device), m_VertexArray(vertexArray), m_SlotMask(slotMask)
    {
    }
    GLuint m_VertexArray;
    uint32_t m_SlotMask;
};
}
