/*
 * Keeps one current string per part in a shared static array. A Scope swaps its value in and its
 * destructor puts the earlier one back, so scopes of the same part must end in reverse order of
 * their creation.
 */
#include "Core/Core_ReadingContext.h"

#include <array>
#include <utility>

namespace Vireo
{
namespace
{
std::array<std::string, ReadingContext::rc_Count>& Parts()
{
    static std::array<std::string, ReadingContext::rc_Count> s_Parts;
    return s_Parts;
}

// Indexed by Part, so the order must follow the enum.
const char* const k_PartNames[ReadingContext::rc_Count] = {"file", "space", "entity"};
} // namespace

// The label copies the value here, before the body moves it away.
ReadingContext::Scope::Scope(Part part, std::string value)
    : m_Part(part), m_Label(std::string(k_PartNames[part]) + " '" + value + "'")
{
    m_Previous = std::exchange(Parts()[part], std::move(value));
}

ReadingContext::Scope::~Scope() { Parts()[m_Part] = std::move(m_Previous); }

const std::string& ReadingContext::Get(Part part) { return Parts()[part]; }

std::string ReadingContext::Describe(const std::string& space, const std::string& entity)
{
    const std::string* values[rc_Count] = {&Parts()[rc_File], &Parts()[rc_Space], &Parts()[rc_Entity]};
    if (values[rc_Space]->empty())
        values[rc_Space] = &space;
    if (values[rc_Entity]->empty())
        values[rc_Entity] = &entity;
    std::string text;
    for (int part = 0; part < rc_Count; ++part)
    {
        if (values[part]->empty())
            continue;
        // Only a part already written earns a separator, so a skipped file leaves no leading
        // comma.
        if (!text.empty())
            text += ", ";
        text += k_PartNames[part];
        text += " '";
        text += *values[part];
        text += "'";
    }
    return text;
}
} // namespace Vireo
