#include "Util/FileSystem.h"

#include "Util/UniqueId.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Vireo
{
namespace
{
bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool IsDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool CopyOut(const std::string& text, char* out, unsigned size)
{
    if (text.size() + 1 > size)
    {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

bool WriteAll(int fd, std::string_view contents)
{
    const char* data = contents.data();
    std::size_t left = contents.size();
    while (left > 0)
    {
        ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= std::size_t(written);
    }
    return true;
}
}

std::string FileSystem::NormalizePath(std::string_view path)
{
    std::string result;
    result.reserve(path.size());
    for (char c : path)
    {
        if (IsSeparator(c))
        {
            if (result.empty() || result.back() != '/')
                result.push_back('/');
        }
        else
        {
            result.push_back(c);
        }
    }
    return result;
}

std::FILE* FileSystem::Open(const char* path, const char* mode)
{
    if (!path || !mode)
    {
        errno = EINVAL;
        return nullptr;
    }
    return std::fopen(NormalizePath(path).c_str(), mode);
}

bool FileSystem::ReadFile(const char* path, std::string& outContents)
{
    std::FILE* file = Open(path, "rb");
    if (!file)
        return false;
    std::string contents;
    // Room for the whole file at once; a file that grows meanwhile still reads whole.
    struct stat status;
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        contents.reserve(std::size_t(status.st_size) + 64);
    char chunk[1 << 16];
    std::size_t read;
    while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        contents.append(chunk, read);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    outContents = std::move(contents);
    return true;
}

bool FileSystem::WriteFile(const char* path, std::string_view contents)
{
    if (!path || !*path)
        return false;
    std::string target = NormalizePath(path);
    if (target.back() == '/')
        return false;

    std::string temporary = target + ".XXXXXX";
    int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    // Keep the mode of the file being replaced; new files get the usual one.
    struct stat info;
    fchmod(fd, stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644);

    bool ok = WriteAll(fd, contents);
    ok = (::close(fd) == 0) && ok;
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

unsigned FileSystem::GetTemporaryDirectory(char* buffer, unsigned size)
{
    if (!buffer || size == 0)
        return 0;
    std::string folder = "/tmp/";
    const char* fromEnvironment = std::getenv("TMPDIR");
    if (fromEnvironment && fromEnvironment[0] == '/' && IsDirectory(fromEnvironment))
    {
        folder = NormalizePath(fromEnvironment);
        if (folder.back() != '/')
            folder.push_back('/');
    }
    return CopyOut(folder, buffer, size) ? unsigned(folder.size()) : 0;
}

bool FileSystem::CreateDirectory(const char* path)
{
    if (!path || !*path)
        return false;
    std::string folder = NormalizePath(path);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Create each missing level from the root down.
    for (std::size_t i = 1; i <= folder.size(); ++i)
    {
        if (i == folder.size() || folder[i] == '/')
        {
            std::string level = folder.substr(0, i);
            if (mkdir(level.c_str(), 0755) != 0 && errno != EEXIST)
                return false;
        }
    }
    return IsDirectory(folder);
}

bool FileSystem::GetUniqueFileName(const char* base, char* out)
{
    if (!base || !out)
        return false;
    out[0] = '\0';
    std::string prefix = NormalizePath(base);
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        const UniqueId random = UniqueId::Generate();
        const std::uint8_t* bytes = random.GetBytes();
        char suffix[16];
        std::snprintf(suffix, sizeof(suffix), "%02x%02x%02x%02x.tmp", bytes[0], bytes[1], bytes[2], bytes[3]);
        std::string name = prefix + suffix;
        if (name.size() + 1 > k_MaxPath)
            return false;
        int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            ::close(fd);
            return CopyOut(name, out, k_MaxPath);
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

std::string FileSystem::CreatePrivateDirectory(const char* prefix)
{
    if (!prefix || !*prefix || std::strpbrk(prefix, "/\\"))
        return "";
    char folder[k_MaxPath];
    if (GetTemporaryDirectory(folder, k_MaxPath) == 0)
        return "";
    std::string pattern = std::string(folder) + prefix + "XXXXXX";
    if (!mkdtemp(pattern.data()))
        return "";
    return pattern + "/";
}

bool FileSystem::ParseExtension(const char* path, char* out, unsigned size)
{
    if (!out || size == 0)
        return false;
    out[0] = '\0';
    if (!path)
        return false;
    std::string_view text(path);
    std::size_t nameStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsSeparator(text[i]))
            nameStart = i + 1;
    std::size_t dot = text.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart)
        return true;
    return CopyOut(std::string(text.substr(dot)), out, size);
}
}
