#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace Vireo
{
// File-system services. Paths from the engine's texts use backslashes; every
// function here takes them as they are and turns them into Linux paths with
// NormalizePath, the one place where that happens.
class FileSystem
{
public:
    // Longest path (with its terminating null) the fixed-buffer functions write.
    static constexpr unsigned k_MaxPath = 260;

    // A Linux path: every '\\' becomes '/', and runs of separators fold into
    // one ("resources\\\\models\\a.zrv" -> "resources/models/a.zrv").
    static std::string NormalizePath(std::string_view path);

    // The engine's texts name files in varying case, as on the file system it
    // was made for. Below this folder ("resources/" until set; "" turns it
    // off) a path that does not exist is looked up ignoring ASCII case.
    static void SetCaseFoldRoot(std::string_view root);
    static std::string GetCaseFoldRoot();
    // The normalised path, or for one that does not exist below the case-fold
    // root, the existing path it names ignoring case: component by component,
    // an exact name always first, and of names that differ only in case the
    // first in byte order (with one message). The normalised path when
    // nothing matches, so errors name the path as written.
    static std::string ResolvePath(std::string_view path);

    // The path rule of every reader of outside texts: the path (normalised,
    // leading "./" dropped) may have no ".." component and be neither absolute
    // nor drive-prefixed ("C:"); with a root given it must also begin with it.
    static bool IsConfined(std::string_view path, std::string_view root = {});

    // fopen of the normalised path (resolved as above for reading); null
    // (errno set) when it cannot be opened.
    static std::FILE* Open(const char* path, const char* mode);
    // Reads the whole file into outContents; false (outContents untouched)
    // when it cannot be read.
    static bool ReadFile(const char* path, std::string& outContents);
    // Replaces the file with `contents` through a temporary file in the same
    // folder, so a failed write never leaves a truncated file; false (with the
    // reason in outError) when the file cannot be written or is no regular file.
    static bool WriteFile(const char* path, std::string_view contents, std::string* outError = nullptr);

    // Writes the temporary folder ($TMPDIR when it names a folder, else
    // "/tmp/"), ending in '/', into buffer. Returns its length, or 0 (buffer
    // holding "") when it does not fit in `size` characters with the null.
    static unsigned GetTemporaryDirectory(char* buffer, unsigned size);
    // Creates the folder and any missing parents. True when it exists after.
    static bool CreateDirectory(const char* path);
    // Makes a name that no file has yet: base, eight hex digits, ".tmp", and
    // creates that file empty so no one else takes it. out receives the
    // normalised name and must hold k_MaxPath characters. False when no name
    // was made (null arguments, too long, folder missing or unwritable).
    static bool GetUniqueFileName(const char* base, char* out);
    // Makes a new folder that only this user can enter (mode 0700) directly in
    // the temporary folder, named prefix plus six random characters (mkdtemp),
    // so no other local user can have made it first. Returns its path ending in
    // '/', or "" when it cannot be made (prefix empty or holding a separator).
    static std::string CreatePrivateDirectory(const char* prefix);
    // Writes the extension of the path's last component with its dot (".cpp";
    // "" when there is none) into out. False, out holding "", when the
    // extension does not fit in `size` characters with the null.
    static bool ParseExtension(const char* path, char* out, unsigned size);
};
}
