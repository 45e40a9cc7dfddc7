// Only the Vector3 header: the operations it declares that involve Vector4 and Matrix4 must work with it alone.
#include "ZRV_Math/Vector3.h"

#include <gtest/gtest.h>

using namespace ZRV_Math;

TEST(Headers, Vector3BringsWhatItsOperationsNeed)
{
    const Vector3 v(Vector4(1, 2, 3, 9));
    EXPECT_EQ(v, Vector3(1, 2, 3));
    const Matrix4 t = v.Tensor();
    EXPECT_EQ(t.Elements[1], 2.0f);
    EXPECT_EQ(t.Elements[10], 9.0f);
    Vector3 p(0, 0, 0);
    p *= Matrix4::Translate(1, 2, 3);
    EXPECT_EQ(p, Vector3(1, 2, 3));
    EXPECT_EQ(Vector3(1, 1, 1) * Matrix4::Scale(2), Vector3(2, 2, 2));
}
