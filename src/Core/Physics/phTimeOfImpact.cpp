#include "phTimeOfImpact.h"

#include <cmath>

namespace
{
constexpr float kLinearSlop = 0.005f;
constexpr float kTolerance = 0.25f * kLinearSlop;
constexpr int kMaxIterations = 50;
constexpr int kMaxRootIterations = 50;
constexpr float kTwoPi = 6.28318530718f;

// Separation along a fixed world axis of the deepest vertices, chosen at time t.
struct SeparationFunction
{
	const phTOIInput* input;
	phSweep sweepA;
	phSweep sweepB;
	phVec3 axis;

	float FindMinSeparation(float t, int& outIndexA, int& outIndexB) const
	{
		phTransform xfA, xfB;
		sweepA.GetTransform(xfA, t);
		sweepB.GetTransform(xfB, t);
		outIndexA = input->proxyA.GetSupport(phMulT(xfA.rotation, axis));
		outIndexB = input->proxyB.GetSupport(phMulT(xfB.rotation, -axis));
		return Evaluate(outIndexA, outIndexB, t);
	}

	float Evaluate(int indexA, int indexB, float t) const
	{
		phTransform xfA, xfB;
		sweepA.GetTransform(xfA, t);
		sweepB.GetTransform(xfB, t);
		phVec3 pA = phMul(xfA, input->proxyA.vertices[indexA]);
		phVec3 pB = phMul(xfB, input->proxyB.vertices[indexB]);
		return phDot(pB - pA, axis);
	}
};

void Normalize(phSweep& sweep)
{
	float d = kTwoPi * std::floor(sweep.a0 / kTwoPi);
	sweep.a0 -= d;
	sweep.a -= d;
}
}

void phTimeOfImpact(const phTOIInput& input, phTOIOutput& output)
{
	output.state = phTOIOutput::e_failed;
	output.t = input.tMax;

	SeparationFunction fcn;
	fcn.input = &input;
	fcn.sweepA = input.sweepA;
	fcn.sweepB = input.sweepB;
	Normalize(fcn.sweepA);
	Normalize(fcn.sweepB);

	float tMax = input.tMax;
	float totalRadius = input.proxyA.radius + input.proxyB.radius;
	float target = totalRadius - 3.0f * kLinearSlop;
	if (target < kLinearSlop)
		target = kLinearSlop;

	float t1 = 0.0f;
	phDistanceInput distanceInput;
	distanceInput.proxyA = input.proxyA;
	distanceInput.proxyB = input.proxyB;
	distanceInput.useRadii = false;

	for (int iteration = 0;;)
	{
		fcn.sweepA.GetTransform(distanceInput.transformA, t1);
		fcn.sweepB.GetTransform(distanceInput.transformB, t1);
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

		fcn.axis = phNormalize(distance.pointB - distance.pointA);
		float t2 = tMax;
		for (;;)
		{
			int indexA, indexB;
			float s2 = fcn.FindMinSeparation(t2, indexA, indexB);
			if (s2 > target + kTolerance)
			{
				output.state = phTOIOutput::e_separated;
				output.t = tMax;
				return;
			}
			if (s2 > target - kTolerance)
			{
				t1 = t2;
				break;
			}

			float s1 = fcn.Evaluate(indexA, indexB, t1);
			if (s1 <= target + kTolerance)
			{
				output.state = phTOIOutput::e_touching;
				output.t = t1;
				return;
			}

			float a1 = t1, a2 = t2;
			bool converged = false;
			for (int root = 0; root < kMaxRootIterations; ++root)
			{
				float t = (root & 1) ? a1 + (target - s1) * (a2 - a1) / (s2 - s1) : 0.5f * (a1 + a2);
				float s = fcn.Evaluate(indexA, indexB, t);
				if (std::fabs(s - target) < kTolerance)
				{
					t2 = t;
					converged = true;
					break;
				}
				if (s > target)
				{
					a1 = t;
					s1 = s;
				}
				else
				{
					a2 = t;
					s2 = s;
				}
			}
			// Without convergence the same search would repeat forever.
			if (!converged)
			{
				output.state = phTOIOutput::e_failed;
				output.t = t1;
				return;
			}
		}

		++iteration;
		if (iteration == kMaxIterations)
		{
			output.state = phTOIOutput::e_failed;
			output.t = t1;
			return;
		}
	}
}
