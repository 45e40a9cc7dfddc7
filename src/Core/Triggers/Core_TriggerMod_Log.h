#pragma once
#include <string>

namespace Vireo
{
// Trigger functions writing to the console (standard output).
struct TriggerMod_Log
{
    // The text without a line end; not flushed.
    static void Write(const std::string& text);
    // The text and a line end, then flushed.
    static void WriteLine(const std::string& text);
    // Does nothing: the console keeps what it shows.
    static void Clear();
};
} // namespace Vireo
