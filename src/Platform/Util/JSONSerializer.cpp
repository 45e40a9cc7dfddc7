#include "Util/JSONSerializer.h"

#include "Util/FileSystem.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace Vireo::JSONSerializer
{
namespace
{
// Numbers arrive as their text and are converted here: this RapidJSON's own
// full-precision conversion misreads some numbers, and without it doubles do
// not read back bit for bit.
constexpr unsigned k_ParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                                  rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseNanAndInfFlag;
// Text already known to be UTF-8 is read in place: strings and keys are
// decoded inside the buffer and copied once, into the tree.
constexpr unsigned k_InPlaceFlags = (k_ParseFlags & ~rapidjson::kParseValidateEncodingFlag) | rapidjson::kParseInsituFlag;

// The indenting writer of this RapidJSON ignores write flags, so validation
// and non-finite numbers are handled here for both writers alike.
using CompactWriter = rapidjson::Writer<rapidjson::StringBuffer>;
using IndentedWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// A text that is not UTF-8 would write a file that cannot be read back.
bool IsValidUTF8(const std::string& text)
{
    struct Discard
    {
        void Put(char) {}
    } sink;
    rapidjson::MemoryStream stream(text.data(), text.size());
    while (stream.Tell() < text.size())
        if (!rapidjson::UTF8<>::Validate(stream, sink))
            return false;
    return true;
}

// Non-finite values in the form the reader accepts.
template <typename Writer>
bool WriteDouble(Writer& writer, double value)
{
    if (std::isfinite(value))
        return writer.Double(value);
    const char* text = std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
    return writer.RawValue(text, rapidjson::SizeType(std::strlen(text)), rapidjson::kNumberType);
}

// A float is written in its shortest float form ("0.1", not the double
// expansion of 0.1f), so files stay readable and read back to the same float.
template <typename Writer>
bool WriteFloat(Writer& writer, float value)
{
    char text[32];
    auto [end, error] = std::to_chars(text, text + sizeof(text) - 2, value);
    if (!std::isfinite(value) || error != std::errc())
        return WriteDouble(writer, value);
    bool integral = true;
    for (char* c = text; c != end; ++c)
        integral &= (*c == '-' || (*c >= '0' && *c <= '9'));
    if (integral)
    {
        *end++ = '.';
        *end++ = '0';
    }
    return writer.RawValue(text, rapidjson::SizeType(end - text), rapidjson::kNumberType);
}

template <typename Writer>
bool WriteValue(Writer& writer, const Object& object)
{
    switch (object.GetType())
    {
    case ot_Null: return writer.Null();
    case ot_Boolean: return writer.Bool(object.GetBool());
    case ot_String:
        return IsValidUTF8(object.GetString()) &&
               writer.String(object.GetString().data(), rapidjson::SizeType(object.GetString().size()));
    case ot_Number:
        switch (object.GetNumberKind())
        {
        case nk_Int: return writer.Int64(object.GetInt64());
        case nk_UInt: return writer.Uint64(object.GetUInt64());
        case nk_Double: return WriteDouble(writer, object.GetDouble());
        case nk_Float: return WriteFloat(writer, object.GetFloat());
        }
        return false;
    case ot_Composition:
        if (!writer.StartObject())
            return false;
        for (auto it = object.ChildrenBegin(); it != object.ChildrenEnd(); ++it)
        {
            const std::string& name = it->GetName();
            if (!IsValidUTF8(name) || !writer.Key(name.data(), rapidjson::SizeType(name.size())) ||
                !WriteValue(writer, it->GetValue()))
                return false;
        }
        return writer.EndObject();
    case ot_Array:
        if (!writer.StartArray())
            return false;
        for (auto it = object.ArrayBegin(); it != object.ArrayEnd(); ++it)
            if (!WriteValue(writer, *it))
                return false;
        return writer.EndArray();
    }
    return false;
}

// SAX handler that builds the tree in document order, so member order and
// repeated names survive.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder>
{
public:
    Object m_Root;
    bool m_TooDeep = false;
    bool m_OutOfRange = false;

    bool Null() { return i_Place(Object()) != nullptr; }
    bool Bool(bool value) { i_Place(Object())->SetBool(value); return true; }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool);
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        return i_Place(Object(text, length)) != nullptr;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copied)
    {
        // A copied key lives in the reader's scratch space, which the value reuses.
        if (copied)
        {
            m_KeyCopy.assign(text, length);
            m_Key = CStrRef(m_KeyCopy.data(), length);
        }
        else
        {
            m_Key = CStrRef(text, length);
        }
        return true;
    }
    bool StartObject() { return i_Open(ot_Composition); }
    bool EndObject(rapidjson::SizeType) { return i_Close(); }
    bool StartArray() { return i_Open(ot_Array); }
    bool EndArray(rapidjson::SizeType) { return i_Close(); }

private:
    // Puts the value where the document is: the root, the next member of the
    // open composition, or the next element of the open array. Containers
    // below the top of the stack never grow while it is open, so the stacked
    // pointers stay valid.
    Object* i_Place(Object value)
    {
        if (m_Open.empty())
        {
            m_Root = std::move(value);
            return &m_Root;
        }
        Object* parent = m_Open.back();
        if (parent->IsComposition())
            return &parent->AddChild(m_Key, std::move(value)).GetValue();
        return &parent->AddElement(std::move(value));
    }

    bool i_Open(ObjectType type)
    {
        if (m_Open.size() >= k_MaxDepth)
        {
            m_TooDeep = true;
            return false;
        }
        m_Open.push_back(i_Place(Object(type)));
        return true;
    }

    bool i_Close()
    {
        m_Open.pop_back();
        return true;
    }

    std::vector<Object*> m_Open;
    CStrRef m_Key;
    std::string m_KeyCopy;
};

