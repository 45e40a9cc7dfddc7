#pragma once
#include "Reflection/ReadContext.h"

#include <string>

namespace Vireo
{
// Where a reader is: the file, space and entity being read, so readers deep in
// a file can say where a fault is. Each part is set for the life of a scope.
// Main thread only, like loading.
class ReadingContext
{
public:
    enum Part
    {
        rc_File,
        rc_Space,
        rc_Entity,
        rc_Count,
    };

    // Sets one part for the life of the scope; the previous value comes back after.
    // The part also labels the reflection reader's messages ("file 'a.scene'").
    class Scope
    {
    public:
        Scope(Part part, std::string value);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Part m_Part;
        std::string m_Previous;
        ReadContext m_Label;
    };

    // The part's current value; empty outside any scope.
    static const std::string& Get(Part part);
    // "file 'a.scene', space 'Level', entity 'Door'" for the parts that are set,
    // the given space and entity standing in for unset ones; "" when none is known.
    static std::string Describe(const std::string& space = std::string(), const std::string& entity = std::string());
};
} // namespace Vireo
