/*
 * Translates Windows-style module names into shared-object paths and loads them through dlopen and
 * dlsym. Loading and symbol lookup share one error text per thread: a failure fills it, a success
 * empties it. FreeLibrary leaves that text alone.
 */
#include "Windows/Library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace
{
thread_local std::string t_LastError;

void RecordError(const std::string& what)
{
    // dlerror clears its message as it returns it, so it is read once and kept.
    const char* reason = dlerror();
    t_LastError = what + (reason ? std::string(": ") + reason : std::string());
}

bool EndsWith(const std::string& text, const char* ending)
{
    const std::string end(ending);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}
}

namespace Vireo::Windows
{
std::string GetExecutableFolder()
{
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return "./";
    // readlink adds no terminating null, so the string is built from the returned length.
    // "/opt/app/run" then gives "/opt/app/".
    std::string full(path, size_t(length));
    return full.substr(0, full.rfind('/') + 1);
}

// "mods\Foo.dll" becomes "mods/libFoo.so". A bare name without the .dll ending, such as
// "libm.so.6", gets no folder, which leaves the search to dlopen.
std::string MapModuleName(const std::string& name)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    const size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? GetExecutableFolder() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (EndsWith(file, ".dll") || EndsWith(file, ".DLL"))
        file = "lib" + file.substr(0, file.size() - 4) + ".so";
    else if (slash == std::string::npos)
        return path;
    return folder + file;
}

std::string GetLastLoadError()
{
    return t_LastError;
}
}

HMODULE LoadLibraryA(LPCSTR name)
{
    if (!name || !*name)
    {
        t_LastError = "LoadLibraryA: no module name";
        return nullptr;
    }
    const std::string path = Vireo::Windows::MapModuleName(name);
    dlerror();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
    {
        RecordError("cannot load '" + path + "'");
        return nullptr;
    }
    t_LastError.clear();
    return static_cast<HMODULE>(module);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name)
{
    if (!module || !name)
    {
        t_LastError = "GetProcAddress: no module or no name";
        return nullptr;
    }
    // Discards any older message, so that a failure below reports its own reason.
    dlerror();
    void* address = dlsym(module, name);
    if (!address)
    {
        RecordError(std::string("no entry point '") + name + "'");
        return nullptr;
    }
    t_LastError.clear();
    return address;
}

BOOL FreeLibrary(HMODULE module)
{
    return module && dlclose(module) == 0 ? TRUE : FALSE;
}
