/*
 * Times one phase at a time on the monotonic clock and stores the result as text. Begin and End
 * must alternate, as they share one start time and only End moves to the next entry; when the
 * table is full, both do nothing.
 */
#include "phProfile.h"

#include <cstdio>
#include <ctime>

namespace
{
int64_t ReadCounter()
{
	timespec ts;
	clock_gettime(CLOCK_MONOTONIC, &ts);
	return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

phProfile gProfile;
}

phProfile& phProfile::Get() { return gProfile; }

void phProfile::Reset()
{
	gProfile.count = 0;
	gProfile.total = 0.0f;
}

void phProfile::Begin(const char* label)
{
	if (gProfile.count >= kMaxEntries)
		return;
	gProfile.entries[gProfile.count].label = label;
	gProfile.start = ReadCounter();
}

void phProfile::End()
{
	if (gProfile.count >= kMaxEntries)
		return;
	gProfile.end = ReadCounter();
	// For example, 1500000 ticks become 1.5 ms.
	float milliseconds = float(double(gProfile.end - gProfile.start) / double(gProfile.frequency) * 1000.0);
	Entry& entry = gProfile.entries[gProfile.count];
	std::snprintf(entry.text, sizeof(entry.text), "%f", double(milliseconds));
	++gProfile.count;
	gProfile.total += milliseconds;
}
