#pragma once
#include "Reflection/Attribute.h"

#include <string>

namespace Vireo
{
// The source file that registers a type (components name their header).
class FileAttr : public IAttribute<FileAttr, 7, true, false>
{
public:
    // With toHeader set, the last "cpp" of the path becomes "h".
    explicit FileAttr(const std::string& file, bool toHeader = false);

    const std::string& GetFile() const { return m_File; }

private:
    std::string m_File;
};
} // namespace Vireo
