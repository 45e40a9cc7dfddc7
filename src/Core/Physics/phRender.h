#pragma once

// Debug drawing interface the owner implements; all arguments are floats.
class phRender
{
public:
	virtual void SetPenColor(float r, float g, float b, float a) = 0;
	virtual void SetPenPosition(float x, float y, float z) = 0;
	// Size of later points.
	virtual void SetScale(float x, float y, float z) = 0;
	// Line from the pen position to the point; the pen then stands at the point.
	virtual void LineTo(float x, float y, float z) = 0;
	// Normal shown by the next triangles.
	virtual void SetTriangleNormal(float x, float y, float z) = 0;
	virtual void DrawTriangle(float ax, float ay, float az, float bx, float by, float bz, float cx, float cy,
	                          float cz) = 0;
	// Marker of the current scale at the pen position.
	virtual void DrawPoint() = 0;

protected:
	~phRender() = default;
};
