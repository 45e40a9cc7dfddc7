#pragma once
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
    ~ReadContext();
    ReadContext(const ReadContext&) = delete;
    ReadContext& operator=(const ReadContext&) = delete;

    // The open scopes joined by ", " ("" when none is open).
    static std::string Describe();
    // " in " and the open scopes, or "" when none is open.
    static std::string Suffix();
};
} // namespace Vireo
