#include "Util/JSONSerializer.h"

#include "Util/FileSystem.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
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
// The reader's in-place stream. The text is followed by at least
// k_ReadPadding null characters, so whitespace and plain runs of strings can
// be scanned sixteen bytes at a time without reading past the buffer.
constexpr std::size_t k_ReadPadding = 16;

class InPlaceStream
{
public:
    using Ch = char;

    explicit InPlaceStream(char* text) : m_Read(text), m_Begin(text) {}

    char Peek() const { return *m_Read; }
    char Take() { return *m_Read++; }
    std::size_t Tell() const { return std::size_t(m_Read - m_Begin); }
    char* PutBegin() { return m_Write = m_Read; }
    void Put(char c) { *m_Write++ = c; }
    void Flush() {}
    std::size_t PutEnd(char* begin) { return std::size_t(m_Write - begin); }

    char* m_Read;
    char* m_Write = nullptr;
    char* m_Begin;
};

// The first byte at or after text that is not JSON whitespace.
inline char* SkipSpaces(char* text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
    // Between tokens there is mostly nothing, or one space.
    if (!isSpace(text[0]))
        return text;
    if (!isSpace(text[1]))
        return text + 1;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(' '), newline = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                  tab = _mm_set1_epi8('\t');
    for (char* at = text + 2;; at += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i spaces = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, space), _mm_cmpeq_epi8(bytes, newline)),
                                            _mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, tab)));
        const unsigned others = ~unsigned(_mm_movemask_epi8(spaces)) & 0xFFFFu;
        if (others != 0)
            return at + __builtin_ctz(others);
    }
#else
    char* at = text + 2;
    while (isSpace(*at))
        ++at;
    return at;
#endif
}

// The first byte at or after text that ends a plain run of a string: a quote,
// a backslash or a control character (the terminating null among them).
inline char* SkipPlainText(char* text)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1F);
    for (char* at = text;; at += 16)
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control);
        const __m128i ends = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)), low);
        const unsigned found = unsigned(_mm_movemask_epi8(ends));
        if (found != 0)
            return at + __builtin_ctz(found);
    }
#else
    char* at = text;
    while (*at != '"' && *at != '\\' && static_cast<unsigned char>(*at) >= 0x20)
        ++at;
    return at;
#endif
}

} // namespace
} // namespace Vireo::JSONSerializer

namespace rapidjson
{
template <>
struct StreamTraits<Vireo::JSONSerializer::InPlaceStream>
{
    enum
    {
        copyOptimization = 1
    };
};

template <>
inline void SkipWhitespace(Vireo::JSONSerializer::InPlaceStream& stream)
{
    stream.m_Read = Vireo::JSONSerializer::SkipSpaces(stream.m_Read);
}

// Moves a plain run of a string to where its decoded text goes (nowhere, until
// an escape has shortened it).
template <>
template <>
inline void GenericReader<UTF8<>, UTF8<>, CrtAllocator>::ScanCopyUnescapedString(
    Vireo::JSONSerializer::InPlaceStream& input, Vireo::JSONSerializer::InPlaceStream& output)
{
    char* const begin = input.m_Read;
    char* const end = Vireo::JSONSerializer::SkipPlainText(begin);
    const std::size_t length = std::size_t(end - begin);
    if (output.m_Write != begin)
        std::memmove(output.m_Write, begin, length);
    input.m_Read = end;
    output.m_Write += length;
}
} // namespace rapidjson

namespace Vireo::JSONSerializer
{
namespace
{
// Numbers arrive as their text and are converted here: this RapidJSON's own
// full-precision conversion misreads some numbers, and without it doubles do
// not read back bit for bit.
constexpr unsigned k_ParseFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                                  rapidjson::kParseNumbersAsStringsFlag;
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

// JSON has no NaN or infinity: a file holding one could not be read back.
template <typename Writer>
bool WriteDouble(Writer& writer, double value)
{
    return std::isfinite(value) && writer.Double(value);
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
bool IsStrictUTF8(const char* text, std::size_t size);

// An escape of half a surrogate pair ("\uDC00", or a high half alone) decodes to
// bytes that are not UTF-8: such a text would load but never save. Its bytes
// start with 0xED, which a quick search finds first.
bool IsDecodedTextValid(const char* text, std::size_t size)
{
    return std::memchr(text, 0xED, size) == nullptr || IsStrictUTF8(text, size);
}

class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder>
{
public:
    Object m_Root;
    bool m_TooDeep = false;
    bool m_OutOfRange = false;
    bool m_BadText = false;

    bool Null()
    {
        i_Slot();
        return true;
    }
    bool Bool(bool value)
    {
        i_Slot().SetBool(value);
        return true;
    }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool);
    bool String(const char* text, rapidjson::SizeType length, bool)
    {
        if (!IsDecodedTextValid(text, length))
            return !(m_BadText = true);
        i_Slot().SetString(CStrRef(text, length));
        return true;
    }
    bool Key(const char* text, rapidjson::SizeType length, bool copied)
    {
        if (!IsDecodedTextValid(text, length))
            return !(m_BadText = true);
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
    // The null value where the document is: the root, the next member of the
    // open composition, or the next element of the open array. Containers
    // below the top of the stack never grow while it is open, so the stacked
    // pointers stay valid.
    Object& i_Slot()
    {
        if (m_Open.empty())
            return m_Root;
        Object* parent = m_Open.back();
        if (parent->IsComposition())
            return parent->i_AppendChild(m_Key);
        return parent->i_AppendElement();
    }

    bool i_Open(ObjectType type)
    {
        if (m_Open.size() >= k_MaxDepth)
        {
            m_TooDeep = true;
            return false;
        }
        Object& slot = i_Slot();
        if (type == ot_Composition)
            slot.SetComposition();
        else
            slot.SetArray();
        m_Open.push_back(&slot);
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

// The reader has already checked the JSON number grammar (no NaN or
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
                i_Slot().SetInt(value);
                return true;
            }
        }
        else
        {
            std::uint64_t value = 0;
            if (std::from_chars(text, end, value).ec == std::errc())
            {
                Object& placed = i_Slot();
                if (value <= std::numeric_limits<std::uint32_t>::max())
                    placed.SetInt(std::int64_t(value));
                else
                    placed.SetUInt(value);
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
    i_Slot().SetDouble(value);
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
#if defined(__SSE2__)
        if (size - at >= 16 &&
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at))) == 0)
        {
            at += 16;
            continue;
        }
#endif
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
                               : builder.m_BadText    ? "a text escapes half of a surrogate pair (not UTF-8)"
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
    const std::size_t size = buffer.size() - skipped;
    if (IsStrictUTF8(buffer.data() + skipped, size))
    {
        // The reader stops at the first null character, as it does at the end.
        buffer.append(k_ReadPadding, '\0');
        InPlaceStream stream(buffer.data() + skipped);
        return Parse<k_InPlaceFlags>(object, stream, skipped, outError, outOffset);
    }
    rapidjson::MemoryStream stream(buffer.data() + skipped, size);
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
    std::string buffer;
    buffer.reserve(text.size() + k_ReadPadding);
    buffer.assign(text);
    return ParseBuffer(object, buffer, outError, outOffset);
}

bool SerializeObject(const Object& object, const char* path, bool compact)
{
    if (!path)
        return false;
    std::string text;
    if (!SerializeObjectToString(object, text, compact))
    {
        Report(path, "write", "a text is not valid UTF-8 or a number is not finite");
        return false;
    }
    std::string error;
    if (!FileSystem::WriteFile(path, text, &error))
    {
        std::fprintf(stderr, "JSON: %s\n", error.c_str());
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
