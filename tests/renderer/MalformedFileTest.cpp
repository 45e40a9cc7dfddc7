// Malformed model, skeleton and animation files: -1, nothing registered, one line naming the file.

#include "ResourceFixture.h"

#include "TestFixtures.h"

#include "ZRV_Engine/Skeleton.h"
#include "Util/FileSystem.h"

#include <algorithm>

#include <cmath>
#include <cstring>

using namespace RendererTest;

namespace
{
// Builds broken model, skeleton and animation files, hands them to `resources` and checks the
// result code, the text on stderr and what is registered afterwards. The table test writes out one
// case at a time and lets Kind choose the Register and Get calls. The file's path doubles as its
// registered name, so one string serves for the lookup and for the search in the printed line. A
// stderr capture must be ended before the next begins. The later tests cover textures named by a
// model, missing files, and bone data that is repaired instead of refused.
enum class Kind
{
    Model,
    Skeleton,
    Animation,
};

// A well-formed static model of three vertices and one material. The cases below search for its
// exact header text, such as "Vertices= 3\n", so a change of shape here has to be carried into
// them.
std::string TriangleModel()
{
    return StaticModelBytes(SoupModel({At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, NamedMaterial("m")));
}

// Reports an unreadable fixture itself: an empty string is refused like a malformed model, so such
// a case could otherwise pass without its fixture.
std::string Fixture(const char* name)
{
    std::string bytes;
    EXPECT_TRUE(Vireo::FileSystem::ReadFile((std::string(k_FixtureFolder) + name).c_str(), bytes)) << name;
    return bytes;
}

// bytes with the float at `offset` replaced.
std::string WithFloat(std::string bytes, size_t offset, float value)
{
    EXPECT_LE(offset + sizeof value, bytes.size());
    std::memcpy(&bytes[offset], &value, sizeof value);
    return bytes;
}

// A skeleton whose bone `bone` names `parent` (bone records of 316 bytes follow the header).
std::string ParentOf(std::string bytes, size_t bone, int32_t parent)
{
    std::memcpy(&bytes[bytes.find('\n') + 1 + bone * 316], &parent, sizeof parent);
    return bytes;
}

struct Case
{
    // Also the file's name on disk and therefore the registered name, so two cases must not share
    // it.
    const char* name;
    Kind kind;
    std::string bytes;
};

std::vector<Case> MalformedCases()
{
    const std::string triangle = TriangleModel();
    const std::string skeleton = SkeletonBytes(Gen::TwoBoneChainSkeleton());
    const std::string clip = AnimationBytes(Gen::TwoBoneChainAnimation());
    const std::string chain = SkinnedModelBytes(Gen::TwoBoneChainModel());
    // Offsets count from the header text: "Vertices= 3\n" has 12 characters, so 12 past its start
    // is the first vertex's first float; "Keys= 2\n" has 8, so 8 + 16 is the fifth float of the
    // first key. Some counts exceed the data by one record (37 vertices, 3 bones), others overflow
    // a type: 99999999999 is past 32 bits, 99999999999999999999 past 64. Cutting 10 characters
    // into "Indices= 3\n" keeps the digit and drops the line feed. Bone 1 naming itself is a cycle
    // of one.
    return {
        {"TruncatedModelFixture", Kind::Model, Fixture("Truncated_Model.zrv")},
        {"TruncatedSkeletonFixture", Kind::Skeleton, Fixture("Truncated_Skeleton.zrv")},
        {"TruncatedAnimationFixture", Kind::Animation, Fixture("Truncated_Animation.zrv")},
        {"UnknownTypeFixture", Kind::Model, Fixture("UnknownType.zrv")},
        {"NonFinitePositionFixture", Kind::Model, Fixture("NonFinite_Model.zrv")},
        {"IndexPastTheVerticesFixture", Kind::Model, Fixture("BadIndex_Model.zrv")},
        {"CyclicParentsFixture", Kind::Skeleton, Fixture("Cyclic_Skeleton.zrv")},
        {"NonFiniteBoneOffsetFixture", Kind::Skeleton, Fixture("NonFinite_Skeleton.zrv")},
        {"KeysOutOfTimeOrderFixture", Kind::Animation, Fixture("Unordered_Animation.zrv")},
        {"NonFiniteKeyTimeFixture", Kind::Animation, Fixture("NonFinite_Animation.zrv")},
        {"TrackWithoutKeysFixture", Kind::Animation, Fixture("NoKeys_Animation.zrv")},
        {"BoneItsOwnParent", Kind::Skeleton, ParentOf(skeleton, 1, 1)},
        {"NaNPositionInATriangle", Kind::Model, WithFloat(triangle, triangle.find("Vertices= 3\n") + 12, NAN)},
        {"InfiniteKeyRotation", Kind::Animation, WithFloat(clip, clip.find("Keys= 2\n") + 8 + 16, -INFINITY)},
        {"HugeVertexCount", Kind::Model, Replaced(triangle, "Vertices= 3\n", "Vertices= 4000000000\n")},
        {"HugeMaterialCount", Kind::Model, Replaced(triangle, "Materials= 1\n", "Materials= 99999999999\n")},
        {"HugeIndexCount", Kind::Model, Replaced(triangle, "Indices= 3\n", "Indices= 1000000\n")},
        {"HugeSkinnedVertexCount", Kind::Model, Replaced(chain, "Vertices= 36\n", "Vertices= 37\n")},
        {"CountTooLargeForAnyFile", Kind::Model, Replaced(triangle, "Vertices= 3\n", "Vertices= 99999999999999999999\n")},
        {"HeaderCutBeforeItsLineFeed", Kind::Model, triangle.substr(0, triangle.find("Indices= 3") + 10)},
        {"NoCountAfterEquals", Kind::Model, Replaced(triangle, "Vertices= 3\n", "Vertices= x\n")},
        {"MaterialWithFourNames", Kind::Model,
         Replaced(triangle, "DefaultEmessiveMap.DDS m\n", "DefaultEmessiveMap.DDS\n")},
        {"EmptyModelFile", Kind::Model, ""},
        {"NegativeBoneCount", Kind::Skeleton, Replaced(skeleton, "Bones= 2\n", "Bones= -2\n")},
        {"HugeBoneCount", Kind::Skeleton, Replaced(skeleton, "Bones= 2\n", "Bones= 3\n")},
        {"SkeletonHeaderWithoutLineFeed", Kind::Skeleton, "Bones= 2"},
        {"HugeTrackCount", Kind::Animation, Replaced(clip, "Tracks= 2\n", "Tracks= 900\n")},
        {"HugeKeyCount", Kind::Animation, Replaced(clip, "Keys= 2\n", "Keys= 2000\n")},
        {"ShortKeyBlock", Kind::Animation, clip.substr(0, clip.size() - 8)},
    };
}

class MalformedFileTest : public ResourceFixture
{
protected:
    ZRV_Engine::ResourceResult Register(Kind kind, const std::string& path)
    {
        switch (kind)
        {
        case Kind::Model: return resources.RegisterModel(path.c_str(), path.c_str());
        case Kind::Skeleton: return resources.RegisterSkeleton(path.c_str(), path.c_str());
        case Kind::Animation: return resources.RegisterAnimation(path.c_str(), path.c_str());
        }
        // Reached when a Kind has no case above. The tests expect ResourceError, so returning
        // ResourceOk makes them fail instead of passing unnoticed.
        return ZRV_Engine::ResourceOk;
    }

    bool Registered(Kind kind, const std::string& path)
    {
        switch (kind)
        {
        case Kind::Model: return resources.GetModel(path.c_str()) != nullptr;
        case Kind::Skeleton: return resources.GetSkeleton(path.c_str()) != nullptr;
        case Kind::Animation: return resources.GetAnimation(path.c_str()) != nullptr;
        }
        return true;
    }
};

TEST_F(MalformedFileTest, EachIsRefusedWithOneLineNamingTheFile)
{
    for (const Case& c : MalformedCases())
    {
        SCOPED_TRACE(c.name);
        const std::string path = WriteTestFile(std::string(c.name) + ".zrv", c.bytes);
        testing::internal::CaptureStderr();
        const ZRV_Engine::ResourceResult result = Register(c.kind, path);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, ZRV_Engine::ResourceError);
        EXPECT_FALSE(Registered(c.kind, path));
        EXPECT_NE(printed.find(path), std::string::npos) << printed;
        // One line feed means one complete message; a reader that reported the same fault at two
        // levels would give 2.
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    }
}

TEST_F(MalformedFileTest, ARefusedModelBringsNoneOfItsTexturesIn)
{
    std::string dds, error;
    // The texture is a real 4 x 4 image, so its absence at the end comes from the model's refusal
    // and not from a bad texture file.
    ASSERT_TRUE(Gen::WriteDds(Gen::SolidImage(4, 4, 0xFFFFFFFFu), {}, dds, error)) << error;
    const std::string texture = WriteTestFile("CutModelTexture.DDS", dds);
    Gen::Material material = NamedMaterial("Cut");
    // The '?' makes the reader take the rest as the texture's path. Without it the name would be
    // put below the model's path and would not match the lookup at the end.
    material.diffuseMap = "?" + texture;
    const std::string bytes = StaticModelBytes(SoupModel({At(0, 0, 0), At(1, 0, 0), At(0, 1, 0)}, material));
    // The file ends inside the index block, after the materials were read.
    const std::string path = WriteTestFile("CutModel.zrv", bytes.substr(0, bytes.size() - 4));
    testing::internal::CaptureStderr();
    EXPECT_EQ(resources.RegisterModel(path.c_str(), path.c_str()), ZRV_Engine::ResourceError);
    // The text is not checked here, but the capture still has to be ended, which also keeps the
    // expected message out of the test output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(resources.GetTexture(texture.c_str()), nullptr);
}

// Texture names inside a model are the file's, not the program's: one that is absolute or
// climbs out with ".." is reported with the model file and never opened.
TEST_F(MalformedFileTest, TexturesNamedOutsideTheResourcesAreNotRead)
{
    const std::string path = WriteTestFile("EscapingTexture_Model.zrv", Fixture("EscapingTexture_Model.zrv"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(resources.RegisterModel(path.c_str(), path.c_str()), ZRV_Engine::ResourceOk);
    const std::string printed = testing::internal::GetCapturedStderr();
    // A name without '?' is taken beside the model's path, and climbs out from there.
    for (const std::string& name : {std::string("../../../../../etc/passwd"), std::string("/etc/passwd"),
                                    path + "\\..\\..\\..\\..\\etc\\hostname"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(resources.GetTexture(name.c_str()), nullptr);
        EXPECT_NE(printed.find("Model file \"" + path + "\": texture \"" + name), std::string::npos) << printed;
    }
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 3) << printed;
    EXPECT_TRUE(resources.GetModel(path.c_str()));
}

TEST_F(MalformedFileTest, MissingFilesAreRefusedAndLeaveTheNameFree)
{
    for (Kind kind : {Kind::Model, Kind::Skeleton, Kind::Animation})
    {
        const std::string path = "test-output/renderer/files/DoesNotExist.zrv";
        testing::internal::CaptureStderr();
        EXPECT_EQ(Register(kind, path), ZRV_Engine::ResourceError);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(printed.find(path), std::string::npos) << printed;
        EXPECT_FALSE(Registered(kind, path));
    }
    // The skeleton probe of a missing file does not take the name: the real file still loads under it.
    const std::string real = std::string(k_FixtureFolder) + "TwoBoneChain_Skeleton.zrv";
    testing::internal::CaptureStderr();
    // The second argument is the name to register under. It is the same as in the next call, so a
    // name kept by this failed attempt would show up there.
    EXPECT_EQ(resources.RegisterSkeleton("", real.c_str()), ZRV_Engine::ResourceError);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(resources.RegisterSkeleton(real.c_str(), real.c_str()), ZRV_Engine::ResourceOk);
    ASSERT_TRUE(resources.GetSkeleton(real.c_str()));
    EXPECT_EQ(resources.GetSkeleton(real.c_str())->GetBoneCount(), 2);
}

// In contrast to the table above, where a cycle of parents is refused, a parent out of range is
// replaced by -1 and loading goes on.
TEST_F(MalformedFileTest, BadBoneParentsAndUnterminatedNamesAreRepaired)
{
    std::vector<Gen::Bone> bones = Gen::TwoBoneChainSkeleton();
    std::string bytes = SkeletonBytes(bones);
    const size_t first = bytes.find('\n') + 1;
    // Bone 1's parent becomes 7 (past the count) and bone 0's name fills all 256 bytes.
    const int32_t parent = 7;
    // Each 316-byte record holds the parent in its first 4 bytes and the name in the next 256.
    // With two bones the valid parent indices are 0 and 1, so 7 points at nothing.
    std::memcpy(&bytes[first + 316], &parent, 4);
    std::memset(&bytes[first + 4], 'A', 256);
    const std::string path = WriteTestFile("Repaired_Skeleton.zrv", bytes);
    ASSERT_EQ(resources.RegisterSkeleton(path.c_str(), path.c_str()), ZRV_Engine::ResourceOk);
    const ZRV_CORE::Skeleton* skeleton = resources.GetSkeleton(path.c_str());
    ASSERT_TRUE(skeleton);
    ASSERT_EQ(skeleton->GetBoneCount(), 2);
    EXPECT_EQ(skeleton->GetBoneHierachy()[1].Parent, -1);
    // The filled field leaves no room for a terminator. The reader gives up the last character for
    // it, so 256 become 255 and strlen stays inside the field.
    EXPECT_EQ(std::strlen(skeleton->GetBoneHierachy()[0].Name), 255u);
    EXPECT_EQ(skeleton->GetBoneIndex(std::string(255, 'A').c_str()), 0);
}
}
