/*
 * Checks, against a real temporary folder, which file changes make the shader recompiler call its
 * reload callback. The fixture starts it with a callback that counts, each fixture test writes or
 * moves files and then polls, and the count tells how many reloads came of it. The last test needs
 * no fixture, as it checks starts that must be refused.
 */
#include "TestFolder.h"

#include "Tools/ShaderRecompiler.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
class ShaderRecompilerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Folder.Path.empty());
        Sources = Folder.Path;
        ASSERT_TRUE(ShaderRecompiler::Initialize(Sources.c_str(), "resources/shaders/", [this] { ++Reloads; }));
    }
    void TearDown() override
    {
        // Runs before the members are destroyed, so the captured this and the folder are still
        // there while the recompiler shuts down.
        ShaderRecompiler::Uninitialize();
    }
    // The unnamed stream is closed when the statement ends, so the file is complete before the
    // next Poll.
    void Write(const std::string& name) { std::ofstream(Sources + name) << "float4 main() : SV_Target { return 1; }\n"; }

    TestFolder Folder{"vireo-shaders-"};
    std::string Sources;
    int Reloads = 0;
};

TEST_F(ShaderRecompilerTest, OneReloadPerBatchOfWrittenShaderSources)
{
    ShaderRecompiler::Poll();
    EXPECT_EQ(Reloads, 0);
    Write("Lighting.hlsl");
    Write("Common.hlsli");
    Write("GBuffer.hlsl");
    ShaderRecompiler::Poll();
    EXPECT_EQ(Reloads, 1);
    EXPECT_EQ(ShaderRecompiler::GetReloadCount(), 1u);
    ShaderRecompiler::Poll();
    EXPECT_EQ(Reloads, 1);
}

TEST_F(ShaderRecompilerTest, OtherFilesReloadNothing)
{
    Write("notes.txt");
    // Matching is case-sensitive: .HLSL does not count as .hlsl.
    Write("Lighting.HLSL");
    Write("Lighting.hlsl.bak");
    Write("Lighting.cso");
    ShaderRecompiler::Poll();
    EXPECT_EQ(Reloads, 0);
}

TEST_F(ShaderRecompilerTest, ShaderMovedIntoTheFolderReloads)
{
    const std::string outside = (std::filesystem::temp_directory_path() / "vireo-moved-shader.hlsl").string();
    std::ofstream(outside) << "// saved elsewhere first\n";
    std::filesystem::rename(outside, Sources + "Saved.hlsl");
    ShaderRecompiler::Poll();
    EXPECT_EQ(Reloads, 1);
}

TEST(ShaderRecompiler, WithoutASourceFolderOrARendererItDoesNotStart)
{
    EXPECT_FALSE(ShaderRecompiler::Initialize("/no/such/folder/", "resources/shaders/", [] {}));
    EXPECT_FALSE(ShaderRecompiler::Initialize("", "resources/shaders/", [] {}));
    EXPECT_FALSE(ShaderRecompiler::Initialize("/tmp/", "resources/shaders/", static_cast<ZRV_Engine::RenderAPI*>(nullptr)));
    ShaderRecompiler::Poll();
    EXPECT_EQ(ShaderRecompiler::GetReloadCount(), 0u);
}
}
