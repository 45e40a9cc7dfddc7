/*
 * Calls the trigger function libraries through reflection and compares their results with tables
 * of edge cases. Call finds a function by class and name, packs the arguments into a list and
 * invokes it; CallAs goes on to check the exact return type and unpacks the value. Registration,
 * argument matching and the computation are therefore tested along one path. The type registry has
 * to be initialized before a lookup, which LibraryTest does once for its suite. The entity
 * functions need live entities and so run on TriggerFixture and its space.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "Core/Core_CTransform.h"
#include "Core/Core_Registration.h"
#include "Core/Core_TriggerAttr.h"
#include "Core/Triggers/Core_TriggerMod_float.h"
#include "Reflection/Function.h"
#include "TriggerFixture.h"
#include "ZRV_Math/Vector2.h"
#include "ZRV_Math/Vector3.h"
#include "ZRV_Math/Vector4.h"

namespace Vireo::Test
{
namespace
{
using ZRV_Math::Vector2;
using ZRV_Math::Vector3;
using ZRV_Math::Vector4;

// The largest 32-bit unsigned value, which the searches answer when nothing matches. Comparing
// with std::string::npos would fail where size_t has 64 bits. As a count for SubString it takes
// the rest of the text.
constexpr unsigned k_NotFound = 4294967295u;

// Answers an empty handle when the library is unknown or is not a class, so callers test it before
// use.
Handle<LogicField> LibraryFunction(const std::string& library, const std::string& name)
{
    const Handle<Class> type = Reflection::GetType(library).DynamicCast<Class>();
    if (!type.IsValid())
        return {};
    return type->GetLogicField(name);
}

// Calls a library function the way triggers do: by class and name, with an argument list.
template <class... A>
ValVariant Call(const std::string& library, const std::string& name, const A&... arguments)
{
    const Handle<LogicField> function = LibraryFunction(library, name);
    // Google Test's ASSERT macros need a function that returns void, so a failed lookup is
    // reported with EXPECT and then left by hand.
    EXPECT_TRUE(function.IsValid()) << library << "::" << name;
    if (!function.IsValid())
        return {};
    // Each argument is wrapped with its own C++ type and a mismatch is refused, so callers must
    // pass std::string("a") or 2u where the function takes a string or an unsigned.
    Arguments list;
    (list.Add(ValVariant(arguments)), ...);
    return function->Invoke(list);
}

template <class R, class... A>
R CallAs(const std::string& library, const std::string& name, const A&... arguments)
{
    const ValVariant result = Call(library, name, arguments...);
    EXPECT_TRUE(result.IsValid()) << library << "::" << name;
    // Compares the exact type: a function answering int where unsigned is expected fails here even
    // if the numbers agree.
    EXPECT_EQ(result.GetDataType()->GetTypeHash(), TypeInfoHash<R>()) << library << "::" << name;
    // A default value lets the remaining rows of a table run after the failure has been reported.
    if (!result.IsValid())
        return R();
    return result.GetValue<R>();
}

// Gives the bit pattern for exact comparison; neighbouring positive floats differ by 1 in it.
// Copying the bytes avoids reading a float through an integer pointer, which C++ leaves undefined.
std::uint32_t Bits(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

class LibraryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { Reflection::Initialize(); }
};

// ---- registration ---------------------------------------------------------------

struct LibraryShape
{
    const char* Name;
    const char* Category;
    // An exact count, so adding a function to a library or removing one means changing its row.
    std::size_t Functions;
    // Tells whether a type named Handle<Name> must be registered for the library; false demands
    // that it is absent.
    bool HasHandle;
};

const LibraryShape k_Libraries[] = {
    {"TriggerMod_String", "String", 20, false},  {"TriggerMod_Entity", "Entity", 5, false},
    {"TriggerMod_Logical", "Logical", 6, false}, {"TriggerMod_Log", "Log", 3, false},
    {"TriggerMod_int", "Integer", 10, true},     {"TriggerMod_float", "Float", 10, true},
    {"TriggerMod_Vec2", "Vector2", 6, true},     {"TriggerMod_Vec3", "Vector3", 6, true},
    {"TriggerMod_Vec4", "Vector4", 6, true},
};

TEST_F(LibraryTest, EveryLibraryHasItsFunctionsEachWithOneTriggerAttrOfItsCategory)
{
    for (const LibraryShape& library : k_Libraries)
    {
        SCOPED_TRACE(library.Name);
        const Handle<Class> type = Reflection::GetType(library.Name).DynamicCast<Class>();
        ASSERT_TRUE(type.IsValid());
        ASSERT_EQ(type->GetNamedFields().size(), library.Functions);
        for (const Handle<NamedField>& field : type->GetNamedFields())
        {
            EXPECT_EQ(field->GetFieldType(), Field::ft_Function) << field->GetName();
            // Counted by hand because GetAttribute hands back a single attribute and would not
            // reveal a second one.
            std::size_t attributes = 0;
            for (const Handle<Attribute>& attribute : field->GetAttributes())
                attributes += attribute->GetTypeHash() == TriggerAttr::i_AttributeHash() ? 1 : 0;
            EXPECT_EQ(attributes, 1u) << field->GetName();
            EXPECT_EQ(field->GetAttribute<TriggerAttr>()->Category, library.Category) << field->GetName();
        }
        const std::string handleName = std::string("Handle<") + library.Name + ">";
        EXPECT_EQ(Reflection::GetType(handleName).IsValid(), library.HasHandle);
    }
}

TEST_F(LibraryTest, ListingTheTypesTwiceKeepsTwentyStringFunctions)
{
    // The loop body is empty because walking the list is itself the test: it must not register the
    // functions again and turn 20 into 40.
    for (int pass = 0; pass < 2; ++pass)
        for ([[maybe_unused]] const Handle<Type>& type : Reflection::GetTypes())
        {
        }
    EXPECT_EQ(Reflection::GetType("TriggerMod_String").DynamicCast<Class>()->GetNamedFields().size(), 20u);
}

TEST_F(LibraryTest, RegisteringAFunctionAgainChangesNothing)
{
    const Handle<Class> type = Reflection::GetType("TriggerMod_int").DynamicCast<Class>();
    // The name is taken by the int version, so the float version is refused and the answer is
    // false. The next two calls are refused for a second attribute of the same kind and for a
    // field that does not exist.
    EXPECT_FALSE(type->AddFunction<&TriggerMod_float::Add>("Add"));
    EXPECT_FALSE(type->AddFieldAttribute<TriggerAttr>("Add", "Float", "{0:float} + {1:float}"));
    EXPECT_FALSE(type->AddFieldAttribute<TriggerAttr>("NoSuchFunction", "Integer", "x"));
    EXPECT_EQ(type->GetNamedFields().size(), 10u);
    EXPECT_EQ(LibraryFunction("TriggerMod_int", "Add")->GetAttribute<TriggerAttr>()->Category, "Integer");
    // Two ints are still accepted and added, so the original function is the one in place.
    EXPECT_EQ(CallAs<int>("TriggerMod_int", "Add", 2, 3), 5);
}

TEST_F(LibraryTest, SentencesAndArgumentTypesAreRegisteredExactly)
{
    const Handle<LogicField> substring = LibraryFunction("TriggerMod_String", "SubString");
    EXPECT_EQ(substring->GetAttribute<TriggerAttr>()->Text, "Substring({0:string}, {1:start}, {2:end})");
    ASSERT_EQ(substring->GetArgumentTypes().size(), 3u);
    EXPECT_EQ(substring->GetArgumentTypes()[0]->GetName(), "string");
    EXPECT_EQ(substring->GetArgumentTypes()[1]->GetName(), "unsigned int");
    EXPECT_EQ(substring->GetReturnType()->GetName(), "string");
    EXPECT_EQ(LibraryFunction("TriggerMod_Entity", "Equals")->GetArgumentTypes()[0]->GetName(), "Handle<Entity>");
    // The second operand is a plain float, so this is scaling and not a product of two vectors.
    EXPECT_EQ(LibraryFunction("TriggerMod_Vec4", "Multiply")->GetAttribute<TriggerAttr>()->Text,
              "{0:Vec4} * {1:float}");
    const Handle<LogicField> clear = LibraryFunction("TriggerMod_Log", "Clear");
    EXPECT_TRUE(clear->GetArgumentTypes().empty());
    EXPECT_EQ(clear->GetReturnType()->GetName(), "void");
}

TEST_F(LibraryTest, SameNameInAnotherLibraryIsAnotherFunction)
{
    // Add exists in several libraries; the class is part of the lookup, so vectors and ints each
    // reach their own version.
    const Vector3 sum = CallAs<Vector3>("TriggerMod_Vec3", "Add", Vector3(1, 2, 3), Vector3(10, 20, 30));
    EXPECT_EQ(sum, Vector3(11, 22, 33));
    EXPECT_EQ(CallAs<int>("TriggerMod_int", "Add", 2, 3), 5);
}

TEST_F(LibraryTest, WrongArgumentListIsRefusedWithoutACall)
{
    testing::internal::CaptureStderr();
    // One argument too few, then two floats for ints, then an int for a string: each call answers
    // an invalid value.
    EXPECT_FALSE(Call("TriggerMod_int", "Add", 1).IsValid());
    EXPECT_FALSE(Call("TriggerMod_int", "Add", 1.0f, 2.0f).IsValid());
    EXPECT_FALSE(Call("TriggerMod_String", "StringLength", 3).IsValid());
    testing::internal::GetCapturedStderr();
    // A proper call still works after the refusals.
    EXPECT_EQ(CallAs<unsigned>("TriggerMod_String", "StringLength", std::string("abc")), 3u);
}

// ---- strings --------------------------------------------------------------------

struct StringTest
{
    const char* Function;
    std::string A;
    std::string B;
    bool Expected;
};

TEST_F(LibraryTest, StringTests)
{
    // Contains looks for any single character of B, not for B as a whole: "cat" contains "tx"
    // because of the t, and "hello" contains "zoo" because of the o. An empty B offers no
    // character and gives false, while StartsWith and EndsWith accept it. The row with a zero byte
    // builds its strings with explicit lengths, since a plain literal would be cut at that byte.
    const StringTest cases[] = {
        {"Equals", "", "", true},
        {"Equals", "abc", "ABC", false},
        {"NotEquals", "a", "a ", true},
        {"NotEquals", "a", "a", false},
        {"Contains", "cat", "tx", true},
        {"Contains", "cat", "dog", false},
        {"Contains", "hello", "xyz", false},
        {"Contains", "hello", "zoo", true},
        {"Contains", "hello", "", false},
        {"Contains", "", "a", false},
        {"Contains", std::string("a\0b", 3), std::string("\0", 1), true},
        {"StartsWith", "hello", "", true},
        {"StartsWith", "hello", "he", true},
        {"StartsWith", "ab", "abc", false},
        {"EndsWith", "hello", "", true},
        {"EndsWith", "hello", "lo", true},
        {"EndsWith", "ab", "abc", false},
        {"EndsWith", "hello", "he", false},
    };
    for (const StringTest& test : cases)
        EXPECT_EQ(CallAs<bool>("TriggerMod_String", test.Function, test.A, test.B), test.Expected)
            << test.Function << "(\"" << test.A << "\", \"" << test.B << "\")";
}

struct SearchCase
{
    const char* Function;
    std::string A;
    std::string B;
    // A zero-based index into A, or k_NotFound.
    unsigned Expected;
};

TEST_F(LibraryTest, StringSearchesLookInTheFirstArgument)
{
    // B is a set of characters. In "hello" the set "lo" first matches at 2, last matches at 4, and
    // the last character outside it is the e at 1. With an empty set the plain searches find
    // nothing, while the Not searches accept any character and answer 0 and 4.
    const SearchCase cases[] = {
        {"FindFirstOf", "hello", "lo", 2},          {"FindLastOf", "hello", "lo", 4},
        {"FindFirstNotOf", "hello", "he", 2},       {"FindLastNotOf", "hello", "lo", 1},
        {"FindFirstOf", "hello", "", k_NotFound},   {"FindLastOf", "hello", "", k_NotFound},
        {"FindFirstNotOf", "hello", "", 0},         {"FindLastNotOf", "hello", "", 4},
        {"FindFirstOf", "", "a", k_NotFound},       {"FindFirstNotOf", "", "", k_NotFound},
        {"FindFirstNotOf", "aaa", "a", k_NotFound}, {"FindFirstOf", "hello", "xyz", k_NotFound},
    };
    for (const SearchCase& test : cases)
        EXPECT_EQ(CallAs<unsigned>("TriggerMod_String", test.Function, test.A, test.B), test.Expected)
            << test.Function << "(\"" << test.A << "\", \"" << test.B << "\")";
    EXPECT_EQ(CallAs<unsigned>("TriggerMod_String", "StringLength", std::string()), 0u);
}

TEST_F(LibraryTest, StringCuttingAndConversions)
{
    // Turns the literal into a std::string and keeps both numbers unsigned, as the argument types
    // must match exactly.
    const auto sub = [](const char* text, unsigned start, unsigned count) {
        return CallAs<std::string>("TriggerMod_String", "SubString", std::string(text), start, count);
    };
    // The third argument is a count and not an end position: three characters from index 2 are
    // "igg".
    EXPECT_EQ(sub("trigger", 2, 3), "igg");
    // A count that runs past the end is cut short: only three characters follow index 4.
    EXPECT_EQ(sub("trigger", 4, 100), "ger");
    EXPECT_EQ(sub("trigger", 7, 1), "");
    // A start beyond the length of 7 gives an empty string, where std::string::substr would throw.
    EXPECT_EQ(sub("trigger", 8, 1), "");
    EXPECT_EQ(sub("trigger", 4000000000u, 5), "");
    EXPECT_EQ(sub("trigger", 1, k_NotFound), "rigger");
    EXPECT_EQ(CallAs<std::string>("TriggerMod_String", "Concatenate", std::string("ab"), std::string("cd")), "abcd");

    // Generic in the value, so one helper passes an int, float, bool or string with its own type.
    const auto text = [](const char* function, const auto& value) {
        return CallAs<std::string>("TriggerMod_String", function, value);
    };
    EXPECT_EQ(text("IntToString", -12), "-12");
    EXPECT_EQ(text("IntToString", 0), "0");
    // Floats print with six significant digits and no trailing zeros. So 123456 stays whole,
    // 1234567 becomes 1.23457e+06, and a value below 0.0001 switches to an exponent.
    EXPECT_EQ(text("FloatToString", 0.5f), "0.5");
    EXPECT_EQ(text("FloatToString", 100.0f), "100");
    EXPECT_EQ(text("FloatToString", 3.0f), "3");
    EXPECT_EQ(text("FloatToString", 0.0001f), "0.0001");
    EXPECT_EQ(text("FloatToString", 1e-05f), "1e-05");
    EXPECT_EQ(text("FloatToString", 1234567.0f), "1.23457e+06");
    EXPECT_EQ(text("FloatToString", 123456.0f), "123456");
    EXPECT_EQ(text("BoolToString", true), "1");
    EXPECT_EQ(text("BoolToString", false), "0");
    EXPECT_EQ(text("ToUpper", std::string("Mixed Case 1!")), "MIXED CASE 1!");
    // Only ASCII letters change case; bytes above 0x7F pass through untouched, so multi-byte
    // characters are not damaged.
    EXPECT_EQ(text("ToLower", std::string("AbC\xC3\x89\xFF")), "abc\xC3\x89\xFF");
    EXPECT_EQ(text("ToUpper", std::string("\xE9z")), "\xE9Z");
}

TEST_F(LibraryTest, StringParsing)
{
    const auto toInt = [](const char* text) { return CallAs<int>("TriggerMod_String", "StringToInt", std::string(text)); };
    // Parsing skips leading blanks, takes a sign and digits and stops at the first other
    // character. Thus "3.9" gives 3 by stopping at the dot, and text without digits gives 0.
    EXPECT_EQ(toInt("42abc"), 42);
    EXPECT_EQ(toInt("abc"), 0);
    EXPECT_EQ(toInt(" -7"), -7);
    EXPECT_EQ(toInt("3.9"), 3);
    // Values outside the range of int are clamped to the nearest limit and do not wrap.
    EXPECT_EQ(toInt("99999999999"), INT_MAX);
    EXPECT_EQ(toInt("-99999999999"), INT_MIN);

    const auto toFloat = [](const char* text) {
        return CallAs<float>("TriggerMod_String", "StringToFloat", std::string(text));
    };
    EXPECT_EQ(toFloat("2.5e1"), 25.0f);
    EXPECT_EQ(toFloat("x"), 0.0f);
    // 1e300 fits a double but not a float, so it is clamped to the largest finite float.
    EXPECT_EQ(toFloat("1e300"), FLT_MAX);
    EXPECT_EQ(toFloat("-1e300"), -FLT_MAX);
    // Beyond double's range as well: still clamped, never infinite.
    EXPECT_EQ(toFloat("1e400"), FLT_MAX);
    EXPECT_EQ(toFloat("-1e400"), -FLT_MAX);
    // Infinity spelled out in the text is kept, so the clamp must tell it apart from a number that
    // overflowed.
    EXPECT_EQ(toFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(toFloat("-inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(toFloat("nan")));
    // Too small even for a double, so it ends as zero.
    EXPECT_EQ(toFloat("1e-400"), 0.0f);

    struct BoolCase
    {
        const char* Text;
        bool Expected;
    };
    // The first character decides: t, T or 1 means true, which is why "tomato" and "10" pass.
    // Blanks are not skipped as they are for numbers, so " true" is false.
    const BoolCase bools[] = {{"true", true},   {"TRUE", true},  {"t", true},   {"T", true},  {"1", true},
                              {"10", true},     {"tomato", true}, {"false", false}, {"0", false}, {"yes", false},
                              {"", false},      {" true", false}};
    for (const BoolCase& test : bools)
        EXPECT_EQ(CallAs<bool>("TriggerMod_String", "StringToBool", std::string(test.Text)), test.Expected)
            << '"' << test.Text << '"';
}

// ---- logical, log -----------------------------------------------------------------

TEST_F(LibraryTest, LogicalTruthTables)
{
    struct Row
    {
        const char* Function;
        bool Results[4]; // for (false,false), (false,true), (true,false), (true,true)
    };
    const Row rows[] = {
        {"And", {false, false, false, true}}, {"Nand", {true, true, true, false}},
        {"Or", {false, true, true, true}},    {"Nor", {true, false, false, false}},
        {"Xor", {false, true, true, false}},
    };
    // Bit 1 of i is the first argument and bit 0 the second, so i = 2 stands for (true, false),
    // the third column of Results.
    for (const Row& row : rows)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CallAs<bool>("TriggerMod_Logical", row.Function, (i & 2) != 0, (i & 1) != 0), row.Results[i])
                << row.Function << " " << i;
    EXPECT_TRUE(CallAs<bool>("TriggerMod_Logical", "Not", false));
    EXPECT_FALSE(CallAs<bool>("TriggerMod_Logical", "Not", true));
}

TEST_F(LibraryTest, LogWritesToStandardOutput)
{
    testing::internal::CaptureStdout();
    Call("TriggerMod_Log", "Write", std::string("a"));
    Call("TriggerMod_Log", "Write", std::string("b"));
    // Write adds no line end, so this empty line closes "ab" before "done" follows.
    Call("TriggerMod_Log", "WriteLine", std::string(""));
    Call("TriggerMod_Log", "WriteLine", std::string("done"));
    // Clear must add nothing to the captured text, and as a void function it answers an empty
    // value.
    const ValVariant cleared = Call("TriggerMod_Log", "Clear");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ab\ndone\n");
    EXPECT_TRUE(cleared.IsEmpty());
}

// ---- numbers ----------------------------------------------------------------------

TEST_F(LibraryTest, IntegerArithmeticWrapsAndDividesTowardZero)
{
    struct Case
    {
        const char* Function;
        int A, B, Expected;
    };
    // Overflow wraps modulo 2 to the 32nd: 65536 times 65536 is exactly that and gives 0. Signed
    // overflow is undefined in C++, so a plain int operation inside the library could not promise
    // these results. Division by zero answers 0, INT_MIN by -1 answers INT_MIN, and -7 by 2 is cut
    // to -3, not lowered to -4.
    const Case cases[] = {
        {"Add", INT_MAX, 1, INT_MIN},         {"Subtract", INT_MIN, 1, INT_MAX}, {"Subtract", 3, 5, -2},
        {"Multiply", 65536, 65536, 0},        {"Multiply", -3, 4, -12},          {"Divide", 7, 2, 3},
        {"Divide", -7, 2, -3},                {"Divide", 7, -2, -3},             {"Divide", 7, 0, 0},
        {"Divide", INT_MIN, -1, INT_MIN},     {"Divide", INT_MIN, 1, INT_MIN},
    };
    for (const Case& test : cases)
        EXPECT_EQ(CallAs<int>("TriggerMod_int", test.Function, test.A, test.B), test.Expected)
            << test.Function << "(" << test.A << ", " << test.B << ")";
    // With -1 and 0 a comparison made on unsigned values would give the opposite answer.
    EXPECT_TRUE(CallAs<bool>("TriggerMod_int", "LessThan", -1, 0));
    EXPECT_FALSE(CallAs<bool>("TriggerMod_int", "GreaterThan", -1, 0));
    EXPECT_TRUE(CallAs<bool>("TriggerMod_int", "LessThanOrEqualTo", 4, 4));
    EXPECT_TRUE(CallAs<bool>("TriggerMod_int", "GreaterThanOrEqualTo", 4, 4));
    EXPECT_TRUE(CallAs<bool>("TriggerMod_int", "NotEquals", 4, 5));
}

TEST_F(LibraryTest, FloatComparisonsAreExactIeee)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The next float above 1, which a comparison with a tolerance would wrongly take as equal.
    const float above1 = std::nextafter(1.0f, 2.0f);
    struct Case
    {
        const char* Function;
        float A, B;
        bool Expected;
    };
    // With NaN on either side each comparison is false except NotEquals, which is true. The two
    // zeros count as equal although their signs differ.
    const Case cases[] = {
        {"Equals", 0.0f, -0.0f, true},           {"Equals", nan, nan, false},
        {"NotEquals", nan, nan, true},           {"NotEquals", 0.0f, -0.0f, false},
        {"LessThanOrEqualTo", nan, 1.0f, false}, {"GreaterThan", 1.0f, nan, false},
        {"LessThan", nan, 1.0f, false},          {"GreaterThanOrEqualTo", 1.0f, nan, false},
        {"Equals", 1.0f, above1, false},         {"LessThan", 1.0f, above1, true},
    };
    for (const Case& test : cases)
        EXPECT_EQ(CallAs<bool>("TriggerMod_float", test.Function, test.A, test.B), test.Expected)
            << test.Function << "(" << test.A << ", " << test.B << ")";
    // Unlike the integer version, dividing by zero gives a signed infinity, or NaN for 0 / 0.
    EXPECT_EQ(CallAs<float>("TriggerMod_float", "Divide", 1.0f, 0.0f), std::numeric_limits<float>::infinity());
    EXPECT_EQ(CallAs<float>("TriggerMod_float", "Divide", -1.0f, 0.0f), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(CallAs<float>("TriggerMod_float", "Divide", 0.0f, 0.0f)));
    EXPECT_EQ(CallAs<float>("TriggerMod_float", "Subtract", 1.5f, 0.25f), 1.25f);
}

// ---- vectors ----------------------------------------------------------------------

TEST_F(LibraryTest, VectorEqualityCountsEveryComponent)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The vectors differ in the fourth component alone, so a comparison that stops after three
    // would fail.
    EXPECT_FALSE(CallAs<bool>("TriggerMod_Vec4", "Equals", Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 5)));
    EXPECT_TRUE(CallAs<bool>("TriggerMod_Vec4", "NotEquals", Vector4(1, 2, 3, 4), Vector4(1, 2, 3, 5)));
    // Comparing raw bytes would fail both here and in the next check: the two zeros have different
    // bits but are equal, and identical NaN bits are not.
    EXPECT_TRUE(CallAs<bool>("TriggerMod_Vec2", "Equals", Vector2(0, 0), Vector2(-0.0f, 0)));
    EXPECT_FALSE(CallAs<bool>("TriggerMod_Vec2", "Equals", Vector2(nan, 1), Vector2(nan, 1)));
    EXPECT_TRUE(CallAs<bool>("TriggerMod_Vec2", "NotEquals", Vector2(nan, 1), Vector2(nan, 1)));
    EXPECT_TRUE(CallAs<bool>("TriggerMod_Vec3", "Equals", Vector3(1, 2, 3), Vector3(1, 2, 3)));
}

TEST_F(LibraryTest, VectorArithmetic)
{
    EXPECT_EQ(CallAs<Vector4>("TriggerMod_Vec4", "Multiply", Vector4(1, 2, 3, 4), 2.0f), Vector4(2, 4, 6, 8));
    EXPECT_EQ(CallAs<Vector2>("TriggerMod_Vec2", "Subtract", Vector2(3, 3), Vector2(1, 2)), Vector2(2, 1));
    EXPECT_EQ(CallAs<Vector4>("TriggerMod_Vec4", "Add", Vector4(1, 2, 3, 4), Vector4(1, 1, 1, 1)), Vector4(2, 3, 4, 5));

    // The components are handled separately: 1 / 0 is infinite while 0 / 0 is NaN.
    const Vector2 byZero = CallAs<Vector2>("TriggerMod_Vec2", "Divide", Vector2(1, 0), 0.0f);
    EXPECT_EQ(byZero.x, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(byZero.y));

    // 5 times the float nearest 1/3 rounds one unit in the last place above 5 / 3.
    const float direct = CallAs<float>("TriggerMod_float", "Divide", 5.0f, 3.0f);
    // Vector division multiplies by the rounded reciprocal, so x comes out as 0x3FD55556 where a
    // direct division gives 0x3FD55555. Dividing each component directly would break the last
    // check.
    const Vector3 scaled = CallAs<Vector3>("TriggerMod_Vec3", "Divide", Vector3(5, 0, 0), 3.0f);
    EXPECT_EQ(Bits(direct), 0x3FD55555u);
    EXPECT_EQ(Bits(scaled.x), Bits(direct) + 1);
}

// ---- entities ---------------------------------------------------------------------

class EntityLibraryTest : public TriggerFixture
{
protected:
    Handle<Entity> Make(const std::string& name)
    {
        Handle<Entity> entity = space->AddEntity(name, UniqueId::Generate());
        // The hierarchy functions work on transforms, so an entity without one has no parent or
        // siblings.
        entity->AddComponent<CTransform>();
        return entity;
    }
    static bool Test(const char* function, const Handle<Entity>& a, const Handle<Entity>& b)
    {
        return CallAs<bool>("TriggerMod_Entity", function, a, b);
    }
};

TEST_F(EntityLibraryTest, EqualityComparesTheEntityObject)
{
    // Both entities get the same name, to show that equality does not go by name.
    const Handle<Entity> a = Make("Same");
    const Handle<Entity> b = Make("Same");
    // Another handle to the first entity, fetched by id; it must equal the original handle.
    const Handle<Entity> a2 = space->GetEntity(a->GetId());
    EXPECT_TRUE(Test("Equals", a, a));
    EXPECT_TRUE(Test("Equals", a, a2));
    EXPECT_FALSE(Test("Equals", a, b));
    EXPECT_TRUE(Test("NotEquals", a, b));
    // Two empty handles are equal to each other, but an empty one never equals a live entity.
    EXPECT_TRUE(Test("Equals", Handle<Entity>(), Handle<Entity>()));
    EXPECT_FALSE(Test("Equals", a, Handle<Entity>()));
}

TEST_F(EntityLibraryTest, HierarchyTestsSeeDirectLinksOnly)
{
    const Handle<Entity> parent = Make("P");
    const Handle<Entity> child = Make("C");
    const Handle<Entity> grandchild = Make("G");
    const Handle<Entity> other = Make("O");
    // Builds the chain P, C, G and leaves O without a parent.
    ASSERT_TRUE(child->GetComponent<CTransform>()->SetParent(parent->GetComponent<CTransform>()));
    ASSERT_TRUE(grandchild->GetComponent<CTransform>()->SetParent(child->GetComponent<CTransform>()));

    EXPECT_TRUE(Test("IsParentOf", parent, child));
    EXPECT_TRUE(Test("IsChildOf", child, parent));
    // A grandparent is two links away and so does not count, in either direction.
    EXPECT_FALSE(Test("IsParentOf", parent, grandchild));
    EXPECT_FALSE(Test("IsChildOf", grandchild, parent));
    EXPECT_FALSE(Test("IsParentOf", parent, parent));
    // Siblings are entities with the same parent, which makes an entity its own sibling. Two
    // entities at the top, like P and O, share the lack of a parent and count as siblings too.
    EXPECT_TRUE(Test("IsSiblingOf", child, child));
    EXPECT_TRUE(Test("IsSiblingOf", parent, other));
    EXPECT_FALSE(Test("IsSiblingOf", parent, child));

    // Without a transform or an entity there is no place in a hierarchy.
    const Handle<Entity> bare = space->AddEntity("Bare", UniqueId::Generate());
    // Not even its own sibling, unlike child above, because it has no transform.
    EXPECT_FALSE(Test("IsSiblingOf", bare, bare));
    EXPECT_FALSE(Test("IsParentOf", parent, Handle<Entity>()));
    EXPECT_FALSE(Test("IsChildOf", Handle<Entity>(), parent));
    // Two empty handles are equal for Equals but are not siblings.
    EXPECT_FALSE(Test("IsSiblingOf", Handle<Entity>(), Handle<Entity>()));
}
} // namespace
} // namespace Vireo::Test
