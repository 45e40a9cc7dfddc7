#pragma once

// Font families by name to installed font files. The game's names ("ROBO",
// "Robo", "Arial") map to Debian's Roboto and DejaVu files in any letter
// case; an unknown family falls back to the default font.

#include <string>

namespace Vireo::FontWrapper
{
// The font file for `family`, or "" when neither it nor the fallback is
// installed.
std::string ResolveFontFile(const std::wstring& family);

// True when `family` is one of the names the table knows (no fallback).
bool IsKnownFamily(const std::wstring& family);
}
