/*
 * Stands in for a dialog with one line on stderr and a bounded in-memory record, answering IDOK
 * whatever the type. One mutex covers both steps, so lines and records keep the same order across
 * threads.
 */
#include "Windows/MessageBox.h"

#include <cstdio>
#include <deque>
#include <mutex>

namespace
{
constexpr size_t k_LogCapacity = 64;

std::mutex g_LogMutex;
std::deque<Vireo::Windows::MessageBoxRecord> g_Log;

// Line breaks inside the text would split the line the reader greps for.
std::string OneLine(const char* text)
{
    std::string out = text ? text : "";
    for (char& c : out)
        if (c == '\n' || c == '\r')
            c = ' ';
    return out;
}
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type)
{
    // The record keeps the original line breaks; only the printed line is flattened.
    Vireo::Windows::MessageBoxRecord record{caption ? caption : "", text ? text : "", type};
    std::string line = OneLine(caption) + ": " + OneLine(text) + "\n";
    std::lock_guard lock(g_LogMutex);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    g_Log.push_back(std::move(record));
    // The 65th record pushes out the oldest.
    if (g_Log.size() > k_LogCapacity)
        g_Log.pop_front();
    return IDOK;
}

namespace Vireo::Windows
{
std::vector<MessageBoxRecord> GetMessageBoxLog()
{
    std::lock_guard lock(g_LogMutex);
    // Copied under the lock, so callers can read it while other threads add records.
    return {g_Log.begin(), g_Log.end()};
}

void ClearMessageBoxLog()
{
    std::lock_guard lock(g_LogMutex);
    g_Log.clear();
}
}
