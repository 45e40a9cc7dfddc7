// A variant file of a record with every kind of member the reader handles:
// numbers of each width, floats, texts, enums with and without a fixed
// underlying type, maths values, containers, fixed arrays and nested records.
#include "Core/Core_Registration.h"
#include "Reflection/JSONSerializer.h"
#include "Reflection/Reflection.h"
#include "Util/Button.h"
#include "Util/WindowCreationOptions.h"
#include "ZRV_Math/Vector3.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace VariantFuzz
{
enum Mood
{
    md_Calm,
    md_Restless,
    md_Angry,
};

struct Part
{
    std::string Key;
    float Weight = 1.0f;
};

struct Record
{
    int Count = 1;
    unsigned char Small = 3;
    unsigned long long Large = 4;
    float Scale = 1.0f;
    double Precise = 2.0;
    bool Enabled = true;
    std::string Label = "label";
    Vireo::Button Fire = Vireo::btn_A;
    WindowCreationOptions Window = wco_Shown;
    Mood Temper = md_Calm;
    ZRV_Math::Vector3 Offset{1, 2, 3};
    std::vector<int> Values{1, 2};
    std::set<int> Tags;
    float Grid[4] = {1, 2, 3, 4};
    std::vector<Part> Parts;
};
} // namespace VariantFuzz

using namespace VariantFuzz;

VIREO_REGISTER_TYPE(VariantFuzz::Mood, "Mood")
{
    AddValueLifetime();
    // Mood has no fixed underlying type, so the integer type that stands for it is named
    // explicitly.
    SetIntegralType<int>();
    AddEnumConstant("Calm", md_Calm);
    AddEnumConstant("Restless", md_Restless);
    AddEnumConstant("Angry", md_Angry);
}
VIREO_REGISTER_TYPE(VariantFuzz::Part, "Part")
{
    AddValueLifetime();
    AddProperty("Key", &Part::Key);
    AddProperty("Weight", &Part::Weight);
}
VIREO_REGISTER_TYPE(VariantFuzz::Record, "Record")
{
    AddValueLifetime();
    AddProperty("Count", &Record::Count);
    AddProperty("Small", &Record::Small);
    AddProperty("Large", &Record::Large);
    AddProperty("Scale", &Record::Scale);
    AddProperty("Precise", &Record::Precise);
    AddProperty("Enabled", &Record::Enabled);
    AddProperty("Label", &Record::Label);
    AddProperty("Fire", &Record::Fire);
    AddProperty("Window", &Record::Window);
    AddProperty("Temper", &Record::Temper);
    AddProperty("Offset", &Record::Offset);
    AddCollection("Values", &Record::Values);
    AddCollection("Tags", &Record::Tags);
    // Grid has room for exactly four elements and cannot grow, unlike the vectors and the set
    // registered beside it.
    AddCollection("Grid", &Record::Grid);
    AddCollection("Parts", &Record::Parts);
}

namespace
{
// Set once at start-up, then the file it names is rewritten for each input and removed at exit.
std::string g_Path;

void RemoveFile() { std::remove(g_Path.c_str()); }
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Vireo::Reflection::Initialize();
    // This must be a writable array, because mkstemp replaces the X characters in place with the
    // name it chose.
    char pattern[] = "/tmp/vireo-fuzz-variant-XXXXXX";
    const int descriptor = mkstemp(pattern);
    if (descriptor < 0)
        std::abort();
    // Only the name is kept; each input opens the file again by path.
    close(descriptor);
    g_Path = pattern;
    // g_Path was constructed before this registration, so at exit the handler runs before the
    // string is destroyed.
    std::atexit(RemoveFile);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Opening with "wb" truncates the file, so a short input is not followed by the tail of a
    // longer earlier one.
    FILE* file = std::fopen(g_Path.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    // Closing flushes the buffered bytes, which must be in the file before DeserializeVariant
    // opens it by path.
    std::fclose(file);
    // A new record for each input starts from the member defaults, so nothing read earlier carries
    // over and a failure depends on one input alone.
    Record record;
    Vireo::JSONSerializer::DeserializeVariant(Vireo::RefVariant(record), g_Path.c_str());
    return 0;
}
