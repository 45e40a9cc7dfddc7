/*
 * Checks the path from a font family name to drawable glyphs. ResolveFontFile turns a family into
 * a font file, GlyphAtlas::Create opens that file at a pixel size, and GetGlyph and Layout then
 * hand out glyph rectangles and positioned quads. The texel checks read Pixels() as one byte per
 * texel in rows of Width(). The font files must be installed, or the resolver and atlas tests
 * fail.
 */
#include "FontWrapper/FontResolver.h"
#include "FontWrapper/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace Vireo::FontWrapper;

TEST(FontResolver, GameFamiliesMapToInstalledFilesInAnyCase)
{
    struct Case { const wchar_t* family; const char* file; bool known; };
    const Case cases[] = {
        {L"ROBO", "Roboto-Regular.ttf", true},   {L"Robo", "Roboto-Regular.ttf", true},
        {L"robo", "Roboto-Regular.ttf", true},   {L"Arial", "DejaVuSans.ttf", true},
        {L"ARIAL", "DejaVuSans.ttf", true},      {L"No Such Face", "Roboto-Regular.ttf", false},
        {L"", "Roboto-Regular.ttf", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::filesystem::path(c.family).string());
        std::string file = ResolveFontFile(c.family);
        EXPECT_EQ(std::filesystem::path(file).filename().string(), c.file);
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_EQ(IsKnownFamily(c.family), c.known);
    }
}

// Gives each test a new atlas at size 32, so glyphs cached by one test cannot affect another. A
// fatal failure in SetUp keeps the test body from running with a null atlas.
class GlyphAtlasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        m_Atlas = GlyphAtlas::Create(ResolveFontFile(L"ROBO"), 32, error);
        ASSERT_TRUE(m_Atlas) << error;
    }

    // Adds up the texel values in the glyph's rectangle; an empty glyph gives 0.
    uint32_t Coverage(const Glyph& glyph)
    {
        uint32_t sum = 0;
        for (uint32_t y = 0; y < glyph.height; ++y)
            for (uint32_t x = 0; x < glyph.width; ++x)
                sum += m_Atlas->Pixels()[size_t(glyph.y + y) * m_Atlas->Width() + glyph.x + x];
        return sum;
    }

    std::unique_ptr<GlyphAtlas> m_Atlas;
};

TEST_F(GlyphAtlasTest, GlyphsAreRasterisedOnceIntoTheAtlas)
{
    const Glyph* a = m_Atlas->GetGlyph(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->width, 10u);
    EXPECT_GT(a->height, 15u);
    EXPECT_GT(a->advance, 10.0f);
    // At least the ink of 20 fully covered texels, which an empty or misplaced rectangle would
    // miss.
    EXPECT_GT(Coverage(*a), 255u * 20);
    const uint64_t revision = m_Atlas->Revision();
    // The same pointer and an unchanged revision show that the second request came from the cache.
    EXPECT_EQ(m_Atlas->GetGlyph(U'A'), a);
    EXPECT_EQ(m_Atlas->Revision(), revision);

    const Glyph* space = m_Atlas->GetGlyph(U' ');
    ASSERT_NE(space, nullptr);
    // A space has nothing to draw but must still move the pen.
    EXPECT_EQ(space->width, 0u);
    EXPECT_GT(space->advance, 0.0f);
}

TEST_F(GlyphAtlasTest, CentredLayoutIsSymmetricAboutX)
{
    const std::u32string text = U"HOH";
    std::vector<GlyphQuad> quads = m_Atlas->Layout(text, 200, 50, true);
    ASSERT_EQ(quads.size(), 3u);
    float left = quads.front().x0, right = quads.back().x1;
    // With the last argument true, 200 is the middle of the line; with false, further down, it is
    // the left edge.
    EXPECT_NEAR((left + right) / 2, 200, 2.0f);
    for (const GlyphQuad& q : quads)
    {
        EXPECT_GE(q.y0, 50.0f) << "nothing above the layout box top";
        EXPECT_LE(q.y1, 50.0f + m_Atlas->LineHeight());
    }
    std::vector<GlyphQuad> leftAligned = m_Atlas->Layout(text, 200, 50, false);
    EXPECT_NEAR(leftAligned.front().x0, 200, 3.0f);
}

TEST_F(GlyphAtlasTest, AtlasGrowsAndKeepsEarlierGlyphs)
{
    std::string error;
    auto big = GlyphAtlas::Create(ResolveFontFile(L"Arial"), 96, error);
    ASSERT_TRUE(big) << error;
    // A copy, so the rectangle compared after growth is the one handed out before it.
    const Glyph first = *big->GetGlyph(U'W');
    std::vector<uint8_t> firstTexels;
    for (uint32_t y = 0; y < first.height; ++y)
        for (uint32_t x = 0; x < first.width; ++x)
            firstTexels.push_back(big->Pixels()[size_t(first.y + y) * big->Width() + first.x + x]);
    for (char32_t c = U'!'; c <= U'~'; ++c)
        ASSERT_NE(big->GetGlyph(c), nullptr) << char(c);
    // The 94 printable characters at this size have to push the atlas past 256 rows. Width() is
    // read again below, so the comparison follows the current row length.
    EXPECT_GT(big->Height(), 256u);
    std::vector<uint8_t> after;
    for (uint32_t y = 0; y < first.height; ++y)
        for (uint32_t x = 0; x < first.width; ++x)
            after.push_back(big->Pixels()[size_t(first.y + y) * big->Width() + first.x + x]);
    EXPECT_EQ(after, firstTexels);
}

TEST(GlyphAtlasSizes, LargestSizeStillHoldsItsWidestGlyphs)
{
    std::string error;
    auto atlas = GlyphAtlas::Create(ResolveFontFile(L"Arial"), 512, error);
    ASSERT_TRUE(atlas) << error;
    for (char32_t c : {U'W', U'M', U'@'})
    {
        const Glyph* glyph = atlas->GetGlyph(c);
        ASSERT_NE(glyph, nullptr);
        EXPECT_GT(glyph->width, 256u);
    }
}

TEST(GlyphAtlasErrors, BadFontOrSizeFails)
{
    std::string error;
    EXPECT_FALSE(GlyphAtlas::Create("/no/such/font.ttf", 20, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    EXPECT_FALSE(GlyphAtlas::Create(ResolveFontFile(L"ROBO"), 0, error));
}
