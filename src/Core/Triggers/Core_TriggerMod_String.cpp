/*
 * Gives triggers string comparison, search, conversion and case functions, registered with their
 * sentences. They work on single chars, so a character encoded in several bytes counts as several.
 * Bad input is answered with a result instead of an error: unreadable numbers become 0 and numbers
 * out of range are clamped.
 */
#include "Core/Triggers/Core_TriggerMod_String.h"

#include "Core/Core_Registration.h"
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>

using Vireo::TriggerMod_String;

VIREO_REGISTER_TYPE(Vireo::TriggerMod_String, "TriggerMod_String")
{
    const auto add = [this](const char* name, auto function, const char* sentence) {
        // The attribute finds the function by its registered name, so the two calls belong
        // together.
        AddStaticFunction(name, function);
        AddFieldAttribute<Vireo::TriggerAttr>(name, "String", sentence);
    };
    add("NotEquals", &TriggerMod_String::NotEquals, "{0:String} is not equal to {1:String}");
    add("Equals", &TriggerMod_String::Equals, "{0:String} is equal to {1:String}");
    add("Contains", &TriggerMod_String::Contains, "{0:string} contains {1:string}");
    add("StartsWith", &TriggerMod_String::StartsWith, "{0:string} starts with {1:string}");
    add("EndsWith", &TriggerMod_String::EndsWith, "{0:string} ends with {1:string}");
    add("StringLength", &TriggerMod_String::StringLength, "get length of {0:string}");
    add("FindFirstOf", &TriggerMod_String::FindFirstOf, "find first of {0:string} in {1:string}");
    add("FindLastOf", &TriggerMod_String::FindLastOf, "find last of {0:string} in {1:string}");
    add("FindFirstNotOf", &TriggerMod_String::FindFirstNotOf, "find first not of {0:string} in {1:string}");
    add("FindLastNotOf", &TriggerMod_String::FindLastNotOf, "find last not of {0:string} in {1:string}");
    add("SubString", &TriggerMod_String::SubString, "Substring({0:string}, {1:start}, {2:end})");
    add("Concatenate", &TriggerMod_String::Concatenate, "{0:string} + {1:string}");
    add("IntToString", &TriggerMod_String::IntToString, "ToString({0:int})");
    add("FloatToString", &TriggerMod_String::FloatToString, "ToString({0:float})");
    add("BoolToString", &TriggerMod_String::BoolToString, "ToString({0:bool})");
    add("StringToInt", &TriggerMod_String::StringToInt, "ToInteger({0:string})");
    add("StringToFloat", &TriggerMod_String::StringToFloat, "ToFloat({0:string})");
    add("StringToBool", &TriggerMod_String::StringToBool, "ToBool({0:string})");
    add("ToLower", &TriggerMod_String::ToLower, "ToLower({0:string})");
    add("ToUpper", &TriggerMod_String::ToUpper, "ToUpper({0:string})");
}

