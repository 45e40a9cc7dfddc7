// vireo_assetgen: writes the engine's built-in files and the test fixtures.
//   vireo_assetgen builtins <resource folder>
//   vireo_assetgen game <resource folder>
//   vireo_assetgen fixtures <folder>

#include "BuiltInAssets.h"
#include "GameAssets.h"
#include "TestFixtures.h"

#include <cstdio>
#include <cstring>
#include <exception>

// Exits with 0 on success, 1 when building or writing the files fails, and 2 on wrong usage.
int main(int argc, char** argv)
{
    using namespace Vireo::AssetGenerator;
    // The argument count is tested first, so argv[1] is read only when it exists.
    const bool builtins = argc == 3 && std::strcmp(argv[1], "builtins") == 0;
    const bool game = argc == 3 && std::strcmp(argv[1], "game") == 0;
    const bool fixtures = argc == 3 && std::strcmp(argv[1], "fixtures") == 0;
    if (!builtins && !game && !fixtures)
    {
        std::fprintf(stderr, "usage: vireo_assetgen builtins|game|fixtures <folder>\n");
        return 2;
    }
    try
    {
        std::string error;
        // The whole list is built before WriteFiles is called. An exception while building, such
        // as the std::logic_error thrown for a model that cannot be serialized, therefore skips
        // the writing and ends in the handler below.
        auto files = builtins ? BuiltInAssets() : game ? GameAssets() : TestFixtures();
        if (!WriteFiles(argv[2], files, error))
        {
            std::fprintf(stderr, "vireo_assetgen: %s\n", error.c_str());
            return 1;
        }
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "vireo_assetgen: %s\n", e.what());
        return 1;
    }
    return 0;
}
