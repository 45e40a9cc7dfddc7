// The bounds of the model-file cursor: blocks that overrun the file by one byte
// and header counts past the 64-bit range.

#include "ResourceFixture.h"

#include "TestFixtures.h"

#include "ZRV_Engine/ZrvFileReader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace RendererTest;

namespace
{
struct BlockCase
{
    const char* name;
    std::vector<size_t> reads; // in order; the last one is the one tested
    // Whether the tested read stays within the bytes left; the reads before it have to succeed in
    // each case.
    bool lastFits;
};

TEST(ZrvBoundsTest, ABlockOneByteLongerThanWhatIsLeftIsRefusedAndNothingAfterItIsRead)
{
    const std::string file = "abcdef";
    // The refused cases ask for exactly one byte too many: {2, 5} wants 5 with 4 left, and {6, 1}
    // wants 1 with none left.
    const BlockCase cases[] = {
        {"the whole file", {6}, true},
        {"one byte more than the file", {7}, false},
        {"what is left after two", {2, 4}, true},
        {"one byte more than is left after two", {2, 5}, false},
        {"the last byte", {5, 1}, true},
        {"one byte past the end", {6, 1}, false},
    };
    for (const BlockCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        ZRV_CORE::ZrvFileReader reader;
        reader.OpenBytes(file.data(), file.size());
        size_t consumed = 0;
        for (size_t i = 0; i + 1 < test.reads.size(); ++i)
        {
            std::string part(test.reads[i], '.');
            ASSERT_TRUE(reader.ReadBytes(part.data(), part.size()));
            consumed += part.size();
        }
        // Filled with dots, which don't occur in the source, so that bytes the reader wrote can be
        // told from untouched ones.
        std::string block(test.reads.back(), '.');
        EXPECT_EQ(test.lastFits, reader.ReadBytes(block.data(), block.size()));
        if (test.lastFits)
        {
            // The data must come from where the earlier reads stopped: after 2 bytes, a read of 4
            // gives "cdef".
            EXPECT_EQ(file.substr(consumed, block.size()), block);
            EXPECT_EQ(0u, reader.Remaining());
            continue;
        }
        // A refused read copies nothing, not even the bytes that were still there, and leaves the
        // position alone: after {2, 5} there are still 4 bytes remaining.
        EXPECT_EQ(std::string(block.size(), '.'), block);
        EXPECT_EQ("a block is cut short", reader.GetError());
        EXPECT_EQ(file.size() - consumed, reader.Remaining());
        // The refusal sticks: a read that would fit is refused too.
        char next = '.';
        // With nothing left this asks for zero bytes, which would fit, and still expects a
        // refusal. That shows the error is remembered and not worked out again from the size.
        EXPECT_FALSE(reader.ReadBytes(&next, 0 < reader.Remaining() ? 1 : 0));
        EXPECT_EQ('.', next);
    }
}

struct CountCase
{
    const char* name;
    const char* line;
    bool read;
    // For refused lines this is -1, the value the caller's variable starts with, so a refusal must
    // leave that variable unchanged.
    int64_t count;
};

TEST(ZrvBoundsTest, AHeaderCountPastTheSixtyFourBitRangeIsRefusedNotWrapped)
{
    // Kept to 64 bits, 2^64 + 3 and 2^65 + 3 would both come out as 3, the valid count of the
    // first row, and 2^64 as 0. 2^63 + 3 fits an unsigned 64-bit number but not int64_t.
    const CountCase cases[] = {
        {"a small count", "Vertices= 3\n", true, 3},
        {"a large one", "Vertices= 4000000000\n", true, 4000000000},
        {"two to the 64 plus 3", "Vertices= 18446744073709551619\n", false, -1},
        {"two to the 64", "Vertices= 18446744073709551616\n", false, -1},
        {"two to the 65 plus 3", "Vertices= 36893488147419103235\n", false, -1},
        {"two to the 63 plus 3", "Vertices= 9223372036854775811\n", false, -1},
    };
    for (const CountCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        const std::string line = test.line;
        ZRV_CORE::ZrvFileReader reader;
        reader.OpenBytes(line.data(), line.size());
        int64_t count = -1;
        EXPECT_EQ(test.read, reader.ReadHeaderLine(count));
        EXPECT_EQ(test.count, count);
        if (!test.read)
        {
            EXPECT_EQ("a header count is too large", reader.GetError());
        }
    }
}

struct FileCase
{
    const char* name;
    bool skeleton;
    std::string bytes;
    bool loads;
};

class ZrvBoundsFileTest : public ResourceFixture
{
};

TEST_F(ZrvBoundsFileTest, FilesOverrunByOneByteOrWithWrappingCountsAreRefused)
{
    const std::string triangle =
        StaticModelBytes(SoupModel({At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, NamedMaterial("m")));
    const std::string skeleton = SkeletonBytes(Gen::TwoBoneChainSkeleton());
    // The wrapping counts are chosen to come back as the true ones, 2^64 + 3 as 3 and 2^64 + 2 as
    // 2. A reader that wrapped would therefore load these files without noticing, since the data
    // after the header is intact.
    const FileCase cases[] = {
        {"IntactTriangle", false, triangle, true},
        {"TriangleOneByteShort", false, triangle.substr(0, triangle.size() - 1), false},
        {"VertexCountWrappingToThree", false,
         Replaced(triangle, "Vertices= 3\n", "Vertices= 18446744073709551619\n"), false},
        {"IndexCountWrappingToThree", false, Replaced(triangle, "Indices= 3\n", "Indices= 18446744073709551619\n"),
         false},
        {"IntactSkeleton", true, skeleton, true},
        // The bone block is followed by a separator that may be missing.
        {"SkeletonWithoutItsLastSeparator", true, skeleton.substr(0, skeleton.size() - 1), true},
        {"BoneBlockOneByteShort", true, skeleton.substr(0, skeleton.size() - 2), false},
        {"BoneCountWrappingToTwo", true, Replaced(skeleton, "Bones= 2\n", "Bones= 18446744073709551618\n"), false},
    };
    for (const FileCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        // The path serves as file and as resource name. It differs from case to case, so the
        // lookup below can't find what an earlier case registered.
        const std::string path = WriteTestFile(std::string("Bounds") + test.name + ".zrv", test.bytes);
        testing::internal::CaptureStderr();
        const ZRV_Engine::ResourceResult result = test.skeleton
                                                      ? resources.RegisterSkeleton(path.c_str(), path.c_str())
                                                      : resources.RegisterModel(path.c_str(), path.c_str());
        const std::string printed = testing::internal::GetCapturedStderr();
        const bool registered = test.skeleton ? resources.GetSkeleton(path.c_str()) != nullptr
                                              : resources.GetModel(path.c_str()) != nullptr;
        EXPECT_EQ(test.loads, registered);
        if (test.loads)
        {
            // Any result but an error is accepted here; the lookup above already showed that the
            // resource is there.
            EXPECT_NE(ZRV_Engine::ResourceError, result);
            continue;
        }
        EXPECT_EQ(ZRV_Engine::ResourceError, result);
        EXPECT_NE(printed.find(path), std::string::npos) << printed;
        // Exactly one line, so a refusal is reported once and not again by each caller on the way
        // out.
        EXPECT_EQ(1, std::count(printed.begin(), printed.end(), '\n')) << printed;
    }
}
}
