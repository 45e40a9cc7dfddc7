#pragma once

#include "phVec3.h"

enum phBodyType : int
{
	e_staticBody = 0,
	e_dynamicBody = 1,
	e_kinematicBody = 2,
};

// Description of a body for phScene::CreateBody; the orientation is an axis and an angle (radians).
struct phBodyDef
{
	phVec3 axis;
	float angle = 0.0f;
	phVec3 position;
	phVec3 linearVelocity;  // m/s
	phVec3 angularVelocity; // rad/s, world
	float gravityScale = 1.0f;
	int layers = 1;
	void* userData = nullptr;
	phBodyType bodyType = e_staticBody;
	bool allowSleep = true;
	bool awake = true;
	bool lockAxisX = false;
	bool lockAxisY = false;
	bool lockAxisZ = false;
};