// The reader has already checked the JSON number grammar (plus NaN and
// Infinity). Integers keep their kind as long as they fit 64 bits; everything
// else becomes the nearest double, and a magnitude no double can hold is an
// error rather than an infinity or a zero.
bool TreeBuilder::RawNumber(const char* text, rapidjson::SizeType length, bool)
{
    const char* end = text + length;
    const bool integral = std::find_if(text, end, [](char c) { return !(c == '-' || (c >= '0' && c <= '9')); }) == end;
    if (integral)
    {
        if (*text == '-')
        {
            std::int64_t value = 0;
            if (std::from_chars(text, end, value).ec == std::errc())
            {
                i_Place(Object())->SetInt(value);
                return true;
            }
        }
        else
        {
            std::uint64_t value = 0;
            if (std::from_chars(text, end, value).ec == std::errc())
            {
                Object* placed = i_Place(Object());
                if (value <= std::numeric_limits<std::uint32_t>::max())
                    placed->SetInt(std::int64_t(value));
                else
                    placed->SetUInt(value);
                return true;
            }
        }
    }
    double value = 0.0;
    auto [last, error] = std::from_chars(text, end, value);
    if (error != std::errc() || last != end)
    {
        m_OutOfRange = true;
        return false;
    }
    i_Place(Object())->SetDouble(value);
    return true;
}

void Report(const char* path, const char* action, const std::string& what)
{
    std::fprintf(stderr, "JSON: cannot %s '%s': %s\n", action, path, what.c_str());
}

// Well-formed UTF-8 as RFC 3629 has it: no overlong forms, no surrogates,
// nothing past U+10FFFF. At least as strict as the reader's own check, so a
// text that passes reads the same with that check off.
bool IsStrictUTF8(const char* text, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t at = 0;
    while (at < size)
    {
        if (size - at >= 8)
        {
            std::uint64_t word;
            std::memcpy(&word, bytes + at, 8);
            if ((word & 0x8080808080808080ull) == 0)
            {
                at += 8;
                continue;
            }
        }
        const unsigned char lead = bytes[at];
        if (lead < 0x80)
        {
            ++at;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        else
            return false;
        if (size - at < length || bytes[at + 1] < low || bytes[at + 1] > high)
            return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((bytes[at + k] & 0xC0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

template <unsigned Flags, class Stream>
bool Parse(Object& object, Stream& stream, std::size_t skipped, std::string* outError, std::size_t* outOffset)
{
    TreeBuilder builder;
    rapidjson::Reader reader;
    rapidjson::ParseResult result = reader.Parse<Flags>(stream, builder);
    if (result.IsError())
    {
        if (outError)
        {
            const char* what = builder.m_TooDeep      ? "nested too deeply"
                               : builder.m_OutOfRange ? "number out of the range of a double"
                                                      : rapidjson::GetParseError_En(result.Code());
            *outError = std::string(what) + " at offset " + std::to_string(result.Offset());
        }
        if (outOffset)
            *outOffset = skipped + result.Offset();
        return false;
    }
    object = std::move(builder.m_Root);
    return true;
}

// Reads the text in buffer, which it overwrites.
bool ParseBuffer(Object& object, std::string& buffer, std::string* outError, std::size_t* outOffset)
{
    // A byte-order mark is not JSON, but editors write one.
    const std::size_t skipped = buffer.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    char* text = buffer.data() + skipped;
    const std::size_t size = buffer.size() - skipped;
    if (IsStrictUTF8(text, size))
    {
        // The buffer ends in a null character, where the in-place reader stops.
        rapidjson::InsituStringStream stream(text);
        return Parse<k_InPlaceFlags>(object, stream, skipped, outError, outOffset);
    }
    rapidjson::MemoryStream stream(text, size);
    return Parse<k_ParseFlags>(object, stream, skipped, outError, outOffset);
}
}

bool SerializeObjectToString(const Object& object, std::string& outText, bool compact)
{
    rapidjson::StringBuffer buffer;
    bool ok;
    if (compact)
    {
        CompactWriter writer(buffer);
        ok = WriteValue(writer, object);
    }
    else
    {
        IndentedWriter writer(buffer);
        writer.SetIndent(' ', 2);
        ok = WriteValue(writer, object);
    }
    if (!ok)
        return false;
    outText.assign(buffer.GetString(), buffer.GetSize());
    if (!compact)
        outText.push_back('\n');
    return true;
}

bool DeserializeObjectFromString(Object& object, std::string_view text, std::string* outError, std::size_t* outOffset)
{
    std::string buffer(text);
    return ParseBuffer(object, buffer, outError, outOffset);
}

bool SerializeObject(const Object& object, const char* path, bool compact)
{
    if (!path)
        return false;
    std::string text;
    if (!SerializeObjectToString(object, text, compact))
    {
        Report(path, "write", "a text is not valid UTF-8");
        return false;
    }
    if (!FileSystem::WriteFile(path, text))
    {
        Report(path, "write", std::strerror(errno));
        return false;
    }
    return true;
}

bool DeserializeObject(Object& object, const char* path)
{
    if (!path)
        return false;
    std::string text;
    if (!FileSystem::ReadFile(path, text))
    {
        Report(path, "read", std::strerror(errno));
        return false;
    }
    std::string error;
    if (!ParseBuffer(object, text, &error, nullptr))
    {
        Report(path, "parse", error);
        return false;
    }
    return true;
}
}
