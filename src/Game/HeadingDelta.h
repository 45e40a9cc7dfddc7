#pragma once

namespace Vireo
{
// The heading of a direction is atan2(z, x) (radians; y plays no part).
float Heading(float x, float z);

// The yaw (radians, in (-pi, pi]) that turns heading from onto heading to,
// both truncated to whole degrees first; an exact half turn gives +pi.
// Applied with Quaternion::RotateY it lowers a heading, so a target 10
// degrees to the positive side gives -10 degrees.
float HeadingDelta(float to, float from);
}
