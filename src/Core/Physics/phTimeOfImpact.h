#pragma once

#include <cstdint>

#include "phDistance.h"
#include "phSweep.h"

struct phTOIInput
{
	phDistanceProxy proxyA;
	phDistanceProxy proxyB;
	phSweep sweepA;
	phSweep sweepB;
	float tMax = 1.0f; // fraction of the sweeps searched, 0..1
};

struct phTOIOutput
{
	enum State : int32_t
	{
		e_failed = 1,
		e_overlapped = 2,
		e_touching = 3,
		e_separated = 4,
	};

	int32_t state = e_failed;
	float t = 0.0f;
};

// First time in [0, tMax] at which two swept proxies come within a target slightly inside their
// radius sum, by conservative advancement; the state says how the search ended.
void phTimeOfImpact(const phTOIInput& input, phTOIOutput& output);
