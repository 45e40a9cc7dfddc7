/*
 * Writes object trees as JSON and reads them back, through files in a temporary folder and through
 * strings, and checks that values, order and text survive. SampleTree gathers the awkward values
 * in one tree; it is both the content for round trips and the old content that a failed read must
 * leave as it was. Other tests give the reader hand-written texts, comparing doubles by bit
 * pattern, strings by bytes, and failures by message and offset. WriteText stores raw bytes for
 * input that the serializer would refuse to write.
 */
#include "Util/JSONSerializer.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <fstream>

using namespace Vireo;

namespace
{
Object Number(double value)
{
    Object o;
    o.SetDouble(value);
    return o;
}

Object Integer(std::int64_t value)
{
    Object o;
    o.SetInt(value);
    return o;
}

Object Text(const char* text)
{
    return Object(CStrRef(text));
}

// A tree with every kind, nesting, repeated names, escapes and UTF-8.
Object SampleTree()
{
    Object root(ot_Composition);
    // The quote, backslash, newline, tab and control character cannot stand as they are in a JSON
    // string, so the writer has to escape each one.
    root.AddChild("Name", Text("Gameplay \"main\"\\ space\n\ttab \x01 control"));
    // Holds UTF-8 sequences of two, three and four bytes.
    root.AddChild("Unicode", Text("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5"));
    root.AddChild("Empty text", Text(""));
    // The length is passed because a plain C string would end at the NUL and lose the b.
    Object withNul("a\0b", 3);
    root.AddChild("Nul", std::move(withNul));
    root.AddChild("Int", Integer(-42));
    // INT64_MIN here and UINT64_MAX below are the ends of the 64-bit integer range. Passing
    // through a double would spoil the second, which rounds up to 2^64.
    root.AddChild("Big", Integer(INT64_MIN));
    Object huge;
    huge.SetUInt(UINT64_MAX);
    root.AddChild("Huge", std::move(huge));
    root.AddChild("Double", Number(0.1));
    // The smallest positive double; a reader that flushes subnormals would turn it into 0.
    root.AddChild("Tiny", Number(5e-324));
    Object single;
    single.SetFloat(0.1f);
    root.AddChild("Float", std::move(single));
    Object largest;
    largest.SetFloat(FLT_MAX);
    root.AddChild("FloatMax", std::move(largest));
    Object whole;
    whole.SetFloat(3.0f);
    root.AddChild("FloatWhole", std::move(whole));
    Object yes;
    yes.SetBool(true);
    root.AddChild("True", std::move(yes));
    Object no;
    no.SetBool(false);
    root.AddChild("False", std::move(no));
    root.AddChild("Null", Object());
    root.AddChild("EmptyComposition", Object(ot_Composition));
    root.AddChild("EmptyArray", Object(ot_Array));
    // The round trip test looks for this duplicate in the second-to-last place, so only List may
    // follow it.
    root.AddChild("Name", Text("duplicate"));

    Object& list = root.AddChild("List", Object(ot_Array)).GetValue();
    list.AddElement(Integer(1));
    // AddElement returns the element it added, so the chain goes down a level with each call: the
    // second element of List is an array holding a composition whose child is a text.
    list.AddElement(Object(ot_Array)).AddElement(Object(ot_Composition)).AddChild("deep", Text("value"));
    list.AddElement(Object());
    return root;
}

// Binary mode keeps the bytes exactly as given. The temporary stream closes at the end of its
// statement, so the file is complete before the returned path is used to read it.
std::string WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
    return path;
}
}

class JSONFile : public ::testing::Test
{
protected:
    // The test framework builds a new fixture object for each test, so file names can repeat
    // between tests without clashing.
    TempFolder m_Folder;
};

