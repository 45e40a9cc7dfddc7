#pragma once

struct phShape;

// Asked before two shapes may collide; false keeps or makes the pair contact-free.
class phContactFilter
{
public:
	virtual ~phContactFilter() = default;
	virtual bool ShouldCollide(phShape* shapeA, phShape* shapeB) = 0;
};
