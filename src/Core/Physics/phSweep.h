#pragma once

#include "phTransform.h"

// Motion of a body over one step: centre of mass and angle at the start (c0, a0) and now (c, a).
struct phSweep
{
	phVec3 localCenter;  // centre of mass, body frame
	phVec3 c0;           // world centre of mass at alpha0
	phVec3 c;            // world centre of mass now
	phVec3 axis;         // rotation axis
	float a0 = 0.0f;     // angle (radians) at alpha0
	float a = 0.0f;      // angle (radians) now
	float alpha0 = 0.0f; // fraction of the step that c0 and a0 belong to

	// Moves the start (c0, a0) forward to fraction alpha of the step; c and a stay.
	void Advance(float alpha)
	{
		if (alpha0 >= 1.0f)
			return;
		float beta = (alpha - alpha0) / (1.0f - alpha0);
		c0 += beta * (c - c0);
		a0 += beta * (a - a0);
		alpha0 = alpha;
	}

	// The body transform at fraction beta (0..1) of the step.
	void GetTransform(phTransform& out, float beta) const
	{
		phVec3 center = (1.0f - beta) * c0 + beta * c;
		float angle = (1.0f - beta) * a0 + beta * a;
		out.rotation.Set(axis, angle);
		out.position = center - out.rotation * localCenter;
	}
};
