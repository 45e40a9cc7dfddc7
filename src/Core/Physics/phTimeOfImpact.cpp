#include "phTimeOfImpact.h"

#include <cmath>

namespace
{
constexpr float kLinearSlop = 0.005f;
constexpr float kTolerance = 0.25f * kLinearSlop;
constexpr int kMaxIterations = 50;
constexpr float kTwoPi = 6.28318530718f;

void Normalize(phSweep& sweep)
{
	float d = kTwoPi * std::floor(sweep.a0 / kTwoPi);
	sweep.a0 -= d;
	sweep.a -= d;
}

// Farthest a proxy vertex lies from the centre of mass the sweep turns it about.
float Extent(const phDistanceProxy& proxy, const phSweep& sweep)
{
	float squared = 0.0f;
	for (int i = 0; i < proxy.count; ++i)
	{
		float s = phDistanceSquared(sweep.localCenter, proxy.vertices[i]);
		squared = s > squared ? s : squared;
	}
	return std::sqrt(squared);
}
}

void phTimeOfImpact(const phTOIInput& input, phTOIOutput& output)
{
	output.state = phTOIOutput::e_failed;
	output.t = input.tMax;

	phSweep sweepA = input.sweepA;
	phSweep sweepB = input.sweepB;
	Normalize(sweepA);
	Normalize(sweepB);

	float tMax = input.tMax;
	float totalRadius = input.proxyA.radius + input.proxyB.radius;
	float target = totalRadius - 3.0f * kLinearSlop;
	if (target < kLinearSlop)
		target = kLinearSlop;

	// No point moves along a direction by more than its centre's displacement plus the turn times
	// its extent: advancing the gap at that bound skips no contact, not even one that a turning
	// corner makes and leaves again between two probes.
	phVec3 displacement = (sweepA.c - sweepA.c0) - (sweepB.c - sweepB.c0);
	float turnA = std::fabs(sweepA.a - sweepA.a0);
	float turnB = std::fabs(sweepB.a - sweepB.a0);
	float angularBound = (turnA > 0.0f ? turnA * Extent(input.proxyA, sweepA) : 0.0f) +
	                     (turnB > 0.0f ? turnB * Extent(input.proxyB, sweepB) : 0.0f);

	float t1 = 0.0f;
	phDistanceInput distanceInput;
	distanceInput.proxyA = input.proxyA;
	distanceInput.proxyB = input.proxyB;
	distanceInput.useRadii = false;

	for (int iteration = 0; iteration < kMaxIterations; ++iteration)
	{
		sweepA.GetTransform(distanceInput.transformA, t1);
		sweepB.GetTransform(distanceInput.transformB, t1);
		phDistanceOutput distance;
		phDistance(distanceInput, distance);

		if (distance.distance == 0.0f)
		{
			output.state = phTOIOutput::e_overlapped;
			output.t = t1;
			return;
		}
		if (distance.distance < target + kTolerance)
		{
			output.state = phTOIOutput::e_touching;
			output.t = t1;
			return;
		}

		// The gap along the axis between the closest points bounds the distance from below; aiming
		// half the tolerance short of the target keeps a margin where the distance comes out long.
		phVec3 axis = phNormalize(distance.pointB - distance.pointA);
		float closing = phDot(displacement, axis) + angularBound;
		float advance = closing > 0.0f ? (distance.distance - target - 0.5f * kTolerance) / closing : tMax;
		if (closing <= 0.0f || t1 + advance >= tMax)
		{
			output.state = phTOIOutput::e_separated;
			output.t = tMax;
			return;
		}
		t1 += advance;
	}

	output.state = phTOIOutput::e_failed;
	output.t = t1;
}
