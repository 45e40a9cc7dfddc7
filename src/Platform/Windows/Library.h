#pragma once

// Run-time loading of shared libraries under the Windows names. A module name
// "X.dll" stands for "libX.so": beside the executable when the name has no
// folder, in the named folder otherwise. Other names are passed on unchanged.

#include "Windows/Types.h"

#include <string>

using FARPROC = void*;

// Opens the library now and locally (RTLD_NOW | RTLD_LOCAL); null on failure,
// with the reason in Vireo::Windows::GetLastLoadError.
HMODULE LoadLibraryA(LPCSTR name);
// The address of an exported symbol; null (reason recorded) when absent.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// Drops one reference of the library; it is unmapped with its last one.
BOOL FreeLibrary(HMODULE module);

namespace Vireo::Windows
{
// The file that LoadLibraryA opens for name.
std::string MapModuleName(const std::string& name);
// The folder of the running program, ending in '/'.
std::string GetExecutableFolder();
// Why the last LoadLibraryA or GetProcAddress of this thread failed ("" after a success).
std::string GetLastLoadError();
}
