#pragma once

#include "D3D11/D3D11.h"
#include "ZRV_Engine/ComputeShaderData.h"
#include "ZRV_Engine/ComputeShaderNameEnum.h"
#include "ZRV_Engine/RawShaderBuffer.h"
#include "ZRV_Engine/ShaderBufferNameEnum.h"
#include "ZRV_Engine/ShaderData.h"
#include "ZRV_Engine/ShaderNameEnum.h"
#include "ZRV_Engine/ShaderTypeEnum.h"

#include <cstddef>
#include <string>
#include <vector>

namespace ZRV_CORE
{
// Every GPU program of the renderer (40 slots and one compute slot) and the
// 26 constant buffers that feed them.
class ShaderManager
{
public:
    // The compiled files of every slot at start-up.
    struct SlotFiles
    {
        const char* VertexShader;
        const char* PixelShader;
        const char* GeometryShader;
    };
    static const SlotFiles k_SlotFiles[ShaderCount];
    static const char* const k_ComputeFiles[ComputeShaderCount];
    static const unsigned k_BufferSizes[ShaderBufferCount];

    // Loads every slot; a file that is missing, unreadable or refused is named
    // on stderr and then the process ends. Returns the number of failures when
    // `exitOnFailure` is false.
    unsigned CreateShaders(ID3D11Device* device, bool exitOnFailure = true);
    void Destroy();

    void BindShader(ID3D11DeviceContext* context, ShaderNameEnum slot);
    void BindShader(ID3D11DeviceContext* context, ComputeShaderNameEnum slot);
    void Dispatch(ID3D11DeviceContext* context, unsigned x, unsigned y, unsigned z);
    // `count` buffers in enumerator order from `first` to consecutive slots.
    void VSBindConstBuffer(ID3D11DeviceContext* context, unsigned startSlot, unsigned count,
                           ShaderBufferNameEnum first);
    void GSBindConstBuffer(ID3D11DeviceContext* context, unsigned startSlot, unsigned count,
                           ShaderBufferNameEnum first);
    void PSBindConstBuffer(ID3D11DeviceContext* context, unsigned startSlot, unsigned count,
                           ShaderBufferNameEnum first);
    void CSBindConstBuffer(ID3D11DeviceContext* context, unsigned startSlot, unsigned count,
                           ShaderBufferNameEnum first);
    void VSBindShaderResource(ID3D11DeviceContext* context, unsigned startSlot, unsigned count,
                              ID3D11ShaderResourceView* view);
    void PSBindShaderResource(ID3D11DeviceContext* context, unsigned startSlot, unsigned count,
                              ID3D11ShaderResourceView* view);
    void GSBindShaderResource(ID3D11DeviceContext* context, unsigned startSlot, unsigned count,
                              ID3D11ShaderResourceView* view);
    void CSBindShaderResource(ID3D11DeviceContext* context, unsigned startSlot, unsigned count,
                              ID3D11ShaderResourceView* view);
    void CSSetUnorderedAccessView(ID3D11DeviceContext* context, unsigned startSlot, unsigned count,
                                  ID3D11UnorderedAccessView* view);
    // Clears pixel resource slots 0 to count - 1.
    void UnbindShaderResource(ID3D11DeviceContext* context, unsigned count);

    // Recompiles every stage with a source path; a failing stage stays empty
    // and is reported in a message box (compiler output in "shader-error.txt").
    void ReloadShaders();
    // Replaces one stage from a compiled file once the new stage is made; a
    // slot past the table, a stage past 5 or a hull stage is refused.
    bool ReloadShader(const char* compiledFile, unsigned slot, unsigned stage);
    bool LoadRawShader(ID3D11Device* device, const char* filePath, ShaderData& data, ShaderTypeEnum stage);
    bool LoadRawShader(ID3D11Device* device, const char* filePath, ComputeShaderData& data, ShaderTypeEnum stage);
    bool LoadShader(ID3D11Device* device, const char* sourcePath, ShaderData& data, ShaderTypeEnum stage);
    bool LoadShader(ID3D11Device* device, const char* sourcePath, ComputeShaderData& data, ShaderTypeEnum stage);

    // Writes `size` bytes into a buffer with a write-discard map.
    bool WriteBuffer(ID3D11DeviceContext* context, ShaderBufferNameEnum buffer, const void* data, size_t size);
    ID3D11Buffer* GetBuffer(ShaderBufferNameEnum buffer) const { return m_Buffers[buffer]; }
    const ShaderData& GetShaderData(ShaderNameEnum slot) const { return m_Shaders[slot]; }
    const ComputeShaderData& GetComputeShaderData(ComputeShaderNameEnum slot) const { return m_ComputeShaders[slot]; }

    // The HLSL source of a compiled file: the base name between the folder of
    // sources and ".hlsl". Applied to its own result it gives the same string.
    static void SetShaderPathName(const std::string& filePath, std::string& outSourcePath);
    static bool LoadRawData(const char* filePath, RawShaderBuffer& outBuffer);
    static void FillKernel(float* outSamples);
    // One element per vertex input, as the input layout is made from them.
    struct InputElement
    {
        std::string SemanticName;
        UINT SemanticIndex;
        DXGI_FORMAT Format;
        UINT AlignedByteOffset;
    };
    static bool InputElementsFromVertex(const void* bytecode, size_t size, std::vector<InputElement>& outElements);
    static void FillSampleSet(float* outValues);

private:
    void CreateShaderBufferConst(ID3D11Device* device);
    bool CompileShaderFromFile(const char* sourcePath, ID3D10Blob** outBlob, ShaderTypeEnum stage);
    void OutputShaderErrorLog(ID3D10Blob* errors, const char* sourcePath);
    static bool CreateInputLayoutFromVertex(ID3D11Device* device, const void* bytecode, size_t size,
                                            ID3D11InputLayout** outLayout);
    // Makes the stage object from bytecode into the slot, releasing what it replaces.
    static bool CreateStage(ID3D11Device* device, const void* bytecode, size_t size, ShaderData& data,
                            ShaderTypeEnum stage);
    void ReleaseShader(ShaderNameEnum slot, ShaderTypeEnum stage);
    void ReleaseShader(ComputeShaderNameEnum slot);
    void ReleaseShaders();
    void RelaseConstBuffers();

    ShaderData* m_Shaders = nullptr;
    ComputeShaderData* m_ComputeShaders = nullptr;
    ID3D11Buffer* m_Buffers[ShaderBufferCount] = {};
    ID3D11Device* m_Device = nullptr;
};
}
