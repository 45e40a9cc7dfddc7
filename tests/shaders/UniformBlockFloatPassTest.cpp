/*
 * Builds tiny SPIR-V modules by hand, word by word, to exercise the pass that rewrites uniform
 * blocks to floats and the container decoder that has to refuse invalid modules. UniformBlock and
 * WholeArrayLoad both declare a block as id 3 and differ in what they make reachable from it.
 * Malformed modules must come back as an error with a telling text, both from
 * MakeUniformBlocksFloat directly and from Decode.
 */
#include "ShaderContainer/ShaderContainer.h"
#include "ShaderContainer/ShaderCrossCompiler.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

using namespace Vireo::ShaderContainer;

namespace
{
// The SPIR-V opcodes and enumerants that the modules below use.
enum : uint32_t
{
    OpTypeVoid = 19,
    OpTypeInt = 21,
    OpTypeFloat = 22,
    OpTypeVector = 23,
    OpTypeArray = 28,
    OpTypeStruct = 30,
    OpTypePointer = 32,
    OpTypeFunction = 33,
    OpConstant = 43,
    OpFunction = 54,
    OpFunctionEnd = 56,
    OpVariable = 59,
    OpLoad = 61,
    OpAccessChain = 65,
    OpDecorate = 71,
    OpLabel = 248,
    OpReturn = 253,
    DecorationBlock = 2,
    StorageUniform = 2,
};

// A SPIR-V word stream written instruction by instruction.
struct Module
{
    // The five header words: magic, version 1.0, generator, id bound and schema. Every id used
    // below has to stay under the bound of 100.
    std::vector<uint32_t> words{0x07230203u, 0x00010000u, 0, 100, 0};

    Module& Add(uint32_t op, std::initializer_list<uint32_t> operands)
    {
        // The upper 16 bits give the instruction's length in words, counting this one, and the
        // lower 16 the opcode: OpTypeFloat with {2, 32} becomes 3 << 16 | 22.
        words.push_back(uint32_t(operands.size() + 1) << 16 | op);
        words.insert(words.end(), operands);
        return *this;
    }
};

// ids: 1 int, 2 float, 3 the block struct, 4 its uniform pointer, 5 the variable.
Module UniformBlock(std::initializer_list<uint32_t> intOperands, std::initializer_list<uint32_t> blockMembers)
{
    Module module;
    module.Add(OpTypeInt, intOperands).Add(OpTypeFloat, {2, 32});
    // Add takes an initializer_list, which cannot be joined at run time, so the struct instruction
    // is put together here. Members {1, 2} give the operands 3, 1, 2 and a length of 4 words.
    std::vector<uint32_t> members{3};
    members.insert(members.end(), blockMembers);
    module.words.push_back(uint32_t(members.size() + 1) << 16 | OpTypeStruct);
    module.words.insert(module.words.end(), members.begin(), members.end());
    module.Add(OpDecorate, {3, DecorationBlock}).Add(OpTypePointer, {4, StorageUniform, 3}).Add(OpVariable, {4, 5, StorageUniform});
    return module;
}

// A block {float; int[length]} whose array a function loads whole: the pass
// rebuilds such a load element by element.
Module WholeArrayLoad(uint32_t length)
{
    Module module;
    // Constant 10 is the array length and constant 11, value 1, the member index of the array, so
    // the access chain yields a pointer to all of array 12 and the load takes it in one go.
    module.Add(OpTypeInt, {1, 32, 1})
        .Add(OpTypeFloat, {2, 32})
        .Add(OpConstant, {1, 10, length})
        .Add(OpConstant, {1, 11, 1})
        .Add(OpTypeArray, {12, 1, 10})
        .Add(OpTypeStruct, {3, 2, 12})
        .Add(OpDecorate, {3, DecorationBlock})
        .Add(OpTypePointer, {4, StorageUniform, 3})
        .Add(OpTypePointer, {13, StorageUniform, 12})
        .Add(OpVariable, {4, 5, StorageUniform})
        .Add(OpTypeVoid, {20})
        .Add(OpTypeFunction, {21, 20})
        .Add(OpFunction, {20, 22, 0, 21})
        .Add(OpLabel, {23})
        .Add(OpAccessChain, {13, 24, 5, 11})
        .Add(OpLoad, {12, 25, 24})
        .Add(OpReturn, {})
        .Add(OpFunctionEnd, {});
    return module;
}
}

TEST(UniformBlockFloatPass, MalformedTypesOfAConstantBufferAreRefused)
{
    struct Case
    {
        const char* name;
        Module module;
        const char* reason;
    };
    // The struct names id 6 before it exists; the vector added next defines 6 with itself as the
    // component type, so following the types would never end.
    Module vectorOfItself = UniformBlock({1, 32, 1}, {1, 2, 6});
    vectorOfItself.Add(OpTypeVector, {6, 6, 2});
    const Case cases[] = {
        {"integer type without width and signedness", UniformBlock({1}, {1, 2}), "lacks operands"},
        {"struct that contains itself", UniformBlock({1, 32, 1}, {1, 2, 3}), "contains itself"},
        {"vector of itself", vectorOfItself, "contains itself"},
        {"whole load of a 2^30 element array", WholeArrayLoad(1u << 30), "too long"},
    };
    for (const Case& c : cases)
    {
        // The pass rewrites the words in place, so it works on a copy of the case.
        std::vector<uint32_t> spirv = c.module.words;
        std::string error;
        EXPECT_FALSE(Detail::MakeUniformBlocksFloat(spirv, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(UniformBlockFloatPass, AShortArrayLoadedWholeIsRebuiltFromFloats)
{
    std::vector<uint32_t> spirv = WholeArrayLoad(4).words;
    const size_t before = spirv.size();
    std::string error;
    ASSERT_TRUE(Detail::MakeUniformBlocksFloat(spirv, error)) << error;
    EXPECT_GT(spirv.size(), before);
}

// A container's checksum only says the file is whole: the module inside must
// still be valid SPIR-V before anything reads it.
TEST(UniformBlockFloatPass, ContainersWithInvalidSpirvAreRefusedBeforeTranslation)
{
    for (const Module& module : {UniformBlock({1, 32, 1}, {1, 2, 3}), WholeArrayLoad(1u << 30), UniformBlock({1}, {1, 2})})
    {
        Container container;
        container.stage = Stage::Pixel;
        container.spirv = module.words;
        const std::vector<uint8_t> bytes = Write(container);
        Decoded decoded;
        std::string error;
        EXPECT_FALSE(Decode(bytes.data(), bytes.size(), decoded, &error));
        // The expected text is that of the validity check, not one of the pass's own reasons such
        // as "contains itself".
        EXPECT_NE(error.find("invalid SPIR-V"), std::string::npos) << error;
    }
}
