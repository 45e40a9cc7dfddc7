#pragma once

// Message boxes never block here: the caption and the text go to stderr as
// one line, and tests read what was shown through the log below.

#include "Windows/Types.h"

#include <string>
#include <vector>

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;

// Prints "caption: text" to stderr and returns IDOK.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

namespace Vireo::Windows
{
struct MessageBoxRecord
{
    std::string caption;
    std::string text;
    UINT type = 0;
};

// The most recent message boxes (up to 64), oldest first.
std::vector<MessageBoxRecord> GetMessageBoxLog();
void ClearMessageBoxLog();
}
