#include "ZRV_Math/Matrix3.h"

#include <cmath>

namespace ZRV_Math
{
bool Matrix3::operator==(const Matrix3& b) const
{
    for (int i = 0; i < 9; ++i)
        if (!(std::fabs(Elements[i] - b.Elements[i]) <= 1e-4f))
            return false;
    return true;
}

void Matrix3::Identity(Matrix3& m)
{
    m = Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1);
}

float Matrix3::Determinant(const Matrix3& m)
{
    const float* e = m.Elements;
    return e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) +
           e[2] * (e[3] * e[7] - e[4] * e[6]);
}

void Matrix3::Inverse(Matrix3& /*out*/, const Matrix3& /*in*/)
{
    throw "Not yet implemented!";
}
}
