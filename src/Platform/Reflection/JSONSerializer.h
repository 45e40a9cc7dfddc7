#pragma once
#include "Util/JSONSerializer.h"

namespace Vireo
{
class Variant;

namespace JSONSerializer
{
// Writes {"<registered type name>": ToObject(value)} to the file at path.
bool SerializeVariant(const Variant& value, const char* path, bool compact);
// Reads a file written by SerializeVariant into the value. False when the file
// cannot be read or parsed, or its root does not name the value's type.
bool DeserializeVariant(const Variant& value, const char* path);

inline bool SerializeVariant(const Variant& value, const std::string& path, bool compact)
{
    return SerializeVariant(value, path.c_str(), compact);
}
inline bool DeserializeVariant(const Variant& value, const std::string& path)
{
    return DeserializeVariant(value, path.c_str());
}
} // namespace JSONSerializer
} // namespace Vireo