namespace Vireo
{
namespace
{
// Translates the library's npos, a std::size_t, into the unsigned int marker that triggers see;
// other positions are narrowed.
unsigned int Position(std::size_t position)
{
    return position == std::string::npos ? TriggerMod_String::k_NotFound : static_cast<unsigned int>(position);
}
} // namespace

bool TriggerMod_String::NotEquals(const std::string& a, const std::string& b) { return a != b; }
bool TriggerMod_String::Equals(const std::string& a, const std::string& b) { return a == b; }
bool TriggerMod_String::Contains(const std::string& a, const std::string& b) { return !b.empty() && a.find_first_of(b) != std::string::npos; }
// An empty b is a prefix of every text, so the result is then true.
bool TriggerMod_String::StartsWith(const std::string& a, const std::string& b) { return b.size() <= a.size() && a.compare(0, b.size(), b) == 0; }
bool TriggerMod_String::EndsWith(const std::string& a, const std::string& b)
{
    // The size test must come first: with a shorter than b the unsigned subtraction would wrap.
    // For "door" and "or" the comparison starts at 4 - 2 = 2.
    return b.size() <= a.size() && a.compare(a.size() - b.size(), b.size(), b) == 0;
}
unsigned int TriggerMod_String::StringLength(const std::string& a) { return static_cast<unsigned int>(a.size()); }
unsigned int TriggerMod_String::FindFirstOf(const std::string& a, const std::string& b) { return Position(a.find_first_of(b)); }
unsigned int TriggerMod_String::FindLastOf(const std::string& a, const std::string& b) { return Position(a.find_last_of(b)); }
unsigned int TriggerMod_String::FindFirstNotOf(const std::string& a, const std::string& b) { return Position(a.find_first_not_of(b)); }
unsigned int TriggerMod_String::FindLastNotOf(const std::string& a, const std::string& b) { return Position(a.find_last_not_of(b)); }

std::string TriggerMod_String::SubString(const std::string& a, unsigned int start, unsigned int count)
{
    // std::string::substr throws when the start lies beyond the end, so such a start is answered
    // here with an empty text.
    if (start >= a.size())
        return std::string();
    return a.substr(start, count);
}

std::string TriggerMod_String::Concatenate(const std::string& a, const std::string& b) { return a + b; }

std::string TriggerMod_String::IntToString(int a) { return std::to_string(a); }

std::string TriggerMod_String::FloatToString(float a)
{
    std::ostringstream stream;
    // The classic locale keeps the decimal point a dot and adds no digit grouping, whatever the
    // global locale is.
    stream.imbue(std::locale::classic());
    // The stream's default precision is six significant digits: 1234567 becomes "1.23457e+06", so
    // converting back may not give the same float.
    stream << a;
    return stream.str();
}

// The digits are ones StringToBool reads back to the same bool.
std::string TriggerMod_String::BoolToString(bool a) { return a ? "1" : "0"; }

int TriggerMod_String::StringToInt(const std::string& a)
{
    // Reading skips leading white space and stops at the first character that does not fit:
    // "12abc" gives 12 and "abc" gives 0.
    const long long value = std::strtoll(a.c_str(), nullptr, 10);
    // Clamped before narrowing, so "3000000000" gives 2147483647 instead of a wrapped number. Text
    // beyond long long is already held at that type's limit by strtoll.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

float TriggerMod_String::StringToFloat(const std::string& a)
{
    // strtod sets errno on a range error but does not reset it on success, so an old ERANGE would
    // be mistaken for one from this call.
    errno = 0;
    const double value = std::strtod(a.c_str(), nullptr);
    // A text beyond double's range overflows to infinity: it clamps like one
    // beyond float's, while "inf" itself stays what the conversion gives.
    const bool overflowed = errno == ERANGE && std::isinf(value);
    // "1e39" is finite as a double but too large for a float, and "1e400" overflows the double as
    // well: both give FLT_MAX. Clamping first matters because converting an out-of-range double to
    // float is undefined.
    if ((std::isfinite(value) || overflowed) && std::fabs(value) > FLT_MAX)
        return value > 0 ? FLT_MAX : -FLT_MAX;
    return static_cast<float>(value);
}

// The first character alone decides: "true", "T" and "10" are true, while "yes" and " true" with a
// leading space are false.
bool TriggerMod_String::StringToBool(const std::string& a) { return !a.empty() && (a[0] == 't' || a[0] == 'T' || a[0] == '1'); }

std::string TriggerMod_String::ToLower(const std::string& a)
{
    std::string result = a;
    // Converts A to Z alone and leaves other bytes untouched, so accented letters keep their case
    // and the result does not depend on the locale.
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

std::string TriggerMod_String::ToUpper(const std::string& a)
{
    std::string result = a;
    // The counterpart for a to z, with the same limits; the length never changes.
    for (char& c : result)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return result;
}
} // namespace Vireo
