/*
 * Maps a font family name to a font file on disk. A lookup lowers the name, searches a fixed table
 * and probes that family's candidate paths in order. The disk is asked on each resolve and nothing
 * is cached here.
 */
#include "FontWrapper/FontResolver.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>

namespace Vireo::FontWrapper
{
namespace
{
// Listed by preference: the first path that exists wins.
const char* const k_Roboto[] = {
    "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/roboto/hinted/Roboto-Regular.ttf",
    "/usr/share/fonts/truetype/roboto/Roboto-Regular.ttf",
};
const char* const k_DejaVuSans[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
const char* const k_DejaVuSerif[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf",
};
const char* const k_DejaVuMono[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};

struct Family
{
    const wchar_t* name; // lower case
    const char* const* files;
    size_t count;
};

// The count comes from the array's type, so it can't drift from the list: k_Roboto gives 3.
template <size_t N>
constexpr Family Entry(const wchar_t* name, const char* const (&files)[N])
{
    return {name, files, N};
}

// Names must be lower case here, as only the searched name is lowered before the exact comparison.
const Family k_Families[] = {
    Entry(L"robo", k_Roboto),           Entry(L"roboto", k_Roboto),
    Entry(L"arial", k_DejaVuSans),      Entry(L"dejavu sans", k_DejaVuSans),
    Entry(L"sans", k_DejaVuSans),       Entry(L"sans-serif", k_DejaVuSans),
    Entry(L"times new roman", k_DejaVuSerif), Entry(L"serif", k_DejaVuSerif),
    Entry(L"courier new", k_DejaVuMono), Entry(L"consolas", k_DejaVuMono),
    Entry(L"monospace", k_DejaVuMono),
};

std::wstring Lower(const std::wstring& text)
{
    std::wstring lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return lower;
}

const Family* Find(const std::wstring& family)
{
    const std::wstring key = Lower(family);
    for (const Family& entry : k_Families)
        if (key == entry.name)
            return &entry;
    return nullptr;
}

std::string FirstExisting(const Family& family)
{
    for (size_t i = 0; i < family.count; ++i)
    {
        // The error_code overload returns false where the other would throw, so an unreadable path
        // just moves on to the next one.
        std::error_code error;
        if (std::filesystem::is_regular_file(family.files[i], error))
            return family.files[i];
    }
    return {};
}
}

bool IsKnownFamily(const std::wstring& family) { return Find(family) != nullptr; }

std::string ResolveFontFile(const std::wstring& family)
{
    // A known family whose files are all absent also drops to the fallbacks: "consolas" without
    // DejaVu Sans Mono gives Roboto, then DejaVu Sans.
    if (const Family* entry = Find(family))
        if (std::string file = FirstExisting(*entry); !file.empty())
            return file;
    // The game's own default first, then any sans face.
    for (const Family& fallback : {Entry(L"robo", k_Roboto), Entry(L"sans", k_DejaVuSans)})
        if (std::string file = FirstExisting(fallback); !file.empty())
            return file;
    return {};
}
}
