/*
 * Checks how the host reads its command line and how it writes PNG files. The argument half is
 * table-driven: each row holds one command line with its expected result, and a single
 * parameterised test body feeds it to the parser and compares the options or the refusal. The PNG
 * half writes a small image, decodes it again with stb_image and compares the bytes, then tries
 * input that has to be refused with a message.
 */
#include "Host/HostOptions.h"
#include "Host/PngFile.h"

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb/stb_image.h>

#include <filesystem>

using namespace Vireo;

namespace
{
// The expected values after accepted count only for rows that are accepted; in a refused row they
// are fillers. audioOut comes last with a default, so rows without sound output can leave it out.
struct ArgumentCase
{
    const char* name;
    std::vector<const char*> argv;
    bool accepted;
    // 0 stands for no --frames option, which cannot be confused with a given count because an
    // explicit 0 is refused.
    unsigned frames;
    const char* screenshot;
    bool headless;
    const char* audioOut = "";
};

class HostArguments : public ::testing::TestWithParam<ArgumentCase>
{
};

TEST_P(HostArguments, AreReadOrRefused)
{
    const ArgumentCase& c = GetParam();
    // Parsing gets a full argv, so the program's name takes slot 0 ahead of the row's arguments.
    std::vector<const char*> argv{"Vireo"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    HostOptions options;
    std::string error;
    ASSERT_EQ(ParseHostArguments(int(argv.size()), argv.data(), options, error), c.accepted) << error;
    if (!c.accepted)
    {
        EXPECT_FALSE(error.empty());
        // What a refused parse leaves in options is deliberately not compared.
        return;
    }
    EXPECT_EQ(options.Frames, c.frames);
    EXPECT_EQ(options.ScreenshotPath, c.screenshot);
    EXPECT_EQ(options.Headless, c.headless);
    EXPECT_EQ(options.AudioOutPath, c.audioOut);
}

// The frame limits sit on either side of the 32-bit maximum: 4294967295 is accepted, while
// 4294967296 would wrap to 0 if it were narrowed unchecked. The lambda turns each row's name into
// the test's suffix, so names must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, HostArguments,
    ::testing::Values(ArgumentCase{"None", {}, true, 0, "", false},
                      ArgumentCase{"All", {"--headless", "--frames", "5", "--screenshot", "a b.png"}, true, 5,
                                   "a b.png", true},
                      ArgumentCase{"Unknown", {"--fast"}, false, 0, "", false},
                      ArgumentCase{"FramesMissing", {"--frames"}, false, 0, "", false},
                      ArgumentCase{"FramesZero", {"--frames", "0"}, false, 0, "", false},
                      ArgumentCase{"FramesNegative", {"--frames", "-3"}, false, 0, "", false},
                      ArgumentCase{"FramesText", {"--frames", "12x"}, false, 0, "", false},
                      ArgumentCase{"FramesTooMany", {"--frames", "4294967296"}, false, 0, "", false},
                      ArgumentCase{"FramesLargest", {"--frames", "4294967295"}, true, 4294967295u, "", false},
                      ArgumentCase{"ScreenshotMissing", {"--screenshot"}, false, 0, "", false},
                      ArgumentCase{"ScreenshotEmpty", {"--screenshot", ""}, false, 0, "", false},
                      ArgumentCase{"AudioOut", {"--audio-out", "run one.wav", "--headless"}, true, 0, "", true,
                                   "run one.wav"},
                      ArgumentCase{"AudioOutMissing", {"--audio-out"}, false, 0, "", false},
                      ArgumentCase{"AudioOutEmpty", {"--audio-out", ""}, false, 0, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngFile, WritesPixelsThatDecodeBackRowsFromTheTop)
{
    const std::string path = (std::filesystem::temp_directory_path() / "vireo-host-png-test.png").string();
    // 3 x 2: top row red, green, blue; bottom row white, black, half-transparent grey.
    const std::vector<std::uint8_t> pixels = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 255,
                                              255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 64};
    std::string error;
    ASSERT_TRUE(WritePngFile(path, 3, 2, pixels, error)) << error;
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes the decoded buffer 3 * 2 * 4 = 24 bytes, the size of pixels,
    // whatever the file stores.
    unsigned char* decoded = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    // The half-transparent pixel also shows that colour is not multiplied by alpha: 128 at alpha
    // 64 would come back as about 32.
    EXPECT_EQ(std::vector<std::uint8_t>(decoded, decoded + pixels.size()), pixels);
    stbi_image_free(decoded);
    std::filesystem::remove(path);
}

TEST(PngFile, RefusesAWrongSizeAndAnUnwritablePath)
{
    std::string error;
    // 2 x 2 pixels need 16 bytes, so 15 is one short.
    EXPECT_FALSE(WritePngFile("/tmp/x.png", 2, 2, std::vector<std::uint8_t>(15), error));
    // An empty buffer does match 0 x 0, so the size comparison alone would let this through.
    EXPECT_FALSE(WritePngFile("/tmp/x.png", 0, 0, {}, error));
    // Size and data agree here, which leaves the path as the reason for failing.
    EXPECT_FALSE(WritePngFile("/no/such/folder/x.png", 1, 1, {1, 2, 3, 4}, error));
    EXPECT_NE(error.find("/no/such/folder/x.png"), std::string::npos) << error;
}
}
