/*
 * Turns paths written with either kind of separator into Linux paths, finds existing files whose
 * names differ only in case, and does file work on the result. Open sends the path through
 * ResolvePath for read modes and through NormalizePath alone otherwise; ReadFile builds on Open,
 * while WriteFile hands its path to a ReplacementFile. ResolvePath has IsConfined judge the part
 * below the case-fold root, then walks it one folder at a time. The root and the record of
 * messages already printed are shared state behind one non-recursive mutex, so code holding it
 * must not call a function that takes it.
 */
#include "Util/FileSystem.h"

#include "Util/ReplacementFile.h"
#include "Util/UniqueId.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
    // stat follows symbolic links, so a link to a folder counts as a folder.
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool Exists(const std::string& path)
{
    // lstat looks at the entry itself, so a link whose target is gone still counts as existing and
    // keeps its exact name.
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// Folds ASCII only and ignores the locale; the bytes of accented UTF-8 letters must match exactly.
char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool SameIgnoringCase(std::string_view a, std::string_view b)
{
    // The size test comes first because this form of std::equal reads as many characters from b as
    // a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldCase(x) == FoldCase(y); });
}

std::string_view WithoutDotSlash(std::string_view path)
{
    // Repeats, so "././a" gives "a". Callers normalise first: ".//a" would otherwise leave "/a",
    // which looks absolute. The result points into the caller's text and must not outlive it.
    while (path.size() >= 2 && path[0] == '.' && path[1] == '/')
        path.remove_prefix(2);
    return path;
}

// Guards both FoldRoot and the set of messages in MatchIgnoringCase. Being a local static, it is
// built on first use, so it also works during static initialisation.
std::mutex& FoldMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

// Hands out a bare reference: hold FoldMutex for as long as it is used.
std::string& FoldRoot()
{
    static std::string s_Root = "resources/";
    return s_Root;
}

// The entry of folder whose name is `name` ignoring case, or "" when none is.
std::string MatchIgnoringCase(const std::string& folder, std::string_view name)
{
    std::vector<std::string> matches;
    // A folder that cannot be listed simply yields no match.
    if (DIR* listing = opendir(folder.c_str()))
    {
        while (const dirent* entry = readdir(listing))
        {
            const std::string_view found(entry->d_name);
            if (found != "." && found != ".." && SameIgnoringCase(found, name))
                matches.emplace_back(found);
        }
        closedir(listing);
    }
    if (matches.empty())
        return std::string();
    // readdir gives no fixed order, so sorting makes the choice the same on each run: "A.png"
    // comes before "a.png" because 'A' is the smaller byte.
    std::sort(matches.begin(), matches.end());
    if (matches.size() > 1)
    {
        // Said once per name: the same load repeats each frame in some games.
        static std::set<std::string> s_Told;
        // A null cannot occur in a path, so it divides folder from name without ambiguity. The
        // name is kept as requested, so another spelling of it gets a message of its own.
        const std::string key = folder + '\0' + std::string(name);
        const std::lock_guard<std::mutex> lock(FoldMutex());
        if (s_Told.insert(key).second)
        {
            std::string others;
            for (std::size_t i = 1; i < matches.size(); ++i)
                others += (i > 1 ? "', '" : "") + matches[i];
            std::fprintf(stderr, "FileSystem: '%.*s' names both '%s' and '%s' in '%s' (case differs); using '%s'\n",
                         int(name.size()), name.data(), matches[0].c_str(), others.c_str(), folder.c_str(),
                         matches[0].c_str());
        }
    }
    return matches[0];
}

bool CopyOut(const std::string& text, char* out, unsigned size)
{
    // The extra one is the terminating null: ".cpp" needs a size of 5. On failure out[0] is still
    // written, so callers must rule out a size of 0 beforehand.
    if (text.size() + 1 > size)
    {
        out[0] = '\0';
        return false;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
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
            // Only a separator right after another is dropped, so a trailing one survives, and "."
            // and ".." components pass through unchanged.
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

void FileSystem::SetCaseFoldRoot(std::string_view root)
{
    // The inner pass turns ".\" into "./" so that the prefix can be recognised; the outer pass
    // copies the view into a string before the temporary it points into is destroyed.
    std::string folder = NormalizePath(WithoutDotSlash(NormalizePath(root)));
    // The closing '/' makes the prefix test match whole folder names: "resources/" does not match
    // "resources2/a". An empty root stays empty, which means off.
    if (!folder.empty() && folder.back() != '/')
        folder.push_back('/');
    const std::lock_guard<std::mutex> lock(FoldMutex());
    FoldRoot() = std::move(folder);
}

std::string FileSystem::GetCaseFoldRoot()
{
    // Returns a copy made under the lock, so the caller can use it after another thread sets a new
    // root.
    const std::lock_guard<std::mutex> lock(FoldMutex());
    return FoldRoot();
}

std::string FileSystem::ResolvePath(std::string_view path)
{
    const std::string written = NormalizePath(path);
    // An existing path ends here after one lstat, without any folder being listed.
    if (written.empty() || Exists(written))
        return written;
    const std::string root = GetCaseFoldRoot();
    const std::string_view inside = WithoutDotSlash(written);
    // This comparison respects case, so the root must be spelled exactly. A path that is no longer
    // than the root has nothing below it to match.
    if (root.empty() || inside.size() <= root.size() || inside.compare(0, root.size(), root) != 0)
        return written;

    // The root itself is taken as written; only what lies below it is matched.
    std::string resolved = written.substr(0, written.size() - inside.size() + root.size());
    // resolved keeps any leading "./": for "./resources/A/b.txt" and root "resources/" the lengths
    // are 19 - 17 + 10 = 12, giving "./resources/".
    if (!IsDirectory(resolved))
        return written;
    std::string_view rest = inside.substr(root.size());
    // A name that climbs out of the root is never matched loosely.
    if (!IsConfined(rest))
        return written;
    // Each turn takes one component off rest and adds its real name to resolved, which ends in '/'
    // at the start of each turn.
    while (!rest.empty())
    {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        std::string next = resolved + std::string(name);
        if (!Exists(next))
        {
            const std::string match = name == "." ? std::string() : MatchIgnoringCase(resolved, name);
            // One component without a match abandons the whole lookup; a half-corrected path is
            // never returned.
            if (match.empty())
                return written;
            next = resolved + match;
        }
        resolved = std::move(next);
        // Put back only where the input had one, so a trailing '/' is kept and a file name gets
        // none.
        if (slash != std::string_view::npos)
            resolved.push_back('/');
    }
    return resolved;
}

bool FileSystem::IsConfined(std::string_view path, std::string_view root)
{
    // Must be a named string, since rest and part below are views into it. The check works on text
    // alone; the path need not exist.
    const std::string normalized = NormalizePath(path);
    std::string_view rest = WithoutDotSlash(normalized);
    if (!root.empty())
    {
        std::string prefix = NormalizePath(WithoutDotSlash(NormalizePath(root)));
        if (!prefix.empty() && prefix.back() != '/')
            prefix.push_back('/');
        // Since the prefix ends in '/', the bare folder name "resources" does not count as lying
        // inside root "resources".
        if (rest.compare(0, prefix.size(), prefix) != 0)
            return false;
        rest.remove_prefix(prefix.size());
    }
    if (!rest.empty() && rest.front() == '/')
        return false;
    // Also refuses a drive without a slash after it, such as "c:a.txt".
    if (rest.size() >= 2 && rest[1] == ':' && ((rest[0] >= 'a' && rest[0] <= 'z') || (rest[0] >= 'A' && rest[0] <= 'Z')))
        return false;
    // Compares whole components: "a..b" passes, while "a/../b" is refused even though it would
    // lead back inside.
    for (std::string_view part = rest; !part.empty();)
    {
        const std::size_t slash = part.find('/');
        if (part.substr(0, slash) == "..")
            return false;
        part = slash == std::string_view::npos ? std::string_view() : part.substr(slash + 1);
    }
    return true;
}

std::FILE* FileSystem::Open(const char* path, const char* mode)
{
    // Sets errno as a failed fopen would, so callers can report both cases alike.
    if (!path || !mode)
    {
        errno = EINVAL;
        return nullptr;
    }
    // Only readers look past the case of a name; a write makes the file as named.
    const std::string target = mode[0] == 'r' ? ResolvePath(path) : NormalizePath(path);
    // The test on the first letter covers "r+" as well, which needs an existing file just as "r"
    // does.
    return std::fopen(target.c_str(), mode);
}

bool FileSystem::ReadFile(const char* path, std::string& outContents)
{
    std::FILE* file = Open(path, "rb");
    if (!file)
        return false;
    std::string contents;
    // Room for the whole file at once; a file that grows meanwhile still reads whole.
    struct stat status;
    // The size is only a hint for reserving memory; pipes and files that report size 0 are still
    // read in full by the loop.
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        contents.reserve(std::size_t(status.st_size) + 64);
    char chunk[1 << 16];
    std::size_t read;
    while ((read = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        contents.append(chunk, read);
    // fread returns 0 at the end and on an error alike, so the stream must be asked before it is
    // closed. A folder fails here too: Linux lets it be opened for reading, but not read.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    outContents = std::move(contents);
    return true;
}

bool FileSystem::WriteFile(const char* path, std::string_view contents, std::string* outError)
{
    std::string error;
    ReplacementFile file;
    bool ok = path && *path && file.Open(path, error);
    // Empty contents skip fwrite but still reach Commit, which makes an empty file.
    if (ok && !contents.empty() && std::fwrite(contents.data(), 1, contents.size(), file.GetFile()) != contents.size())
    {
        error = "cannot write '" + std::string(path) + "': " + std::strerror(errno);
        ok = false;
    }
    // Commit runs only after a complete write; otherwise the first error text is kept for the
    // caller.
    ok = ok && file.Commit(error);
    if (!ok && outError)
        *outError = path && *path ? error : "no file path";
    return ok;
}

unsigned FileSystem::GetTemporaryDirectory(char* buffer, unsigned size)
{
    if (!buffer || size == 0)
        return 0;
    std::string folder = "/tmp/";
    const char* fromEnvironment = std::getenv("TMPDIR");
    // A relative TMPDIR is ignored, because its meaning would change with the working directory.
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
    // Stops at one character so that "/" stays "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // Create each missing level from the root down.
    for (std::size_t i = 1; i <= folder.size(); ++i)
    {
        // For "a/b/c" this makes "a", "a/b" and "a/b/c". Starting at 1 skips the empty level
        // before a leading '/'.
        if (i == folder.size() || folder[i] == '/')
        {
            std::string level = folder.substr(0, i);
            // EEXIST is normal for parents, and for a folder another process makes meanwhile. It
            // is also set when a plain file has the name, which is why IsDirectory decides at the
            // end.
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
        // Checked before the file is made, so a name too long for out leaves no file behind, and
        // the CopyOut below always fits.
        if (name.size() + 1 > k_MaxPath)
            return false;
        // O_EXCL makes the existence test and the creation one step, so two processes cannot both
        // get the same name.
        int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            ::close(fd);
            return CopyOut(name, out, k_MaxPath);
        }
        // Only a name clash is worth another attempt; a missing folder would fail the same way
        // each time.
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
    // mkdtemp overwrites the six X in place, so the pattern must be a writable string ending in
    // them.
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
    // Tests both separators because the path is not normalised here. nameStart ends up just past
    // the last one.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (IsSeparator(text[i]))
            nameStart = i + 1;
    std::size_t dot = text.rfind('.');
    // A dot before nameStart belongs to a folder: "a.b/c" has no extension, "a.tar.gz" has ".gz",
    // and ".profile" counts wholly as one.
    if (dot == std::string_view::npos || dot < nameStart)
        return true;
    return CopyOut(std::string(text.substr(dot)), out, size);
}
}
