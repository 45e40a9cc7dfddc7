/*
 * Checks the pen that turns drawing calls into lines and boxes, and the physics system's scene
 * dump and settings as written to disk or text. The pen test needs no engine: a recording sink
 * takes the calls and the test reads them back in order. The dump tests run on a live Core and
 * work through the process's current folder, since the dump call takes no path and its file is
 * read by a relative name.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "Core/PhysicsIntegration/Core_PhysicsRenderer.h"
#include "PhysicsFixture.h"
#include "Util/JSONSerializer.h"

using namespace Vireo;
using namespace Vireo::Test;
using ZRV_Math::Vector3;
using ZRV_Math::Vector4;

namespace
{
struct Line
{
    Vector3 from, to;
    Vector4 colour;
};

class RecordingSink : public PhysicsLineSink
{
public:
    void DrawLine(const Vector3& from, const Vector3& to, const Vector4& colour) override
    {
        lines.push_back({from, to, colour});
    }
    void DrawRect(const Vector3& centre, const Vector3& halfExtents, const Vector4& colour) override
    {
        // A box reuses Line: from holds the centre and to the half extents.
        boxes.push_back({centre, halfExtents, colour});
    }
    std::vector<Line> lines;
    std::vector<Line> boxes;
};

TEST(PhysicsPen, LinesChainFromThePenAndTrianglesShowTheirNormal)
{
    RecordingSink sink;
    PhysicsRenderer pen(&sink);
    pen.SetPenColor(1.0f, 0.5f, 0.0f, 0.25f);
    pen.SetPenPosition(0.0f, 0.0f, 0.0f);
    pen.LineTo(1.0f, 0.0f, 0.0f);
    pen.LineTo(1.0f, 2.0f, 0.0f);
    ASSERT_EQ(2u, sink.lines.size());
    EXPECT_EQ(Vector3(0, 0, 0), sink.lines[0].from);
    EXPECT_EQ(Vector3(1, 0, 0), sink.lines[1].from);
    EXPECT_EQ(Vector3(1, 2, 0), sink.lines[1].to);
    EXPECT_FLOAT_EQ(0.5f, sink.lines[1].colour.y);
    // The pen keeps the colour and draws it opaque.
    EXPECT_FLOAT_EQ(1.0f, sink.lines[1].colour.w);

    sink.lines.clear();
    pen.SetTriangleNormal(0.0f, 0.0f, 2.0f);
    pen.DrawTriangle(0, 0, 0, 3, 0, 0, 0, 3, 0);
    // Three edges, then the normal. It starts at the centroid, (0+3+0)/3 = 1 in x and y, and keeps
    // its given length of 2 instead of being normalised.
    ASSERT_EQ(4u, sink.lines.size());
    EXPECT_EQ(Vector3(3, 0, 0), sink.lines[1].from);
    EXPECT_EQ(Vector3(1, 1, 0), sink.lines[3].from);
    EXPECT_EQ(Vector3(1, 1, 2), sink.lines[3].to);

    pen.SetScale(0.1f, 0.2f, 0.3f);
    pen.DrawPoint();
    ASSERT_EQ(1u, sink.boxes.size());
    // The pen stays where the last line ended.
    EXPECT_EQ(Vector3(1, 2, 0), sink.boxes[0].from);
    EXPECT_EQ(Vector3(0.1f, 0.2f, 0.3f), sink.boxes[0].to);
    EXPECT_FLOAT_EQ(1.0f, sink.boxes[0].colour.w);
}

class PhysicsDump : public PhysicsFixture
{
protected:
    static std::string Read(const char* path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(PhysicsDump, EachDumpReplacesTheLastAndAClosedFolderRefuses)
{
    // mkdtemp writes the final name over the X's, so this must be a writable array.
    char folder[] = "/tmp/physics_dumpXXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    char previous[4096];
    ASSERT_NE(nullptr, getcwd(previous, sizeof(previous)));
    ASSERT_EQ(0, chdir(folder));

    Handle<Entity> ball = MakeBody("Ball", Vector3(0.0f, 3.0f, 0.0f));
    ball->AddComponent<CSphereCollider>();
    Frames(1);
    ASSERT_TRUE(physics->DumpPhysicsScene());
    const std::string first = Read("scene.phdmp");
    EXPECT_FALSE(first.empty());
    ASSERT_TRUE(physics->DumpPhysicsScene());
    // No frame ran in between, so the scene is the same; a dump that appended would read back
    // twice as long.
    EXPECT_EQ(first, Read("scene.phdmp"));
    // The file has to go first: a folder without write permission still lets an existing file be
    // rewritten, and rmdir needs an empty folder.
    std::remove("scene.phdmp");

    chmod(folder, 0500);
    const bool writable = access(folder, W_OK) == 0; // a superuser writes anyway
    if (!writable)
    {
        EXPECT_FALSE(physics->DumpPhysicsScene());
        EXPECT_NE(0, access("scene.phdmp", F_OK));
    }
    chmod(folder, 0700);
    ASSERT_EQ(0, chdir(previous));
    rmdir(folder);
}

TEST_F(PhysicsDump, UpdatePhysicsIsNeverSaved)
{
    physics->UpdatePhysics = false;
    Object scene;
    ASSERT_TRUE(Core::SaveScene(scene));
    std::string text;
    ASSERT_TRUE(JSONSerializer::SerializeObjectToString(scene, text, true));
    EXPECT_EQ(std::string::npos, text.find("UpdatePhysics"));
    // Shows that the physics settings were written at all, so the missing name above means
    // something.
    EXPECT_NE(std::string::npos, text.find("DebugRenderingEnabled"));
}
}
