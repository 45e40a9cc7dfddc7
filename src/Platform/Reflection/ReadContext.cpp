/*
 * Keeps a per-thread stack of labels that says what is being read. Constructing a scope pushes one
 * label and destroying it pops the last, so scopes must end in reverse order of their creation.
 * Text is joined only when a message asks for it.
 */
#include "Reflection/ReadContext.h"

#include <vector>

namespace Vireo
{
namespace
{
// A label given whole, or the parts of an element's label (Name set).
struct Label
{
    std::string Text;
    const std::string* Name = nullptr;
    std::size_t Index = 0;
    const std::string* Quoted = nullptr;
};

thread_local std::vector<Label> t_Labels;

void Append(std::string& text, const Label& label)
{
    if (label.Name == nullptr)
    {
        text += label.Text;
        return;
    }
    text += *label.Name;
    text += '[';
    text += std::to_string(label.Index);
    text += ']';
    if (label.Quoted != nullptr)
    {
        text += " '";
        text += *label.Quoted;
        text += '\'';
    }
}
}

ReadContext::ReadContext(std::string label) { t_Labels.push_back(Label{std::move(label)}); }

ReadContext::ReadContext(const std::string& name, std::size_t index, const std::string* text)
{
    // Stores addresses, not copies, which keeps opening a scope for every element cheap.
    t_Labels.push_back(Label{std::string(), &name, index, text});
}

ReadContext::~ReadContext() { t_Labels.pop_back(); }

std::string ReadContext::Describe()
{
    std::string text;
    for (const Label& label : t_Labels)
    {
        // Labels 'a.scene' and Entities[2] give "'a.scene', Entities[2]".
        if (!text.empty())
            text += ", ";
        Append(text, label);
    }
    return text;
}

std::string ReadContext::Suffix()
{
    return t_Labels.empty() ? std::string() : " in " + Describe();
}
} // namespace Vireo
