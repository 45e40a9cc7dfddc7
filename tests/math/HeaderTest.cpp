// Only the type headers, no umbrella: each must bring what its own operations need.
#include "ZRV_Math/Matrix4.h"
#include "ZRV_Math/Quaternion.h"

#include <gtest/gtest.h>

using namespace ZRV_Math;

TEST(Headers, QuaternionBringsItsConversionsAndMatrix4ItsTRS)
{
    const Quaternion q = Quaternion::RotateZ(0.5f);
    EXPECT_TRUE(ToMatrix4(q) == Matrix4::RotateZ(-0.5f));
    EXPECT_NEAR(ToEuler(q).z, 0.5f, 1e-5f);
    EXPECT_TRUE(Matrix4::TRS(Vector3(1, 2, 3), Quaternion::identity, Vector3::one) == Matrix4::Translate(1, 2, 3));
}
