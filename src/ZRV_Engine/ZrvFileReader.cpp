#include "ZRV_Engine/ZrvFileReader.h"

#include "Util/FileSystem.h"

#include <cstdio>
#include <cstring>

namespace ZRV_CORE
{
namespace
{
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
}

bool ZrvFileReader::Open(const char* path)
{
    m_Position = 0;
    m_Error.clear();
    m_Bytes.clear();
    if (!path || !Vireo::FileSystem::ReadFile(path, m_Bytes))
        return Fail("cannot be opened");
    return true;
}

void ZrvFileReader::OpenBytes(const void* data, size_t size)
{
    m_Bytes.assign(static_cast<const char*>(data), size);
    m_Position = 0;
    m_Error.clear();
}

bool ZrvFileReader::Begin(const char* path, const void* data, size_t size)
{
    if (!data)
        return Open(path);
    OpenBytes(data, size);
    return true;
}

bool ZrvFileReader::Refuse(const char* kind, const char* path) const
{
    std::fprintf(stderr, "%s file \"%s\": %s\n", kind, path ? path : "", m_Error.c_str());
    return false;
}

bool ZrvFileReader::Fail(const std::string& why)
{
    if (m_Error.empty())
        m_Error = why;
    return false;
}

bool ZrvFileReader::FailCount(const char* what, int64_t count)
{
    return Fail(std::string("the ") + what + " count " + std::to_string(count) + " does not fit the file");
}

bool ZrvFileReader::ReadHeaderLine(int64_t& count)
{
    if (!m_Error.empty())
        return false;
    int64_t value = count;
    while (m_Position < m_Bytes.size())
    {
        const char c = m_Bytes[m_Position++];
        if (c == '\n')
        {
            count = value;
            return true;
        }
        if (c != '=')
            continue;
        // The byte after '=' is never part of the count.
        if (m_Position < m_Bytes.size())
            ++m_Position;
        while (m_Position < m_Bytes.size() && IsSpace(m_Bytes[m_Position]))
            ++m_Position;
        bool negative = false;
        if (m_Position < m_Bytes.size() && (m_Bytes[m_Position] == '-' || m_Bytes[m_Position] == '+'))
            negative = m_Bytes[m_Position++] == '-';
        size_t digits = 0;
        uint64_t magnitude = 0;
        while (m_Position < m_Bytes.size() && m_Bytes[m_Position] >= '0' && m_Bytes[m_Position] <= '9')
        {
            magnitude = magnitude * 10 + uint64_t(m_Bytes[m_Position++] - '0');
            if (magnitude > uint64_t(INT64_MAX / 10))
                return Fail("a header count is too large");
            ++digits;
        }
        if (digits == 0)
            return Fail("a header line has no count after '='");
        value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    }
    return Fail("the file ends inside a header line");
}

bool ZrvFileReader::ReadBytes(void* out, size_t size)
{
    if (!m_Error.empty())
        return false;
    if (size > Remaining())
        return Fail("a block is cut short");
    if (size)
        std::memcpy(out, m_Bytes.data() + m_Position, size);
    m_Position += size;
    return true;
}

void ZrvFileReader::Skip(size_t size)
{
    m_Position += size < Remaining() ? size : Remaining();
}

bool ZrvFileReader::ReadWord(std::string& out, bool sameLine)
{
    if (!m_Error.empty())
        return false;
    while (m_Position < m_Bytes.size() && IsSpace(m_Bytes[m_Position]))
    {
        if (sameLine && m_Bytes[m_Position] == '\n')
            return Fail("a material has fewer than five names");
        ++m_Position;
    }
    const size_t start = m_Position;
    while (m_Position < m_Bytes.size() && !IsSpace(m_Bytes[m_Position]))
        ++m_Position;
    if (m_Position == start)
        return Fail("a material has fewer than five names");
    out.assign(m_Bytes, start, m_Position - start);
    return true;
}

bool ZrvFileReader::Fits(int64_t count, size_t recordSize) const
{
    return count >= 0 && (recordSize == 0 || uint64_t(count) <= Remaining() / recordSize);
}
}
