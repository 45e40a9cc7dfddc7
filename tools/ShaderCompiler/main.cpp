// vireo_shaderc: compiles one HLSL entry point into our ".cso" container.
//   vireo_shaderc [--profile vs_4_0] [--entry main] <source.hlsl> <output.cso>
//   vireo_shaderc --dump <file.cso>   prints the tables and the GLSL it becomes
// Without --profile the stage comes from the file name (Name_VS.hlsl, _PS,
// _GS, _CS, _HS, _DS).

#include "ShaderContainer/ShaderCompiler.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace
{
// Reads the whole file into memory, decodes it and prints the tables followed by the GLSL. Nothing
// reaches standard output unless decoding succeeds.
int Dump(const char* path)
{
    using namespace Vireo::ShaderContainer;
    std::ifstream file(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Decoded decoded;
    std::string error;
    // A file that could not be opened has its fail bit set without the end-of-file bit, and that
    // is the case caught here.
    if (!file.good() && !file.eof())
        error = "cannot read the file";
    // A read error skips Decode, so its message is the one printed.
    if (!error.empty() || !Decode(bytes.data(), bytes.size(), decoded, &error))
    {
        std::fprintf(stderr, "%s: %s\n", path, error.c_str());
        return 1;
    }
    std::printf("stage %u\n", static_cast<unsigned>(decoded.stage));
    for (const InputElement& input : decoded.inputs)
        std::printf("input %s%u mask %u type %u location %u\n", input.semanticName.c_str(), input.semanticIndex,
                    input.mask, static_cast<unsigned>(input.componentType), input.location);
    // A texture bound without a sampler prints as sampler -1.
    for (const SamplerBinding& sampler : decoded.samplers)
        std::printf("unit %u texture t%u sampler %d%s\n", sampler.unit, sampler.textureSlot,
                    sampler.samplerSlot == k_NoSampler ? -1 : static_cast<int>(sampler.samplerSlot),
                    sampler.comparison ? " comparison" : "");
    std::printf("%s", decoded.glsl.c_str());
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: vireo_shaderc [--profile <vs_4_0|ps_4_0|gs_4_0|cs_4_0|hs_5_0|ds_5_0>] "
                         "[--entry <name>] <source.hlsl> <output.cso>\n");
    return 2;
}
}

int main(int argc, char** argv)
{
    using namespace Vireo::ShaderContainer;
    // The dump form is matched before the general parsing, which would take "--dump" for the
    // source file name.
    if (argc == 3 && std::strcmp(argv[1], "--dump") == 0)
        return Dump(argv[2]);
    std::string profile, entry = "main", input, output;
    // Options may stand before, between or after the file names. The first plain argument becomes
    // the source, the second the output, and a third is refused with the usage text.
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--profile") == 0 && i + 1 < argc)
            profile = argv[++i];
        else if (std::strcmp(argv[i], "--entry") == 0 && i + 1 < argc)
            entry = argv[++i];
        else if (input.empty())
            input = argv[i];
        else if (output.empty())
            output = argv[i];
        else
            return Usage();
    }
    if (input.empty() || output.empty())
        return Usage();

    Stage stage;
    // An explicit profile wins, and the file name is consulted only without one. Both branches are
    // negated, so the condition is true when no stage was found.
    if (profile.empty() ? !StageFromFileName(input, stage) : !StageFromProfile(profile.c_str(), stage))
    {
        std::fprintf(stderr, "%s: cannot tell the shader stage (name it *_VS.hlsl, *_PS.hlsl, ... or pass "
                             "--profile)\n", input.c_str());
        return 1;
    }
    CompileResult result = CompileHlslFile(input, entry, stage);
    if (!result.ok)
    {
        // A failure without messages is reported as an unreadable source file, so the user never
        // gets a silent exit.
        if (result.messages.empty())
            std::fprintf(stderr, "%s: cannot read the file\n", input.c_str());
        else
            std::fprintf(stderr, "%s", result.messages.c_str());
        return 1;
    }
    // A successful compile can still carry messages; they go to standard error and do not change
    // the exit status.
    if (!result.messages.empty())
        std::fprintf(stderr, "%s", result.messages.c_str());

    // Write beside the target and rename, so a failed write never leaves a
    // half file that the next build would take as up to date.
    std::string temporary = output + ".tmp";
    {
        // The inner block ends the stream's lifetime, which flushes and closes the file before it
        // is renamed.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(result.container.data()),
                   static_cast<std::streamsize>(result.container.size()));
        if (!file)
        {
            std::fprintf(stderr, "%s: cannot write\n", temporary.c_str());
            std::remove(temporary.c_str());
            return 1;
        }
    }
    // The temporary name is the output path plus ".tmp", so both lie in the same folder and the
    // rename does not have to move data between file systems. If it fails, the temporary file is
    // removed.
    if (std::rename(temporary.c_str(), output.c_str()) != 0)
    {
        std::fprintf(stderr, "%s: cannot write\n", output.c_str());
        std::remove(temporary.c_str());
        return 1;
    }
    return 0;
}
