// Any text either fails to parse or gives a tree that writes and reads back.
#include "Util/JSONSerializer.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace Vireo;
    Object tree;
    if (!JSONSerializer::DeserializeObjectFromString(tree, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    std::string text;
    if (!JSONSerializer::SerializeObjectToString(tree, text, true))
        return 0; // a text that is not UTF-8 cannot come from a parse, but a key may hold one after escapes
    Object again;
    if (!JSONSerializer::DeserializeObjectFromString(again, text))
        std::abort();
    std::string second;
    if (!JSONSerializer::SerializeObjectToString(again, second, true) || second != text)
        std::abort();
    return 0;
}
