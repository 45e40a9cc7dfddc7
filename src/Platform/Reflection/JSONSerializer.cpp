/*
 * Wraps a value in a root object with a single member, keyed by the registered type name, and
 * looks for that key when reading. Reading fills an existing value in place, so the caller must
 * supply one of the right type.
 */
#include "Reflection/JSONSerializer.h"

#include "Reflection/ReadContext.h"

#include "Reflection/Primitive.h"
#include "Reflection/Serialization.h"
#include "Reflection/Variant.h"

#include <cstdio>

namespace Vireo
{
bool JSONSerializer::SerializeVariant(const Variant& value, const char* path, bool compact)
{
    if (!value.GetDataType().IsValid() || value.GetObject() == nullptr)
    {
        std::fprintf(stderr, "Reflection: nothing to write to '%s'\n", path);
        return false;
    }
    Object root(ot_Composition);
    root.AddChild(value.GetDataType()->GetName(), ToObject(value));
    return SerializeObject(root, path, compact);
}

bool JSONSerializer::DeserializeVariant(const Variant& value, const char* path)
{
    if (!value.GetDataType().IsValid() || value.GetObject() == nullptr)
        return false;
    Object root;
    if (!DeserializeObject(root, path))
        return false;
    const std::string& name = value.GetDataType()->GetName();
    // A root that is not a composition is treated like one without the member, so both end in the
    // same message.
    auto member = root.IsComposition() ? root.FindChild(name) : root.ChildrenEnd();
    if (member == root.ChildrenEnd())
    {
        std::fprintf(stderr, "Reflection: '%s' holds no \"%s\" object\n", path, name.c_str());
        return false;
    }
    // Members that did not fit are reported by FromObject; the rest is read.
    const ReadContext context("'" + std::string(path) + "'");
    // The result is ignored: true means the type's member was found, not that every field fitted.
    FromObject(member->GetValue(), value);
    return true;
}
} // namespace Vireo