TEST_F(JSONFile, RoundTripKeepsEveryValueOrderAndDuplicate)
{
    const Object tree = SampleTree();
    const std::string path = m_Folder.File("tree.json");
    // Both layouts go to the same path, so the second pass also checks that an existing file is
    // replaced.
    for (bool compact : {false, true})
    {
        ASSERT_TRUE(JSONSerializer::SerializeObject(tree, path.c_str(), compact));
        Object read;
        ASSERT_TRUE(JSONSerializer::DeserializeObject(read, path.c_str()));
        EXPECT_EQ(read, tree) << "compact " << compact;

        ASSERT_EQ(read.GetNumChildren(), tree.GetNumChildren());
        EXPECT_EQ(read.GetChild(0).GetName(), "Name");
        EXPECT_EQ(read.GetChild(tree.GetNumChildren() - 2).GetValue().GetString(), "duplicate");
        // With two children called Name, the lookup has to give the first, also after reading.
        EXPECT_EQ(read.FindChild("Name")->GetValue().GetString(), tree.GetChild(0).GetValue().GetString());
        EXPECT_EQ(read.FindChild("Nul")->GetValue().GetString(), std::string("a\0b", 3));
        EXPECT_EQ(read.FindChild("Huge")->GetValue().GetUInt64(), UINT64_MAX);
        EXPECT_EQ(read.FindChild("Big")->GetValue().GetInt64(), INT64_MIN);
        EXPECT_EQ(read.FindChild("Double")->GetValue().GetDouble(), 0.1);
        EXPECT_EQ(read.FindChild("Tiny")->GetValue().GetDouble(), 5e-324);
        EXPECT_EQ(read.FindChild("Float")->GetValue().GetFloat(), 0.1f);
        EXPECT_EQ(read.FindChild("FloatMax")->GetValue().GetFloat(), FLT_MAX);
    }
}

TEST_F(JSONFile, FloatsAreWrittenInTheirShortForm)
{
    Object root(ot_Array);
    // Widened to double, 0.1f would be written as 0.10000000149011612; the short form is the one
    // that still gives the same float. 3.0 keeps its fraction, which tells it apart from an
    // integer in the text.
    for (float value : {0.1f, 3.0f, -2.5f})
        root.AddElement(Object()).SetFloat(value);
    std::string text;
    ASSERT_TRUE(JSONSerializer::SerializeObjectToString(root, text, true));
    EXPECT_EQ(text, "[0.1,3.0,-2.5]");
}

TEST_F(JSONFile, BackslashPathsAreNormalised)
{
    // Where the backslash is an ordinary character in file names, an unchanged path would name a
    // different file, and the read through the plain path below would fail.
    const std::string path = m_Folder.Path() + "\\\\tree.json";
    ASSERT_TRUE(JSONSerializer::SerializeObject(SampleTree(), path.c_str(), false));
    Object read;
    EXPECT_TRUE(JSONSerializer::DeserializeObject(read, m_Folder.File("tree.json").c_str()));
}

