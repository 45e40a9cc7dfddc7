#include "Util/FileSystem.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Vireo::FileSystem;

TEST(FileSystem, NormalizePathTable)
{
    struct Case
    {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"file.json", "file.json"},
        {"resources\\models\\Capsule.zrv", "resources/models/Capsule.zrv"},
        {"resources\\\\models\\\\", "resources/models/"},
        {"resources//models///a.zrv", "resources/models/a.zrv"},
        {"resources\\/\\/a", "resources/a"},
        {"/tmp\\Vireo", "/tmp/Vireo"},
        {"\\\\server\\share", "/server/share"},
        {"default\\Capsule.zrv", "default/Capsule.zrv"},
        {"a b\\c d.txt", "a b/c d.txt"},
        {"..\\builds\\Vireo.sln", "../builds/Vireo.sln"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileSystem::NormalizePath(c.input), c.expected) << '"' << c.input << '"';
}

TEST(FileSystem, OpenAndReadGoThroughNormalisation)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.File("models"));
    std::ofstream(folder.File("models/a.txt")) << "contents";

    const std::string enginePath = folder.Path() + "\\models\\\\a.txt";
    std::FILE* file = FileSystem::Open(enginePath.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::fclose(file);

    std::string text = "untouched";
    ASSERT_TRUE(FileSystem::ReadFile(enginePath.c_str(), text));
    EXPECT_EQ(text, "contents");
    text = "untouched";
    EXPECT_FALSE(FileSystem::ReadFile(folder.File("missing.txt").c_str(), text));
    EXPECT_EQ(text, "untouched");
    EXPECT_EQ(FileSystem::Open(nullptr, "rb"), nullptr);
}

TEST(FileSystem, WriteFileReplacesWholeFilesOnly)
{
    TempFolder folder;
    const std::string path = folder.File("out.txt");
    ASSERT_TRUE(FileSystem::WriteFile(path.c_str(), "first, longer text"));
    ASSERT_TRUE(FileSystem::WriteFile(path.c_str(), "second"));
    std::string text;
    ASSERT_TRUE(FileSystem::ReadFile(path.c_str(), text));
    EXPECT_EQ(text, "second");
    EXPECT_FALSE(FileSystem::WriteFile(folder.File("missing/out.txt").c_str(), "x"));
    EXPECT_FALSE(FileSystem::WriteFile(folder.Path().c_str(), "x"));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}
