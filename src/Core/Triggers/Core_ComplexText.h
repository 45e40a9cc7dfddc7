#pragma once
#include "Core/Triggers/Core_ComplexTextEntry.h"

#include <string>
#include <vector>

namespace Vireo
{
// A sentence text with placeholders, together with its pieces in text order.
class ComplexText
{
public:
    // Labels are single words of at most this many characters; longer ones are cut.
    static constexpr std::size_t k_MaxLabelLength = 63;

    // The split form of text. Never fails: a malformed placeholder still gives a
    // piece (with an empty label when its label cannot be read).
    static ComplexText FromString(const std::string& text);

    std::string Text;
    std::vector<ComplexTextEntry> TextEntries;
};
} // namespace Vireo
