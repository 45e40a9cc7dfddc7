#pragma once
#include <cstddef>
#include <string>

namespace Vireo
{
// Names what is being read in the messages readers print: the file, then the
// parts inside it ("'a.scene'", "space 'Gameplay'", "Entities[2]"). Scopes
// nest and end with the object; each thread has its own.
class ReadContext
{
public:
    explicit ReadContext(std::string label);
    // The label "name[index]", followed by " 'text'" when text is given, built
    // only when a message asks for it: name and text must outlive the scope.
    ReadContext(const std::string& name, std::size_t index, const std::string* text);
    ~ReadContext();
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    // The open scopes joined by ", " ("" when none is open).
    static std::string Describe();
    // " in " and the open scopes, or "" when none is open.
    static std::string Suffix();
};
} // namespace Vireo
