/*
 * Checks how ComplexText::FromString cuts a sentence with placeholders such as "{0:label}" into
 * pieces. Each table row gives an input and the pieces expected in text order, and one
 * parameterized test compares text, index and context flag. A separate test covers the length
 * limit of labels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Triggers/Core_ComplexText.h"

namespace Vireo::Test
{
namespace
{
// Literal text carries no index, so it shares the value that stands for none.
constexpr std::uint32_t k_Literal = ComplexTextEntry::k_NoIndex;
// Used only in this table and never compared with a parsed index directly. It equals what "{-2:x}"
// would wrap to, so a row with that index could not be told from a context piece.
constexpr std::uint32_t k_Context = ComplexTextEntry::k_NoIndex - 1; // marks an expected context piece

// Index does double duty: a real index, k_Literal for none, or k_Context for a piece whose context
// flag must be set.
struct Piece
{
    std::string Text;
    std::uint32_t Index;
};

struct SentenceCase
{
    const char* Name;
    std::string Input;
    std::vector<Piece> Pieces;
};

class SentenceTest : public ::testing::TestWithParam<SentenceCase>
{
};

TEST_P(SentenceTest, SplitsIntoPiecesInTextOrder)
{
    const SentenceCase& sentence = GetParam();
    const ComplexText text = ComplexText::FromString(sentence.Input);
    EXPECT_EQ(text.Text, sentence.Input);
    // Stops here on a wrong count, because the loop indexes both lists by the same i.
    ASSERT_EQ(text.TextEntries.size(), sentence.Pieces.size());
    for (std::size_t i = 0; i < sentence.Pieces.size(); ++i)
    {
        const ComplexTextEntry& piece = text.TextEntries[i];
        const Piece& expected = sentence.Pieces[i];
        SCOPED_TRACE("piece " + std::to_string(i));
        EXPECT_EQ(piece.Text, expected.Text);
        EXPECT_EQ(piece.IsContext, expected.Index == k_Context);
        // A context piece must have its flag set and still report no index, so the marker is
        // turned back into k_Literal.
        EXPECT_EQ(piece.Index, expected.Index == k_Context ? k_Literal : expected.Index);
    }
}

// A placeholder is always preceded by a literal piece, even an empty one, while text after the
// last placeholder gets a piece only if there is some. So "{0:a}{1:b}" gives "", "a", "", "b", and
// an empty sentence gives nothing. A label ends at the first blank or closing brace.
const SentenceCase k_Sentences[] = {
    {"Empty", "", {}},
    {"LiteralOnly", "Clear the log.", {{"Clear the log.", k_Literal}}},
    {"ForNoTrailingPiece",
     "For {0:variable} from {1:start} to {2:end}",
     {{"For ", k_Literal}, {"variable", 0}, {" from ", k_Literal}, {"start", 1}, {" to ", k_Literal}, {"end", 2}}},
    {"If", "If {0:condition} Then", {{"If ", k_Literal}, {"condition", 0}, {" Then", k_Literal}}},
    {"Context", "Get {c:light} color", {{"Get ", k_Literal}, {"light", k_Context}, {" color", k_Literal}}},
    {"LeadingPlaceholder",
     "{0:String} is not equal to {1:String}",
     {{"", k_Literal}, {"String", 0}, {" is not equal to ", k_Literal}, {"String", 1}}},
    {"IndexesInTextOrder",
     "Set {1:variable} on {0:ctriggers} to {2:value}",
     {{"Set ", k_Literal}, {"variable", 1}, {" on ", k_Literal}, {"ctriggers", 0}, {" to ", k_Literal}, {"value", 2}}},
    {"AdjacentPlaceholders", "{0:a}{1:b}", {{"", k_Literal}, {"a", 0}, {"", k_Literal}, {"b", 1}}},
    {"BracesDoNotNest", "{0:{x}}", {{"", k_Literal}, {"{x", 0}, {"}", k_Literal}}},
    {"StrayClosingBrace", "a } b", {{"a } b", k_Literal}}},
    {"BlankEndsLabel", "{0:two words}", {{"", k_Literal}, {"two", 0}}},
    {"BlanksBeforeIndexAndLabel", "{ 3: spaced}", {{"", k_Literal}, {"spaced", 3}}},
    {"AnyCIsContext", "x{cat:dog}", {{"x", k_Literal}, {"", k_Context}}},
    // A signed index reads as unsigned input does: -1 is 0xFFFFFFFF, -3 is 2^32 - 3.
    {"MinusOneIndexKeepsItsLabel", "{-1:x}", {{"", k_Literal}, {"x", k_Literal}}},
    {"NegativeIndexWrapsModulo2To32", "{ -3:y}.", {{"", k_Literal}, {"y", 4294967293u}, {".", k_Literal}}},
    // Malformed placeholders: a piece each, with no label.
    {"UnclosedBraceRunsToEnd", "Set {0:variable", {{"Set ", k_Literal}, {"variable", 0}}},
    {"ContextWithoutLabel", "{c}!", {{"", k_Literal}, {"", k_Context}, {"!", k_Literal}}},
    {"IndexWithoutLabel", "{5} x", {{"", k_Literal}, {"", 5}, {" x", k_Literal}}},
    {"IndexWithEmptyLabel", "{5:}", {{"", k_Literal}, {"", 5}}},
    {"EmptyPlaceholder", "a{}b", {{"a", k_Literal}, {"", k_Literal}, {"b", k_Literal}}},
    {"CapitalCIsNoContext", "{C:x}", {{"", k_Literal}, {"", k_Literal}}},
    {"OnlyOpeningBrace", "{", {{"", k_Literal}, {"", k_Literal}}},
};

INSTANTIATE_TEST_SUITE_P(Sentences, SentenceTest, ::testing::ValuesIn(k_Sentences),
                         [](const auto& info) { return std::string(info.param.Name); });

// Of 200 characters 63 are kept. The rest must be skipped up to the brace and not spill into the
// next piece, which is why " tail" is checked as well.
TEST(SentenceLabelTest, LongLabelIsCutTo63Characters)
{
    const std::string label(200, 'x');
    const ComplexText text = ComplexText::FromString("{0:" + label + "} tail");
    ASSERT_EQ(text.TextEntries.size(), 3u);
    EXPECT_EQ(text.TextEntries[1].Text, std::string(63, 'x'));
    EXPECT_EQ(text.TextEntries[1].Index, 0u);
    EXPECT_EQ(text.TextEntries[2].Text, " tail");
}
} // namespace
} // namespace Vireo::Test
