#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace Vireo::Test
{
// A resource folder of the test's own: a fresh temporary folder holding
// "resources/", made the working folder so the registry's root is the usual
// relative "resources\\". Tests run in parallel processes, so each has its own.
class ResourceRoot
{
public:
    explicit ResourceRoot(const std::string& name)
        : m_Previous(std::filesystem::current_path()),
          m_Base(std::filesystem::path(::testing::TempDir()) / ("vireo_" + name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_Base);
        std::filesystem::create_directories(m_Base / "resources");
        std::filesystem::current_path(m_Base);
    }
    ~ResourceRoot()
    {
        std::filesystem::current_path(m_Previous);
        std::filesystem::remove_all(m_Base);
    }

    // The registry's root.
    static std::string Root() { return "resources\\"; }
    // Writes text to a file below "resources/" (folders made as needed); returns its path.
    std::string Write(const std::string& relative, const std::string& text) const
    {
        const std::filesystem::path file = m_Base / "resources" / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }
    // Makes folder (below "resources/") a link to the same folder of the build's resources.
    void LinkFromBuild(const std::string& folder) const
    {
        const std::filesystem::path link = m_Base / "resources" / folder;
        std::filesystem::create_directories(link.parent_path());
        std::filesystem::create_directory_symlink(m_Previous / "resources" / folder, link);
    }
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(m_Base / "resources" / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::filesystem::path m_Previous;
    std::filesystem::path m_Base;
};
}
