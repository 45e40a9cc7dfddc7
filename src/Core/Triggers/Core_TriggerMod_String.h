#pragma once
#include <string>

namespace Vireo
{
// Trigger functions on text: comparisons, searches, cutting and joining,
// conversions and case changes. Strings are bytes; positions count bytes and
// 4294967295 means not found.
struct TriggerMod_String
{
    static constexpr unsigned k_NotFound = 0xFFFFFFFFu;

    static bool NotEquals(const std::string& a, const std::string& b);
    static bool Equals(const std::string& a, const std::string& b);
    // True when any single byte of b occurs in a.
    static bool Contains(const std::string& a, const std::string& b);
    static bool StartsWith(const std::string& a, const std::string& b);
    static bool EndsWith(const std::string& a, const std::string& b);
    static unsigned int StringLength(const std::string& a);
    // The searches look in a for the bytes of b.
    static unsigned int FindFirstOf(const std::string& a, const std::string& b);
    static unsigned int FindLastOf(const std::string& a, const std::string& b);
    static unsigned int FindFirstNotOf(const std::string& a, const std::string& b);
    static unsigned int FindLastNotOf(const std::string& a, const std::string& b);
    // At most count bytes of a from start; "" from a start past the end.
    static std::string SubString(const std::string& a, unsigned int start, unsigned int count);
    static std::string Concatenate(const std::string& a, const std::string& b);
    static std::string IntToString(int a);
    // Six significant digits in general notation, as a default output stream writes it.
    static std::string FloatToString(float a);
    // "1" or "0".
    static std::string BoolToString(bool a);
    // The leading decimal number (atoi), clamped to the range of int.
    static int StringToInt(const std::string& a);
    // The leading number (atof), clamped to the range of float.
    static float StringToFloat(const std::string& a);
    // True when the first byte is 't', 'T' or '1'.
    static bool StringToBool(const std::string& a);
    // Only the ASCII letters change case.
    static std::string ToLower(const std::string& a);
    static std::string ToUpper(const std::string& a);
};
} // namespace Vireo
