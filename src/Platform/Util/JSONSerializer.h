#pragma once

#include "Util/Object.h"

#include <string>
#include <string_view>

namespace Vireo
{
// JSON text form of the Object tree. A namespace rather than a class, so the
// Reflection library can add its variant readers and writers beside these.
namespace JSONSerializer
{
// Deepest nesting of arrays and compositions that reading accepts.
constexpr unsigned k_MaxDepth = 256;

// Writes the tree to the file at path (indented, or on one line when
// compact). Returns false, reporting why on stderr, when the file cannot be
// written or a text is not valid UTF-8; an existing file is then left as it was.
bool SerializeObject(const Object& object, const char* path, bool compact);
// Reads the JSON file at path into object. Returns false, reporting the file
// and the error on stderr, when it cannot be read or parsed (malformed,
// truncated, invalid UTF-8, nested deeper than k_MaxDepth); object is then
// left as it was.
bool DeserializeObject(Object& object, const char* path);

// The same on text in memory. outError, when given, receives what was wrong,
// and outOffset the byte offset where reading stopped.
bool SerializeObjectToString(const Object& object, std::string& outText, bool compact);
bool DeserializeObjectFromString(Object& object, std::string_view text, std::string* outError = nullptr,
                                 std::size_t* outOffset = nullptr);
}
}
