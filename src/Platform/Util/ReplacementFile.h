#pragma once

#include <cstdio>
#include <string>

namespace Vireo
{
// A file written beside its target and renamed over it once complete, so a
// failed write leaves the target as it was and removes only what it made.
// Only a regular file (or a link to one) or a free name can be replaced.
class ReplacementFile
{
public:
    ReplacementFile() = default;
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Whether the path could be replaced now: no folder, device, FIFO or
    // socket, and its folder takes new files. False with the reason (the
    // system's, where it gives one).
    static bool CheckTarget(const std::string& path, std::string& outError);

    // Makes the temporary file beside the path (normalised). False with the reason.
    bool Open(const std::string& path, std::string& outError);
    // The temporary file while open, else null.
    std::FILE* GetFile() const { return m_File; }
    // Writes everything out and renames the temporary file over the target.
    // False with the reason; the temporary file is then gone, the target untouched.
    bool Commit(std::string& outError);
    // Closes and removes the temporary file; the target stays as it was.
    void Abandon();

private:
    std::FILE* m_File = nullptr;
    std::string m_Target;
    std::string m_Temporary;
};
}
