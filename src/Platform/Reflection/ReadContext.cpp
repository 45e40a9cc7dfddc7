#include "Reflection/ReadContext.h"

#include <vector>

namespace Vireo
{
namespace
{
thread_local std::vector<std::string> t_Labels;
}

ReadContext::ReadContext(std::string label) { t_Labels.push_back(std::move(label)); }

ReadContext::~ReadContext() { t_Labels.pop_back(); }

std::string ReadContext::Describe()
{
    std::string text;
    for (const std::string& label : t_Labels)
    {
        if (!text.empty())
            text += ", ";
        text += label;
    }
    return text;
}

std::string ReadContext::Suffix()
{
    return t_Labels.empty() ? std::string() : " in " + Describe();
}
} // namespace Vireo
