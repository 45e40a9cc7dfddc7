#pragma once

struct phContact;

// Told when two shapes begin and stop touching; always on the thread that runs phScene::Step.
class phContactListener
{
public:
	virtual ~phContactListener() = default;
	virtual void BeginContact(phContact* contact) = 0;
	virtual void EndContact(phContact* contact) = 0;
};
