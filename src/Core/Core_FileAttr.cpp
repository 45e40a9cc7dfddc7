/*
 * Keeps a source path, optionally rewritten to name its header.
 */
#include "Core/Core_FileAttr.h"

namespace Vireo
{
FileAttr::FileAttr(const std::string& file, bool toHeader) : m_File(file)
{
    if (!toHeader)
        return;
    // "cpp/a.cpp" becomes "cpp/a.h"; a path without "cpp" stays unchanged.
    const std::size_t at = m_File.rfind("cpp");
    if (at != std::string::npos)
        m_File = m_File.substr(0, at) + "h" + m_File.substr(at + 3);
}
} // namespace Vireo
