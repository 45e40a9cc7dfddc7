/*
 * Gives triggers functions that write text to standard output.
 */
#include "Core/Triggers/Core_TriggerMod_Log.h"

#include "Core/Core_Registration.h"
#include <cstdio>

using Vireo::TriggerMod_Log;

VIREO_REGISTER_TYPE(Vireo::TriggerMod_Log, "TriggerMod_Log")
{
    const auto add = [this](const char* name, auto function, const char* sentence) {
        AddStaticFunction(name, function);
        AddFieldAttribute<Vireo::TriggerAttr>(name, "Log", sentence);
    };
    add("Write", &TriggerMod_Log::Write, "Write {0:string} to log.");
    add("WriteLine", &TriggerMod_Log::WriteLine, "Write line {0:string} to log.");
    add("Clear", &TriggerMod_Log::Clear, "Clear the log.");
}

namespace Vireo
{
// The length is passed explicitly, so percent signs and embedded null characters are written as
// they are. The text may stay in the output buffer until a later flush.
void TriggerMod_Log::Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void TriggerMod_Log::WriteLine(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    // The flush also pushes out text left by earlier Write calls.
    std::fflush(stdout);
}

void TriggerMod_Log::Clear() {}
} // namespace Vireo
