#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh folder in the temporary folder, named prefix plus six characters,
// removed with its contents when the test ends. Path ends in '/'.
class TestFolder
{
public:
    explicit TestFolder(const std::string& prefix = "vireo-host-")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
        Path = mkdtemp(pattern.data()) ? pattern + "/" : "";
    }
    ~TestFolder()
    {
        std::error_code ignored;
        if (!Path.empty())
            std::filesystem::remove_all(Path, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    std::string Path;
};
