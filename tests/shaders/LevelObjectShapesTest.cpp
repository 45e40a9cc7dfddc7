// The level objects' generated meshes and sprite: a rock whose faces can
// part, door leaves over their spans, the beacon beam's fade.

#include <gtest/gtest.h>

#include "LevelObjectShapes.h"
#include "Shapes.h"

#include <algorithm>
#include <cmath>

using namespace Vireo::AssetGenerator;

namespace
{
Float3 Sub(const Float3& a, const Float3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Float3 Cross(const Float3& a, const Float3& b)
{
    // With b - a and c - a as arguments, the result is perpendicular to the triangle and points to
    // the side from which a, b, c run counter-clockwise in a right-handed system.
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float Dot(const Float3& a, const Float3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
float Length(const Float3& a) { return std::sqrt(Dot(a, a)); }
}

TEST(LevelObjectShapes, TheRockIsFlatShadedOutwardWithEveryFaceOnItsOwnVertices)
{
    const StaticModel rock = RockModel();
    ASSERT_EQ(1u, rock.materials.size());
    EXPECT_EQ("Rock", rock.materials[0].name);
    // One subdivision of the icosahedron: 80 faces of 3 vertices each.
    ASSERT_EQ(240u, rock.vertices.size());
    // Indices that simply count up mean no two faces share a vertex, so faces can move apart
    // without stretching their neighbours.
    for (size_t i = 0; i < rock.indices.size(); ++i)
        EXPECT_EQ(i, rock.indices[i]);
    for (size_t t = 0; t < rock.vertices.size(); t += 3)
    {
        const Float3& a = rock.vertices[t].position;
        const Float3& b = rock.vertices[t + 1].position;
        const Float3& c = rock.vertices[t + 2].position;
        const Float3 face = Cross(Sub(b, a), Sub(c, a));
        // The length of the cross product is twice the triangle's area. Here it only has to be
        // non-zero, to rule out collapsed faces and to allow the division below.
        const float area = Length(face);
        ASSERT_GT(area, 1e-4f) << t;
        const Float3 centre{(a[0] + b[0] + c[0]) / 3, (a[1] + b[1] + c[1]) / 3, (a[2] + b[2] + c[2]) / 3};
        // The rock surrounds the origin, so a normal facing outward agrees in direction with the
        // face's centre.
        EXPECT_GT(Dot(face, centre), 0.0f) << "faces outward " << t;
        for (size_t k = 0; k < 3; ++k)
        {
            const StaticVertex& v = rock.vertices[t + k];
            // The face's own normal at each of its corners.
            EXPECT_NEAR(1.0f, Dot(v.normal, face) / area, 1e-4f) << t;
            // Corners may lie between 0.8 and 1.1 from the origin, with a little room for
            // rounding.
            EXPECT_GE(Length(v.position), 0.8f - 1e-4f);
            EXPECT_LE(Length(v.position), 1.1f + 1e-4f);
        }
    }
}

TEST(LevelObjectShapes, DoorLeavesSpanSevenFromTheirHingeSideEdge)
{
    struct Case
    {
        float x0;
        Float3 low, high;
    };
    // The two leaves meet at x = 0: one covers 0 to 7, the other -7 to 0. Both are 8 high and 1
    // thick, centred on z = 0.
    for (const Case& c : {Case{0.0f, {0, 0, -0.5f}, {7, 8, 0.5f}}, Case{-7.0f, {-7, 0, -0.5f}, {0, 8, 0.5f}}})
    {
        const StaticModel door = DoorModel(c.x0);
        EXPECT_EQ("Door", door.materials[0].name);
        // The bounds start inverted, so the first vertex replaces both.
        Float3 low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
        for (const StaticVertex& v : door.vertices)
            for (int k = 0; k < 3; ++k)
            {
                low[size_t(k)] = std::min(low[size_t(k)], v.position[size_t(k)]);
                high[size_t(k)] = std::max(high[size_t(k)], v.position[size_t(k)]);
            }
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(c.low[size_t(k)], low[size_t(k)], 1e-5f) << c.x0;
            EXPECT_NEAR(c.high[size_t(k)], high[size_t(k)], 1e-5f) << c.x0;
        }
    }
}

TEST(LevelObjectShapes, TheBeaconBeamIsBrightInItsMiddleAndFadesToItsSidesAndTop)
{
    const Image beam = BeaconBeam();
    ASSERT_EQ(32u, beam.width);
    ASSERT_EQ(128u, beam.height);
    // Reads the fourth byte of a texel. Row 127 is the beam's bright foot and row 0 its faded top,
    // while columns 0 and 31 are its sides.
    auto alpha = [&](unsigned x, unsigned y) { return beam.rgba[(size_t(y) * beam.width + x) * 4 + 3]; };
    EXPECT_GT(alpha(15, 127), 240);
    EXPECT_LT(alpha(0, 127), 20);
    EXPECT_LT(alpha(31, 127), 20);
    EXPECT_LT(alpha(15, 0), 10);
    EXPECT_GT(alpha(15, 64), alpha(15, 16));
}
