#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace Vireo::Test
{
// A resource root of the test's own under the temporary folder, removed afterwards.
class ResourceRoot
{
public:
    explicit ResourceRoot(const std::string& name)
        // Tests run in parallel processes: each gets a folder of its own.
        : m_Path(std::filesystem::path(::testing::TempDir()) /
                 ("vireo_" + name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~ResourceRoot() { std::filesystem::remove_all(m_Path); }

    // The registry's root: the folder with a trailing separator.
    std::string Root() const { return m_Path.string() + "/"; }
    // Writes text to a file below the root (folders made as needed); returns its path.
    std::string Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path file = m_Path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(m_Path / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_Path;
};
}
