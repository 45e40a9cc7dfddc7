/*
 * Writes go to a temporary file in the target's own folder, which a rename then puts in the
 * target's place, so a reader finds either the old contents or the complete new ones. Open
 * resolves the path and makes the temporary file, the caller writes through GetFile, and Commit or
 * Abandon ends the write. m_Temporary is non-empty only while a file made by Open still has to be
 * renamed or removed; Abandon relies on this, so it can run at any time, also from Open and the
 * destructor.
 */
#include "Util/ReplacementFile.h"

#include "Util/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace Vireo
{
namespace
{
std::string Reason(const std::string& path, const char* what, int error)
{
    return "cannot " + std::string(what) + " '" + path + "': " + std::strerror(error);
}

// The file a write really replaces: a link is followed, so that the link stays
// and its file is written. False with the reason when that is no regular file.
bool ResolveTarget(const std::string& path, std::string& outTarget, std::string& outError)
{
    outTarget = FileSystem::NormalizePath(path);
    if (outTarget.empty() || outTarget.back() == '/')
    {
        outError = "cannot write '" + path + "': the path names a folder";
        return false;
    }
    struct stat info;
    // lstat looks at the link itself, where stat would already have followed it.
    if (lstat(outTarget.c_str(), &info) != 0)
    {
        // A free name is a valid target. A missing folder ends up here too and is reported when
        // mkstemp fails.
        if (errno == ENOENT)
            return true;
        outError = Reason(path, "write", errno);
        return false;
    }
    if (S_ISLNK(info.st_mode))
    {
        char resolved[PATH_MAX];
        // stat refills info from the linked file, so the regular-file test below judges that file;
        // a dangling link fails here. The resolved path puts the temporary file beside the real
        // file, not beside the link.
        if (stat(outTarget.c_str(), &info) != 0 || !realpath(outTarget.c_str(), resolved))
        {
            outError = Reason(path, "write", errno);
            return false;
        }
        outTarget = resolved;
    }
    if (!S_ISREG(info.st_mode))
    {
        outError = "cannot write '" + path + "': " +
                   (S_ISDIR(info.st_mode) ? "it is a folder" : "it is not a regular file (a device, FIFO or socket)");
        return false;
    }
    return true;
}

// A new file beside the one a write of path replaces: its descriptor, or -1
// with the reason.
int MakeTemporary(const std::string& path, std::string& outTarget, std::string& outTemporary, std::string& outError)
{
    if (!ResolveTarget(path, outTarget, outError))
        return -1;
    outTemporary = outTarget + ".XXXXXX";
    // mkstemp overwrites the six X in place, so outTemporary then holds the name really used.
    const int fd = mkstemp(outTemporary.data());
    if (fd < 0)
        outError = Reason(path, "write", errno);
    return fd;
}
}

ReplacementFile::~ReplacementFile()
{
    Abandon();
}

bool ReplacementFile::CheckTarget(const std::string& path, std::string& outError)
{
    // Only a file made here tells whether the folder takes new files.
    std::string target;
    std::string temporary;
    const int fd = MakeTemporary(path, target, temporary, outError);
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(temporary.c_str());
    return true;
}

bool ReplacementFile::Open(const std::string& path, std::string& outError)
{
    Abandon();
    std::string target;
    std::string temporary;
    const int fd = MakeTemporary(path, target, temporary, outError);
    if (fd < 0)
        return false;
    // Keep the mode of the file being replaced; new files get the usual one.
    struct stat info;
    // mkstemp creates the file with mode 0600. The mask drops the file-type bits: 0100755 gives
    // 0755.
    fchmod(fd, stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644);
    m_File = fdopen(fd, "wb");
    if (!m_File)
    {
        // Saved first, because close and unlink may change errno.
        const int error = errno;
        ::close(fd);
        ::unlink(temporary.c_str());
        outError = Reason(path, "write", error);
        return false;
    }
    // Set only once everything has succeeded, so a failed Open leaves Abandon nothing to remove.
    m_Target = target;
    m_Temporary = temporary;
    return true;
}

bool ReplacementFile::Commit(std::string& outError)
{
    if (!m_File)
    {
        outError = "cannot write '" + m_Target + "': no file is open";
        return false;
    }
    int error = 0;
    // A write that failed earlier leaves the stream's error flag set even if this flush succeeds;
    // its errno is long gone, hence EIO.
    if (std::fflush(m_File) != 0)
        error = errno;
    else if (std::ferror(m_File))
        error = EIO;
    // The stream is closed even after an error, and the first error is the one reported.
    if (std::fclose(m_File) != 0 && error == 0)
        error = errno;
    m_File = nullptr;
    if (error == 0 && std::rename(m_Temporary.c_str(), m_Target.c_str()) != 0)
        error = errno;
    if (error != 0)
    {
        ::unlink(m_Temporary.c_str());
        m_Temporary.clear();
        outError = Reason(m_Target, "write", error);
        return false;
    }
    // The temporary name no longer exists after the rename, so Abandon must not try to unlink it.
    m_Temporary.clear();
    return true;
}

void ReplacementFile::Abandon()
{
    if (m_File)
    {
        std::fclose(m_File);
        m_File = nullptr;
    }
    if (!m_Temporary.empty())
    {
        ::unlink(m_Temporary.c_str());
        m_Temporary.clear();
    }
}
}