TEST_F(JSONFile, BadInputFailsAndLeavesTheTreeUsable)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    // The "too deep" text is balanced and one level over the limit, so depth is its only error.
    // The run of 100000 open brackets would use up the stack of a recursive reader that had no
    // limit. In the UTF-8 row, the lead byte C3 is followed by a byte that is no continuation.
    const Case cases[] = {
        {"empty", ""},
        {"blank", "  \n"},
        {"truncated composition", "{\"a\": [1, 2"},
        {"truncated string", "{\"a\": \"abc"},
        {"missing value", "{\"a\": }"},
        {"trailing comma", "[1, 2,]"},
        {"unquoted key", "{a: 1}"},
        {"two roots", "{} {}"},
        {"bad escape", "[\"\\q\"]"},
        {"invalid UTF-8", "[\"\xC3\x28\"]"},
        {"too deep", std::string(JSONSerializer::k_MaxDepth + 1, '[') + std::string(JSONSerializer::k_MaxDepth + 1, ']')},
        {"far too deep", std::string(100000, '[')},
    };
    const Object original = SampleTree();
    for (const Case& c : cases)
    {
        const std::string path = WriteText(m_Folder.File("bad.json"), c.text);
        // The tree starts out filled, so a reader that clears or partly overwrites its target
        // before failing is caught.
        Object tree = original;
        EXPECT_FALSE(JSONSerializer::DeserializeObject(tree, path.c_str())) << c.name;
        EXPECT_EQ(tree, original) << c.name;

        std::string error;
        EXPECT_FALSE(JSONSerializer::DeserializeObjectFromString(tree, c.text, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST_F(JSONFile, NestingUpToTheLimitIsAccepted)
{
    const unsigned depth = JSONSerializer::k_MaxDepth;
    Object tree;
    // Exactly the limit, one level less than the text refused as too deep.
    ASSERT_TRUE(JSONSerializer::DeserializeObjectFromString(tree, std::string(depth, '[') + std::string(depth, ']')));
    unsigned levels = 0;
    for (const Object* level = &tree; level->IsArray(); level = level->GetArraySize() ? &(*level)[0] : nullptr)
    {
        ++levels;
        // The innermost array is empty. Without this break the loop would step to a null pointer,
        // which its condition would then dereference.
        if (level->GetArraySize() == 0)
            break;
    }
    EXPECT_EQ(levels, depth);
}

TEST_F(JSONFile, ByteOrderMarkAndAnyRootAreRead)
{
    Object tree;
    // The three bytes in front are the UTF-8 byte order mark, which has to be skipped, not taken
    // for content.
    ASSERT_TRUE(JSONSerializer::DeserializeObject(tree, WriteText(m_Folder.File("bom.json"), "\xEF\xBB\xBF{\"a\":1}").c_str()));
    EXPECT_EQ(tree.FindChild("a")->GetValue().GetInt(), 1);
    // A root may be a lone string, and a successful read replaces what the tree held before.
    ASSERT_TRUE(JSONSerializer::DeserializeObjectFromString(tree, "\"plain\""));
    EXPECT_EQ(tree.GetString(), "plain");
}

TEST_F(JSONFile, MissingFileFails)
{
    Object tree = SampleTree();
    EXPECT_FALSE(JSONSerializer::DeserializeObject(tree, m_Folder.File("absent.json").c_str()));
    EXPECT_EQ(tree, SampleTree());
    EXPECT_FALSE(JSONSerializer::DeserializeObject(tree, nullptr));
}

TEST_F(JSONFile, UnwritablePathFailsAndKeepsTheOldFile)
{
    // Missing folders are not created. The next line tries the folder itself as the file to write,
    // and the one after it a null path.
    EXPECT_FALSE(JSONSerializer::SerializeObject(SampleTree(), m_Folder.File("no/such/folder/a.json").c_str(), false));
    EXPECT_FALSE(JSONSerializer::SerializeObject(SampleTree(), m_Folder.Path().c_str(), false));
    EXPECT_FALSE(JSONSerializer::SerializeObject(SampleTree(), nullptr, false));

    // A text that is not UTF-8 is refused before the file is touched.
    const std::string path = m_Folder.File("kept.json");
    ASSERT_TRUE(JSONSerializer::SerializeObject(SampleTree(), path.c_str(), false));
    Object bad(ot_Array);
    // The bytes FF and FE never occur in UTF-8.
    bad.AddElement(Text("\xFF\xFE"));
    EXPECT_FALSE(JSONSerializer::SerializeObject(bad, path.c_str(), false));
    Object read;
    ASSERT_TRUE(JSONSerializer::DeserializeObject(read, path.c_str()));
    EXPECT_EQ(read, SampleTree());
}

namespace
{
// Compares doubles more strictly than ==, which takes 0.0 and -0.0 as equal. The copy through
// memcpy is the defined way to get at the bits; reading through a cast pointer would break the
// aliasing rules.
std::uint64_t Bits(double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}
}

// Each number text reads as the double the C library's correctly rounded
// strtod gives, including texts this RapidJSON's own conversion misreads.
TEST_F(JSONFile, NumbersReadAsTheNearestDouble)
{
    // Covers zeros in odd spellings, the largest double, both sides of the border between
    // subnormal and normal numbers, and more digits than a double can hold. The two integers of
    // magnitude 2^64 no longer fit 64 bits and become doubles. 1e22 is the last power of ten a
    // double holds exactly, so 1e23 has to be rounded. In the last text a tiny fraction and a
    // large exponent offset each other.
    const char* texts[] = {
        "0e39",
        "0.00000000000000000000000",
        "-0.0",
        "9.999999999999999e-51",
        "1.7976931348623157e308",
        "2.2250738585072011e-308",
        "2.2250738585072012e-308",
        "4.9406564584124654e-324",
        "5e-324",
        "0.1",
        "123456789012345678901234567890",
        "-18446744073709551616",
        "18446744073709551616",
        "89255.0e-22",
        "3.14159265358979323846264338327950288419716939937510",
        "1e22",
        "1e23",
        "0.000000000000000000000000000000000000000000001e300",
    };
    for (const char* text : texts)
    {
        Object tree;
        ASSERT_TRUE(JSONSerializer::DeserializeObjectFromString(tree, std::string("[") + text + "]")) << text;
        ASSERT_EQ(tree.GetArraySize(), 1u);
        EXPECT_EQ(Bits(tree[0].GetDouble()), Bits(std::strtod(text, nullptr))) << text;
    }
}

TEST_F(JSONFile, IntegersKeepTheirKindUntilTheyLeaveSixtyFourBits)
{
    Object tree;
    ASSERT_TRUE(JSONSerializer::DeserializeObjectFromString(
        tree, "[-9223372036854775808, 18446744073709551615, 4294967296, -0, -9223372036854775809]"));
    EXPECT_EQ(tree[0].GetInt64(), INT64_MIN);
    EXPECT_EQ(tree[1].GetUInt64(), UINT64_MAX);
    EXPECT_EQ(tree[2].GetInt64(), 4294967296);
    // Without a fraction, -0 stays an integer and loses its sign, unlike the -0.0 of the doubles
    // above.
    EXPECT_TRUE(tree[3].IsIntegral());
    EXPECT_EQ(tree[3].GetInt64(), 0);
    // One below INT64_MIN fits no 64-bit integer, so the number turns into a double, whose nearest
    // value is -2^63.
    EXPECT_EQ(tree[4].GetNumberKind(), nk_Double);
    EXPECT_EQ(tree[4].GetDouble(), -9223372036854775809.0);
}

TEST_F(JSONFile, NumbersNoDoubleCanHoldAreAnError)
{
    // Too large means rounding to infinity, as 1.7976931348623159e308 does just past the largest
    // double. Too small means a nonzero text rounding to 0: 2e-324 is less than half of the
    // smallest double and is refused, while 5e-324 is read.
    const char* texts[] = {"-21e308", "-2.27214e308", "1.7976931348623159e308", "-3666626632666622666621e296",
                           "1e400", "2e-324", "1e-400", "[1, 2, 1e309]"};
    for (const char* text : texts)
    {
        Object tree = SampleTree();
        std::string error;
        EXPECT_FALSE(JSONSerializer::DeserializeObjectFromString(tree, text, &error)) << text;
        EXPECT_NE(error, "") << text;
        EXPECT_EQ(tree, SampleTree()) << text;
    }
    std::string error;
    Object tree;
    EXPECT_FALSE(JSONSerializer::DeserializeObjectFromString(tree, "[-21e308]", &error));
    EXPECT_NE(error.find("range"), std::string::npos) << error;
}

// NaN and the infinities are no JSON: refused where they stand, and never written.
TEST_F(JSONFile, NonFiniteTokensAreRefusedAtTheirOffset)
{
    const std::pair<const char*, std::size_t> texts[] = {
        {"[NaN]", 1}, {"[1, Infinity]", 4}, {"{\"x\": -Infinity}", 6}, {"{\"Position\": [0, NaN, 0]}", 17}};
    for (const auto& [text, at] : texts)
    {
        Object tree = SampleTree();
        std::string error;
        std::size_t offset = 0;
        EXPECT_FALSE(JSONSerializer::DeserializeObjectFromString(tree, text, &error, &offset)) << text;
        // The reader may stop at the token's first character or one later, so for -Infinity at 6
        // both 6 and 7 pass.
        EXPECT_GE(offset, at) << text;
        EXPECT_LE(offset, at + 1) << text;
        EXPECT_NE(error.find("at offset"), std::string::npos) << error;
        EXPECT_EQ(tree, SampleTree()) << text;
    }
    for (const double value : {std::nan(""), HUGE_VAL, -HUGE_VAL})
    {
        Object tree;
        tree.SetDouble(value);
        std::string text;
        EXPECT_FALSE(JSONSerializer::SerializeObjectToString(tree, text, true)) << value;
    }
}

// Written doubles read back bit for bit, over random bit patterns of every
// exponent and the hand-picked texts that used to lose their last digit.
TEST_F(JSONFile, WrittenDoublesReadBackBitForBit)
{
    // Negative zero is among them because only a comparison of bits notices a lost sign.
    std::vector<double> values = {9.999999999999999e-51, 5e-324, 2.2250738585072009e-308, DBL_MAX, -DBL_MIN, 0.1, -0.0};
    // A fixed start gives the same values on every run. It must not be 0: the shifts and XORs
    // below would then yield 0 forever.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    while (values.size() < 4000)
    {
        state ^= state << 13, state ^= state >> 7, state ^= state << 17;
        double value;
        std::memcpy(&value, &state, sizeof(value));
        // Patterns with all exponent bits set are infinities or NaN. The writer refuses those, and
        // a single one would fail the whole array.
        if (std::isfinite(value))
            values.push_back(value);
    }
    Object root(ot_Array);
    for (double value : values)
        root.AddElement(Number(value));
    for (bool compact : {true, false})
    {
        std::string text;
        ASSERT_TRUE(JSONSerializer::SerializeObjectToString(root, text, compact));
        Object read;
        ASSERT_TRUE(JSONSerializer::DeserializeObjectFromString(read, text));
        ASSERT_EQ(read.GetArraySize(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            ASSERT_EQ(Bits(read[i].GetDouble()), Bits(values[i])) << i << " " << values[i];
    }
}

// Reading decodes strings inside the read buffer: every key and text must come
// out exactly, whatever escapes shorten the ones before it.
TEST_F(JSONFile, EscapedKeysAndTextsReadExactly)
{
    Object tree;
    // The raw literal leaves the backslashes alone, so it is the JSON reader that decodes the
    // escapes, in keys and values alike.
    ASSERT_TRUE(JSONSerializer::DeserializeObjectFromString(
        tree, R"({"a\"b":"x\\y","\u00e9t\u00e9":"caf\u00e9","n\n":["\u0041\u0042",12,"t\t"],"plain":-3.5})"));
    struct Member
    {
        const char* key;
        std::string json;
    };
    const Member expected[] = {
        {"a\"b", R"("x\\y")"},
        {"\xC3\xA9t\xC3\xA9", "\"caf\xC3\xA9\""},
        {"n\n", R"(["AB",12,"t\t"])"},
        {"plain", "-3.5"},
    };
    ASSERT_EQ(tree.GetNumChildren(), std::size(expected));
    for (unsigned i = 0; i < std::size(expected); ++i)
    {
        EXPECT_EQ(tree.GetChild(i).GetName(), expected[i].key) << i;
        std::string text;
        ASSERT_TRUE(JSONSerializer::SerializeObjectToString(tree.GetChild(i).GetValue(), text, true));
        EXPECT_EQ(text, expected[i].json) << i;
    }
}

TEST_F(JSONFile, TextsOutliveTheReadText)
{
    Object tree;
    {
        std::string text = R"({"Id":"8cf84455-db3b-e508-1eab-c3e31c34c29b","Short":"a"})";
        ASSERT_TRUE(JSONSerializer::DeserializeObjectFromString(tree, text));
        // Overwrites the source before the checks, so a tree that still pointed into it would show
        // # characters.
        text.assign(text.size(), '#');
    }
    EXPECT_EQ(tree.FindChild("Id")->GetValue().GetString(), "8cf84455-db3b-e508-1eab-c3e31c34c29b");
    EXPECT_EQ(tree.FindChild("Short")->GetValue().GetString(), "a");
}

// Byte sequences at the edges of well-formed UTF-8, placed so that some cross
// an eight-byte boundary of the text.
TEST_F(JSONFile, OnlyWellFormedUTF8IsRead)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        bool valid;
    };
    // The valid rows are the first and last characters of the sequence lengths and the neighbours
    // of the surrogate range. An overlong form spends more bytes than needed: C0 AF spells the
    // slash in two, and E0 9F BF spells U+07FF in three. ED A0 80 would be the surrogate U+D800,
    // and F4 90 80 80 would be U+110000, past the last character.
    const Case cases[] = {
        {"U+0080", "\xC2\x80", true},
        {"U+07FF", "\xDF\xBF", true},
        {"U+0800", "\xE0\xA0\x80", true},
        {"U+D7FF", "\xED\x9F\xBF", true},
        {"U+E000", "\xEE\x80\x80", true},
        {"U+FFFF", "\xEF\xBF\xBF", true},
        {"U+10000", "\xF0\x90\x80\x80", true},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", true},
        {"overlong slash", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x9F\xBF", false},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"lead F5", "\xF5\x80\x80\x80", false},
        {"lone continuation", "\x80", false},
        {"truncated", "\xE2\x82", false},
        {"continuation missing", "\xE2\x28\xA1", false},
    };
    for (const Case& c : cases)
    {
        // With the bracket and quote in front, the sequence starts at offset 2, 9 or 14. From 14,
        // a sequence of three or four bytes runs across the boundary at 16.
        for (const std::string& before : {std::string(), std::string("1234567"), std::string("123456789012")})
        {
            const std::string text = "[\"" + before + c.bytes + "\"]";
            Object tree;
            std::string error;
            std::size_t offset = 0;
            const bool read = JSONSerializer::DeserializeObjectFromString(tree, text, &error, &offset);
            EXPECT_EQ(read, c.valid) << c.name << " after " << before.size();
            if (read)
                EXPECT_EQ(tree[0].GetString(), before + c.bytes) << c.name;
            else
                EXPECT_NE(error.find("Invalid encoding"), std::string::npos) << c.name << ": " << error;
        }
    }
}

// An escape of half a surrogate pair names no character: the text is refused at
// its place like any malformed text, in values and keys alike, so whatever loads
// can be saved again. A whole pair reads as its character.
TEST_F(JSONFile, LoneSurrogateEscapesAreRefusedAndPairsRead)
{
    struct Case
    {
        const char* name;
        const char* json;
    };
    // A high half, D800 to DBFF, counts only when a low half, DC00 to DFFF, follows it directly,
    // and a low half only straight after a high one. Each row breaks this.
    const Case refused[] = {
        {"lone low half", R"(["\uDC00"])"},
        {"lone low half inside a text", R"({"a": "x\udfffy"})"},
        {"high half at the end", R"(["\uD800"])"},
        {"high half before a letter", R"(["\uD83Dx"])"},
        {"two high halves", R"(["\uD83D\uD83D"])"},
        {"low half before high", R"(["\uDE00\uD83D"])"},
        {"lone half in a key", R"({"k\uDC80": 1})"},
    };
    for (const Case& c : refused)
    {
        Object tree = SampleTree();
        std::string error;
        std::size_t offset = 0;
        EXPECT_FALSE(JSONSerializer::DeserializeObjectFromString(tree, c.json, &error, &offset)) << c.name;
        EXPECT_EQ(tree, SampleTree()) << c.name;
        EXPECT_NE(error.find("at offset"), std::string::npos) << c.name << ": " << error;
        // The opening bracket or brace is valid in each text, so an offset of 0 would mean that no
        // place was reported.
        EXPECT_GT(offset, 0u) << c.name;
        EXPECT_LE(offset, std::strlen(c.json)) << c.name;
    }

    Object tree;
    // The pair D83D DE00 combines to 10000 + (3D shifted left by 10 bits) + 200, all in hex, which
    // is U+1F600 or F0 9F 98 80 in UTF-8.
    ASSERT_TRUE(JSONSerializer::DeserializeObjectFromString(tree, R"({"\uD83D\uDE00": "a\ud83d\ude00b"})"));
    EXPECT_EQ(tree.GetChild(0).GetName(), "\xF0\x9F\x98\x80");
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // \x80 escape.
    EXPECT_EQ(tree.GetChild(0).GetValue().GetString(), "a\xF0\x9F\x98\x80" "b");
    std::string saved;
    EXPECT_TRUE(JSONSerializer::SerializeObjectToString(tree, saved, true));
}
