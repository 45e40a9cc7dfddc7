#pragma once

struct phShape;

// Receives the shapes a scene query finds; return true to go on, false to stop the query.
class phQueryCallback
{
public:
	virtual ~phQueryCallback() = default;
	virtual bool Report(phShape* shape) = 0;
};
