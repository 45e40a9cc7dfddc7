#include "Core/Triggers/Core_ComplexText.h"

#include "Core/Core_Registration.h"

#include <cctype>

VIREO_REGISTER_TYPE(Vireo::ComplexTextEntry, "ComplexTextEntry")
{
    AddValueLifetime();
    AddProperty("Text", &Vireo::ComplexTextEntry::Text);
    AddProperty("Index", &Vireo::ComplexTextEntry::Index);
    AddProperty("IsContext", &Vireo::ComplexTextEntry::IsContext);
}

VIREO_REGISTER_TYPE(Vireo::ComplexText, "ComplexText")
{
    AddValueLifetime();
    AddProperty("Text", &Vireo::ComplexText::Text);
}

namespace Vireo
{
namespace
{
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Reads a label as "%s" does: blanks skipped, then up to the next blank.
std::string ReadLabel(const std::string& text, std::size_t at)
{
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    std::size_t end = at;
    while (end < text.size() && !IsBlank(text[end]))
        ++end;
    return text.substr(at, std::min(end - at, ComplexText::k_MaxLabelLength));
}

// Fills a placeholder piece from the text between the braces: "c:label" or
// "index:label". A part that does not match leaves its default (index -1,
// empty label).
void ReadPlaceholder(const std::string& inside, ComplexTextEntry& piece)
{
    if (!inside.empty() && inside[0] == 'c')
    {
        piece.IsContext = true;
        if (inside.size() > 1 && inside[1] == ':')
            piece.Text = ReadLabel(inside, 2);
        return;
    }
    std::size_t at = 0;
    while (at < inside.size() && IsBlank(inside[at]))
        ++at;
    // An unsigned number may carry a sign, as formatted input reads it: "-2"
    // stands for 2^32 - 2.
    const bool negative = at < inside.size() && inside[at] == '-';
    if (at < inside.size() && (inside[at] == '+' || inside[at] == '-'))
        ++at;
    const std::size_t digits = at;
    std::uint64_t index = 0;
    while (at < inside.size() && std::isdigit(static_cast<unsigned char>(inside[at])) != 0)
    {
        index = std::min<std::uint64_t>(index * 10 + static_cast<unsigned>(inside[at] - '0'), 0xFFFFFFFFu);
        ++at;
    }
    if (at == digits)
        return;
    piece.Index = negative ? static_cast<std::uint32_t>(0u - static_cast<std::uint32_t>(index))
                           : static_cast<std::uint32_t>(index);
    if (at < inside.size() && inside[at] == ':')
        piece.Text = ReadLabel(inside, at + 1);
}
} // namespace

ComplexText ComplexText::FromString(const std::string& text)
{
    ComplexText result;
    result.Text = text;
    std::size_t pos = 0;
    while (pos < text.size())
    {
        const std::size_t open = text.find('{', pos);
        if (open == std::string::npos)
        {
            result.TextEntries.push_back({text.substr(pos), ComplexTextEntry::k_NoIndex, false});
            break;
        }
        result.TextEntries.push_back({text.substr(pos, open - pos), ComplexTextEntry::k_NoIndex, false});
        // An unclosed placeholder runs to the end of the text.
        std::size_t close = text.find('}', open + 1);
        if (close == std::string::npos)
            close = text.size();
        ComplexTextEntry piece;
        ReadPlaceholder(text.substr(open + 1, close - open - 1), piece);
        result.TextEntries.push_back(std::move(piece));
        pos = close + 1;
    }
    return result;
}
} // namespace Vireo
